// The converter's AVI export: the chosen frames written through the AVI
// writer with the chosen codec, then the WAV sound track when asked for.
#include "output/AviEditorThreads.h"

#include "app/AVIForm.h"
#include "output/AviWriterScope.h"
#include "output/AviWriter.h"
#include "output/FormAVIEditor.h"
#include "output/FormConfirm.h"
#include "platform/Bitmap.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/MessageService.h"

#include <QFileInfo>

namespace {

// The same file under two names (a link, "./", case-preserving paths).
bool SameFile(const QString& a, const QString& b)
{
  const QFileInfo x(a), y(b);
  if (!x.exists() || !y.exists())
    return false;
  return x.canonicalFilePath() == y.canonicalFilePath();
}

} // namespace

TSaveToAVIThread::TSaveToAVIThread(bool CreateSuspended) : TAviExportThread(CreateSuspended, Txt("AviEdExportSelected"))
{
  FEditor.ActionBreak->SetEnabled(true);
  FEditor.StatusBar1->Panels()->Items(1)->SetText(Txt("AviEdStart"));
}

TSaveToAVIThread::~TSaveToAVIThread()
{
  // A thread that never ran its steps still leaves no file behind.
  AviWriterDiscard(FWriter);
}

void TSaveToAVIThread::Execute()
{
  RunStep([this] { StartAvi(); });
  if (FWriter && FOk && !FFailed) {
    while (!Terminated() && FNextFrame < FCount && FOk && !FFailed)
      RunStep([this] { AddNextFrame(); });
    if (Terminated() || !FOk || FFailed)
      RunStep([this] { AbortAvi(); });
    else
      RunStep([this] { FinishAvi(); });
  }
  RunStep([this] { Cleanup(); });
  SetReturnValue(1);
}

bool TSaveToAVIThread::Succeeded(int code) { return AviResultShown(code); }

void TSaveToAVIThread::StartAvi()
{
  const QString& path = FEditor.FAviFileName;
  // Writing over the file being read would pull it away under the reader.
  if (SameFile(path, FEditor.FReaderFileName) || !AviTargetReplaceable(path)) {
    ShowMessage(Txt("AviEdOtherName"));
    FOk = false;
    return;
  }
  FWriter = AviWriterCreate(path, FEditor.FExportFrameTime);
  if (!FWriter) {
    ShowMessage(Txt("AviEdCannotCreateAvi"));
    FOk = false;
    return;
  }
  FTarget = std::make_unique<TBitmap>();
  FSource = std::make_unique<TBitmap>();
  FSource->SetPixelFormat(pf24bit);
  FSource->SetSize(FEditor.FAviWidth, FEditor.FAviHeight);
}

void TSaveToAVIThread::AddNextFrame()
{
  try {
    std::unique_ptr<TBitmap> frame = FetchFrame(FNextFrame);
    if (!frame) {
      // A later frame that cannot be decoded is left out; without a first
      // one there is no file to write.
      if (FNextFrame == 0) {
        ShowMessage(Txt("AviEdAviError"));
        FOk = false;
      } else {
        ++FNextFrame;
      }
      return;
    }
    FTarget = std::move(frame);
    if (FNextFrame == 0) {
      if (!Succeeded(
              AviWriterSetCompression(FWriter, FTarget.get(), AVIForm ? &AVIForm->FAviCompressOptions : nullptr))) {
        FOk = false;
        return;
      }
      SetUpGauge(FCount - 1);
    }
    if (!Succeeded(AviWriterAddFrame(FWriter, FTarget.get()))) {
      FOk = false;
      return;
    }
    ++FNextFrame;
    GaugeProgress(FNextFrame);
  } catch (const std::exception&) {
    AviWriterDiscard(FWriter);
    FWriter = nullptr;
    ShowMessage(Txt("AviEdAviError"));
    FOk = false;
  }
}

void TSaveToAVIThread::AbortAvi()
{
  // Only our own temporary file goes: a file that was there before stays.
  AviWriterDiscard(FWriter);
  FWriter = nullptr;
}

void TSaveToAVIThread::FinishAvi()
{
  if (FEditor.FAddWav) {
    FEditor.StatusBar1->Panels()->Items(1)->SetText(Txt("AviEdWavStep"));
    if (FileExists(FEditor.FWavFileName))
      Succeeded(AviWriterAddWav(FWriter, FEditor.FWavFileName, SND_FILENAME));
    else
      ShowMessage(Txt("AviEdNoWav"));
  }
  TAviWriter* writer = FWriter;
  FWriter = nullptr;
  // The file is in place only once closing finished it (a full disk says so here).
  if (!Succeeded(AviWriterClose(writer)))
    return;
  FEditor.StatusBar1->Panels()->Items(1)->SetText(Txt("AviEdTesting"));
  if (AVIForm)
    ShowDoneDialog(*AVIForm);
}

void TSaveToAVIThread::Cleanup()
{
  FTarget = std::make_unique<TBitmap>();
  FSource = std::make_unique<TBitmap>();
  CommonCleanup();
}
