// The capture tool's output: stopping writes the grabbed frames into an AVI
// or animated GIF file of the capture's own in the capture folder.
#include "generators/FormHandleCapture.h"

#include "app/AVIForm.h"
#include "app/DataFolders.h"
#include "generators/GeneratedFiles.h"
#include "generators/GeneratorGif.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "output/AviWriter.h"
#include "output/CodecChoice.h"
#include "output/FormConfirm.h"
#include "output/FormSelCodec.h"
#include "platform/Bitmap.h"
#include "platform/Edition.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "platform/ReplacingFile.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ToolBars.h"

#include <QDir>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

const QString kSuccess = QStringLiteral("Success");
const QString kError = QStringLiteral("Error");

// While a file is written only the break button acts: the others are off
// and come back as they were on every way out.
class TWritingScope {
public:
  TWritingScope(bool& writing, std::initializer_list<TToolButton*> buttons) : FWriting(writing)
  {
    FWriting = true;
    for (TToolButton* button : buttons) {
      FButtons.push_back({button, button->Enabled()});
      button->SetEnabled(false);
    }
  }
  ~TWritingScope()
  {
    for (const auto& [button, enabled] : FButtons)
      button->SetEnabled(enabled);
    FWriting = false;
  }
  TWritingScope(const TWritingScope&) = delete;
  TWritingScope& operator=(const TWritingScope&) = delete;

private:
  bool& FWriting;
  std::vector<std::pair<TToolButton*, bool>> FButtons;
};

} // namespace

void TFormHandleCapture::ButExitClick(TObject*)
{
  // With no frame there is nothing to write, as the disabled button says.
  if (FWriting || FCapturedFrames.empty() || !AVIForm)
    return;
  UnregisterHotKeys();
  StopTimers();
  FCapturePaused = false;
  bool written = false;
  {
    TWritingScope writing(FWriting, {ButRun, ButPause, ButExit});
    try {
      written = WriteFile();
    } catch (const Exception& e) {
      if (Application)
        Application->ShowException(e);
    }
    ToolButBreak->Hide();
  }
  // The frames are in the file: the window closes and the main window comes back.
  if (written)
    Close();
}

bool TFormHandleCapture::ResolveCaptureFolder()
{
  QString& folder = AVIForm->FCaptureFolder;
  // Anything but an absolute path ("Error" when start-up found no folder)
  // would land in whatever folder the program was started from.
  if (!folder.isEmpty() && QDir::isAbsolutePath(folder))
    return true;
  folder = GetDataFolder(AVIForm->FVersionText, AVIForm->FImagesFolderName);
  if (folder != DataFolderError)
    return true;
  folder.clear();
  return ChooseDirectory(folder, this);
}

// Writes the file under a free name, its path in FOutputFileName, and
// shows the done dialog; false when no file was finished.
bool TFormHandleCapture::WriteFile()
{
  TAVIForm& main = *AVIForm;
  if (!ResolveCaptureFolder())
    return false;
  const QString folder = IncludeTrailingPathDelimiter(main.FCaptureFolder);
  if (!QDir(folder).exists() && !QDir().mkdir(folder))
    throw Exception(Txt("HandleCaptureFolderFailed") + main.FCaptureFolder);
  const bool gif = main.FCaptureOutputKind == 1;
  const QString path = FirstFreeFileName(folder, main.FCaptureBaseName,
                                         gif ? QStringLiteral(".gif") : QStringLiteral(".avi"), IsEnglishEdition());
  main.FOutputFileName = path;
  if (!gif) {
    ResetCodecForSize(main, CaptureArea.width(), CaptureArea.height());
    {
      // Whatever it ends with, the codec settings as they then stand are used.
      TFormSelCodec dialog(nullptr, main);
      dialog.ShowModal();
    }
    if (WriteCaptureAvi(path) != kSuccess)
      return false;
  } else {
    TGIFImage image;
    if (!BuildCaptureGif(static_cast<int>(FCapturedFrames.size()), image))
      return false;
    std::unique_ptr<ReplacingFile> file = ReplacingFile::Create(path);
    if (file)
      image.SaveToStream(file->Stream());
    if (!file || !file->Commit()) {
      ShowMessage(Txt("CreateCannotCreate") + path);
      return false;
    }
  }
  ShowDoneDialog(main);
  return true;
}

