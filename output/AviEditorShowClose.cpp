// The converter window's showing, activation and closing.
#include "output/FormAVIEditor.h"

#include "app/AVIForm.h"
#include "output/AviToBitmap.h"
#include "platform/Bitmap.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XPControls.h"

namespace {

// The picture-file kind the extension names ("BMP"), or empty for another text.
QString FileKind(const QString& ext)
{
  for (const char* kind : {".bmp", ".jpg", ".gif", ".png"})
    if (ext == QLatin1String(kind))
      return ext.mid(1).toUpper();
  return QString();
}

} // namespace

void TFormAVIEditor::NameSaveFilesAction(const char* captionKey, const char* hintKey)
{
  // FileKind compares the whole extension: ".jpg" gives "JPG", while ".jpeg" or an empty text
  // gives nothing and leaves the caption and hint as they were.
  const QString kind = FileKind(FFileExt);
  if (kind.isEmpty())
    return;
  ActionSaveFiles->SetCaption(Txt(captionKey).arg(kind));
  ActionSaveFiles->SetHint(Txt(hintKey).arg(kind));
}

void TFormAVIEditor::FormShow(TObject*)
{
  FResize = false;
  FFrameReady = false;
  for (TAction* action : {ActionSave, ActionCopy, ActionSaveToGif, ActionSaveToAVI, ActionSaveFiles, ActionBreak,
                          ActionSelect, ActionSelectAll})
    action->SetEnabled(false);
  ActionSelect->SetChecked(false);
  ActionSelectAll->SetChecked(false);
  XPCheckBox2->SetCheckedSilently(false);
  XPCheckBox2->SetEnabled(false);
  // Lower case is needed because FileKind and the picture-file export compare with lower-case
  // literals: ".BMP" would match none of them.
  FFileExt = AVIForm ? AVIForm->FGroupFrameExt.toLower() : QString();
  NameSaveFilesAction("AviEdKeepAs", "AviEdKeepAsHint");
  Edit1->SetText(QStringLiteral("0"));
  Edit2->SetText(QStringLiteral("0"));
  for (TControl* control : std::initializer_list<TControl*>{Edit1, Edit2, CSpinButton1, CSpinButton2})
    control->SetEnabled(false);
  FReader.reset();
  // With all three null, FormCloseQuery finds no export running, whatever FExportMode still holds.
  GifExportThread = nullptr;
  AviExportThread = nullptr;
  FilesExportThread = nullptr;
  FFrameBitmap = std::make_unique<TBitmap>();
  FFrameUnshown = false;
  FFrameWaits = false;
  FFrameCommandsOn = false;
  FNoPictureYet = false;
  FAviFrameCount = 0;
  Panel3->SetDoubleBuffered(true);
  for (int i = 0; i < StatusBar1->Panels()->Count(); ++i)
    StatusBar1->Panels()->Items(i)->SetText(QString());
  ToolBar1->SetFocus();
}

void TFormAVIEditor::FormActivate(TObject*)
{
  const bool projectOpen = AVIForm && AVIForm->FProjectOpen;
  ActionAddToProject->SetEnabled(projectOpen && PictureOnView());
  ActionAddToProject->SetHint(Txt("AviEdAddHint").arg(AVIForm ? AVIForm->FConverterFrameExt : QString()));
  // Replaces the wording FormShow gave the same action; each of these texts needs a place for the
  // kind.
  NameSaveFilesAction("AviEdSaveAs", "AviEdSaveAsHint");
}

void TFormAVIEditor::ItemCloseClick(TObject*) { Close(); }

void TFormAVIEditor::FormCloseQuery(TObject*, bool& CanClose)
{
  // An export holds the window only while its mode is set, its thread object exists and its done
  // flag is still 0; a finished thread that has not been cleared does not count.
  const bool aviRuns = FExportMode == 2 && AviExportThread && FAviDone == 0;
  const bool gifRuns = FExportMode == 1 && GifExportThread && FGifDone == 0;
  const bool filesRuns = FExportMode == 3 && FilesExportThread && FFilesDone == 0;
  if (aviRuns || gifRuns || filesRuns) {
    ShowMessage(filesRuns ? Txt("AviEdStopFiles") : Txt("AviEdStopAvi"));
    // The close is refused, not postponed: unlike the reader's case below, FClosePending stays as
    // it is.
    CanClose = false;
    ActionBreakExecute(nullptr);
    return;
  }
  // The reader is decoding (or a file is being opened) further down this
  // call: the window closes once that is done.
  if (FReaderCalls > 0) {
    FClosePending = true;
    CanClose = false;
    return;
  }
  // Past both checks, the state an export or a decode would use can go. MakeFileName, for one,
  // indexes FExportFrames without a bounds check of its own.
  Memo1->Clear();
  FBusy = false;
  FExportFrames.clear();
  FSelectedFrames.clear();
  FFrameBitmap = std::make_unique<TBitmap>();
  FFrameUnshown = false;
  FFrameWaits = false;
  PaintBox1->SetBounds(0, 0, 0, 0);
  Panel3->SetBounds(0, 0, 0, 0);
  Panel3->SetDoubleBuffered(false);
  for (TControlScrollBar* bar : {ScrollBox1->HorzScrollBar(), ScrollBox1->VertScrollBar()}) {
    bar->SetPosition(0);
    bar->SetRange(0);
  }
  // TAviToBitmap::GetFrame handles window messages before it decodes, so a close can arrive inside
  // a reader call; the FReaderCalls check above keeps the reader from being destroyed there.
  FReader.reset();
  CanClose = true;
}
