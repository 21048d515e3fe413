// The converter's three export commands, the preparation they share (the
// settings dialog and the list of frames), and the stop command.
#include "output/FormAVIEditor.h"

#include "app/AVIForm.h"
#include "app/CloseRequest.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "output/AviEditorThreads.h"
#include "output/CodecChoice.h"
#include "output/ExportFrameList.h"
#include "output/LargestJpegSide.h"
#include "output/FormConvert.h"
#include "output/FormSelCodec.h"
#include "platform/Bitmap.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"

#include <QScopedValueRollback>

#include <algorithm>

bool TFormAVIEditor::ExportMayStart() const
{
  // Not beside another export, and not while a frame waits: the reader is
  // then held by the wait further down this call, and an export inside it
  // could read no frame.
  return !FBusy && !FExportAsked && !FFrameWaits && FReaderCalls == 0;
}

bool TFormAVIEditor::PrepareExport()
{
  FSelectedCount = static_cast<int>(FSelectedFrames.size());
  {
    TFormConvert dialog(this);
    if (dialog.ShowModal() != mrOk)
      return false;
  }
  // Equal range ends are one frame; a list that came out empty (nothing
  // picked, a file of no frames) ends the command without a word.
  FExportFrames = ExportFrameList(FWhichFrames, FFrameOrder, FAviFrameCount, FSelectedFrames, FRangeFrom, FRangeTo);
  return !FExportFrames.empty();
}

template <class Thread> int TFormAVIEditor::RunExport(std::unique_ptr<Thread>& owner, Thread*& pointer)
{
  FExportCount = static_cast<int>(FExportFrames.size());
  owner = std::make_unique<Thread>(true);
  pointer = owner.get();
  owner->SetPriority(tpNormal);
  // The main window's close waits for the export, which stops at its next
  // frame (the threads' steps look for the close).
  TCloseWaits waits(AVIForm);
  owner->Resume();
  return owner->WaitFor();
}

void TFormAVIEditor::ActionSaveToGifExecute(TObject*)
{
  if (!ExportMayStart())
    return;
  const QScopedValueRollback asking(FExportAsked, true);
  if (FExportMode == 2)
    SaveDialog1->SetFileName(QString());
  FExportMode = 1;
  if (!PrepareExport())
    return;
  SaveDialog1->SetFilter(Txt("AviEdGifFilter"));
  SaveDialog1->SetDefaultExt(QStringLiteral("gif"));
  if (!SaveDialog1->Execute())
    return;
  ExportToGif(SaveDialog1->FileName());
}

void TFormAVIEditor::ExportToGif(const QString& path)
{
  FBusy = true;
  FGifDone = 0;
  FGifFileName = path;
  if (AVIForm)
    AVIForm->FOutputFileName = FGifFileName;
  GIFImageDefaultDitherMode = dmNearest;
  GIFImageDefaultColorReduction = rmQuantize;
  GIFImageDefaultColorReductionBits = 6;
  GIFImageDefaultCompression = gcLZW;
  FGifImage = std::make_unique<TGIFImage>();
  ActionBreak->SetEnabled(true);
  FGifDone = RunExport(FGifThread, GifExportThread);
}

void TFormAVIEditor::ActionSaveToAVIExecute(TObject*)
{
  if (!ExportMayStart() || !AVIForm)
    return;
  const QScopedValueRollback asking(FExportAsked, true);
  if (FExportMode == 1)
    SaveDialog1->SetFileName(QString());
  FExportMode = 2;
  if (!PrepareExport())
    return;
  // The codec was chosen for the file's own frame size, also when resizing.
  ResetCodecForSize(*AVIForm, FAviWidth, FAviHeight);
  TFormSelCodec codec(this, *AVIForm);
  if (codec.ShowModal() != mrOk)
    return;
  SaveDialog1->SetFilter(Txt("AviEdAviFilter"));
  SaveDialog1->SetDefaultExt(QStringLiteral("avi"));
  if (!SaveDialog1->Execute())
    return;
  FAviDone = 0;
  FAviFileName = SaveDialog1->FileName();
  AVIForm->FOutputFileName = FAviFileName;
  FAviDone = RunExport(FAviThread, AviExportThread);
}

void TFormAVIEditor::ActionSaveFilesExecute(TObject*)
{
  if (!ExportMayStart())
    return;
  const QScopedValueRollback asking(FExportAsked, true);
  FExportMode = 3;
  if (!PrepareExport())
    return;
  FBusy = true;
  FFilesDone = 0;
  const bool jpeg = FFileExt == QLatin1String(".jpg") || FFileExt == QLatin1String(".jpeg");
  if (jpeg && std::max(FFrameBitmap->Width(), FFrameBitmap->Height()) > kLargestJpegSide) {
    ShowMessage(Txt("AviEdBigFrames"));
    FFileExt = QStringLiteral(".png");
  }
  NameSaveFilesAction("AviEdSaveAs", "AviEdSaveAsHint");
  ActionBreak->SetEnabled(true);
  FFilesDone = RunExport(FFilesThread, FilesExportThread);
}

namespace {
// The thread of the export kind the mode names (its last one, when none runs).
TThread* ExportThreadOf(int mode)
{
  if (mode == 2)
    return AviExportThread;
  if (mode == 1)
    return GifExportThread;
  if (mode == 3)
    return FilesExportThread;
  return nullptr;
}
} // namespace

void TFormAVIEditor::ActionBreakExecute(TObject*)
{
  if (TThread* thread = ExportThreadOf(FExportMode))
    thread->Terminate();
}

bool TFormAVIEditor::ExportStopAsked() const
{
  const TThread* thread = ExportThreadOf(FExportMode);
  return FBusy && thread && thread->Terminated();
}