QString TFormHandleCapture::WriteCaptureAvi(const QString& path)
{
  std::unique_ptr<TAviWriter, int (*)(TAviWriter*)> writer(AviWriterCreate(path, AVIForm->FCaptureFrameDuration),
                                                           AviWriterClose);
  if (!writer) {
    ShowMessage(Txt("CreateCannotCreate") + path);
    return kError;
  }
  struct TProgressEnd {
    TFormHandleCapture& Form;
    ~TProgressEnd() { Form.ProgressEnded(); }
  } progressEnd{*this};
  try {
    const int count = static_cast<int>(FCapturedFrames.size());
    for (int i = 0; i < count; ++i) {
      if (Application)
        Application->ProcessMessages();
      if (FBreakRequested) {
        // What was written so far is kept as a file of its own.
        FBreakRequested = false;
        AviResultShown(AviWriterClose(writer.release()));
        return kError;
      }
      // The frames go out in the depth the codec dialog showed, not in the
      // screen's own (whose unused fourth byte other programs take for alpha).
      const TBitmap* frame = FCapturedFrames[static_cast<size_t>(i)].get();
      TBitmap converted;
      if (frame->PixelFormat() != AVIForm->FAviPixelFormat) {
        converted.Assign(*frame);
        converted.SetPixelFormat(AVIForm->FAviPixelFormat);
        frame = &converted;
      }
      if (i == 0) {
        if (!AviResultShown(AviWriterSetCompression(writer.get(), frame, &AVIForm->FAviCompressOptions)))
          return kError;
        ProgressStarted(count);
      }
      if (!AviResultShown(AviWriterAddFrame(writer.get(), frame)))
        return kError;
      ProgressStep();
    }
  } catch (const Exception& e) {
    ShowMessage(e.Message());
    return kError;
  } catch (const std::bad_alloc&) {
    ShowMessage(AviResultText(AVIERR_MEMORY));
    return kError;
  }
  // The file is complete only once closing finished it.
  return AviResultShown(AviWriterClose(writer.release())) ? kSuccess : kError;
}

bool TFormHandleCapture::BuildCaptureGif(int count, TGIFImage& image)
{
  PrepareGeneratorGif(image, {dmFloydSteinberg, rmQuantizeWindows, GIFImageDefaultColorReductionBits, gcLZW});
  struct TProgressEnd {
    TFormHandleCapture& Form;
    ~TProgressEnd() { Form.ProgressEnded(); }
  } progressEnd{*this};
  ProgressStarted(count);
  const int frames = std::min(count, static_cast<int>(FCapturedFrames.size()));
  for (int i = 0; i < frames; ++i) {
    if (Application)
      Application->ProcessMessages();
    if (FBreakRequested) {
      FBreakRequested = false;
      return false;
    }
    TBitmap picture;
    picture.Assign(*FCapturedFrames[static_cast<size_t>(i)]);
    picture.SetTransparent(false);
    AddGeneratorFrame(image, picture, AVIForm->FCaptureFrameDuration);
    ProgressStep();
  }
  return true;
}

void TFormHandleCapture::ProgressStarted(int count)
{
  FProgress = std::make_unique<TProgressBar>(StatusBar1);
  FProgress->SetSmooth(true);
  FProgress->SetColor(clWhite);
  FProgress->SetAlign(alClient);
  FProgress->SetMin(0);
  FProgress->SetMax(count);
  FProgress->SetPosition(0);
  FProgress->SetStep(1);
  FProgress->SetBarColor(clBlue);
  FProgress->Show();
  ToolButBreak->Show();
  ToolBar1->ArrangeButtons();
}

void TFormHandleCapture::ProgressStep()
{
  if (FProgress)
    FProgress->StepIt();
}

void TFormHandleCapture::ProgressEnded() { FProgress.reset(); }
