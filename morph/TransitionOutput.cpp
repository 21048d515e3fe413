// A transition tool's output: its frames saved as an animated GIF or an AVI
// file, or written as a GIF into the images folder and appended to the
// project by the main window.
#include "morph/TransitionOutput.h"

#include "app/AVIForm.h"
#include "app/CloseRequest.h"
#include "app/DataFolders.h"
#include "app/PrivateMessages.h"
#include "gif/GIFAppExtensions.h"
#include "gif/GIFColorMap.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFParallelFrames.h"
#include "gif/GIFSettings.h"
#include "gif/GIFSubImage.h"
#include "morph/FormMorfing2.h"
#include "morph/FormTween.h"
#include "morph/render/PixelCopy.h"
#include "output/AviOptionsForm.h"
#include "output/AviWriterScope.h"
#include "output/CodecChoice.h"
#include "output/CreateAndSave.h"
#include "output/FormConfirm.h"
#include "output/SaveGifFile.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

const QString kSuccess = QStringLiteral("Success");
const QString kError = QStringLiteral("Error");

bool ClosingMain() { return AVIForm && CloseRequested(*AVIForm); }

// A name is free only when no file has it and no frame of the project
// names it: a frame whose file went meanwhile would show the pictures of a
// new file under its name.
bool NameTaken(const TAVIForm& main, const QString& path)
{
  if (QFileInfo::exists(path))
    return true;
  const QString wanted = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  return std::any_of(main.FFileNames.begin(), main.FFileNames.end(), [&](const std::string& name) {
    return QDir::cleanPath(QFileInfo(QString::fromStdString(name)).absoluteFilePath()) == wanted;
  });
}

// Lets pending messages through; true when the user asked for a break
// meanwhile (the request is then taken back).
bool BreakRequested(bool& abortRequested)
{
  if (Application)
    Application->ProcessMessages();
  // The main window is closing: the build stops as its break button stops it.
  if (ClosingMain())
    return true;
  if (!abortRequested)
    return false;
  abortRequested = false;
  return true;
}

// Any failure of the save is shown as the program shows failures; false
// then. A large file takes seconds: the windows repaint after each frame,
// and a close of the main window meanwhile (it waits for the save) stops
// the save there, leaving the file that was there as it was; false too.
bool TrySaveGif(TGIFImage& image, const QString& path)
{
  try {
    return SaveGifFile(image, path, [] { return AVIForm && CloseRequestedAfterMessages(*AVIForm); });
  } catch (...) {
    if (Application)
      Application->HandleException();
    return false;
  }
}

} // namespace

// What a save or include holds from its start to its end, and gives back on
// every way out: the busy state, the break button, the cursor and the
// controls; a close asked for meanwhile is done last. The main window's
// close waits for it: its frames would come after the close query has
// freed the project, and a file would be written after the program was
// asked to end.
class TTransitionBuild {
public:
  TTransitionBuild(TTransitionForm& form, bool save) : F(form), FSave(save), FWaits(AVIForm) { F.FBuilding = true; }
  ~TTransitionBuild()
  {
    F.ShowBreakButton(false);
    if (FSave) {
      F.FAbortRequested = false;
      F.ScrollHome(F.ScrollBox3);
      if (Screen)
        Screen->SetCursor(crDefault);
    }
    F.SetBuildControlsEnabled(true);
    F.FBuilding = false;
    if (F.FCloseAfterBuild) {
      F.FCloseAfterBuild = false;
      F.FAbortRequested = false;
      F.Close();
    }
  }
  TTransitionBuild(const TTransitionBuild&) = delete;
  TTransitionBuild& operator=(const TTransitionBuild&) = delete;

private:
  TTransitionForm& F;
  bool FSave;
  TCloseWaits FWaits;
};

namespace {

// The bar beside the break button that counts the frames done, blue on white.
class TBuildProgress {
public:
  TBuildProgress(TTransitionForm& form, int count, int width, int height)
      : FForm(form), FBar(std::make_unique<TProgressBar>(form.GroupBox1)), FWidth(width), FHeight(height)
  {
    FBar->Hide();
    FBar->SetSmooth(true);
    FBar->SetColor(clWhite);
    FBar->SetMin(0);
    FBar->SetMax(count);
    FBar->SetPosition(0);
    FBar->SetStep(1);
  }
  ~TBuildProgress()
  {
    FBar.reset();
    FForm.GroupBox1->Repaint();
  }
  TBuildProgress(const TBuildProgress&) = delete;
  TBuildProgress& operator=(const TBuildProgress&) = delete;

  // Shows the bar and the break button.
  void Place()
  {
    TXiButton* button = FForm.XiButton1;
    FBar->SetBounds(button->Left() + button->Width() + 10, FForm.GroupBox1->Height() / 2 - 2, FWidth, FHeight);
    FBar->SetBarColor(static_cast<TColor>(0xFF0000));
    FBar->Show();
    FForm.ShowBreakButton(true);
  }
  void Step() { FBar->StepIt(); }

private:
  TTransitionForm& FForm;
  std::unique_ptr<TProgressBar> FBar;
  int FWidth;
  int FHeight;
};

} // namespace

// ---- commands ----------------------------------------------------------------------

void TTransitionForm::ActionTweenSaveExecute(TObject*)
{
  if (Busy() || FPicture1->Empty() || FPicture2->Empty() || !AVIForm)
    return;
  TAVIForm& main = *AVIForm;
  TTransitionBuild build(*this, true);
  TSaveDialog& dialog = *main.SaveDialog1;
  dialog.OnShow = [&main](TObject* Sender) { main.SaveDialog1Show(Sender); };
  dialog.OnTypeChange = [&main](TObject* Sender) { main.SaveDialog1TypeChange(Sender); };
  // The extension comes from the name or from the filter, below; the
  // project type's default extension would decide it before them.
  const QString defaultExt = dialog.DefaultExt();
  dialog.SetDefaultExt(QString());
  // Opened over the tool, which the user goes on working in: over the main
  // window, the dialog would bring that to the front as it closes.
  struct TOwnedByTool {
    TSaveDialog& Dialog;
    QWidget* const Kept;
    TOwnedByTool(TSaveDialog& dialog, QWidget* tool) : Dialog(dialog), Kept(dialog.Owner()) { dialog.SetOwner(tool); }
    ~TOwnedByTool() { Dialog.SetOwner(Kept); }
  };
  bool chosen = false;
  {
    const TOwnedByTool owned(dialog, this);
    chosen = dialog.Execute();
  }
  dialog.SetDefaultExt(defaultExt);
  main.FCreateDialogEdit = nullptr;
  if (!chosen)
    return;

  SetBuildControlsEnabled(false);
  repaint();
  PrepareFrames();
  // No overlap left, no frames: nothing to write.
  if (FFrames.empty())
    return;
  const int duration = CSpinEdit1->Value();
  main.FOutputFileName = dialog.FileName();
  const QString ext = ExtractFileExt(main.FOutputFileName);
  // A name that says its format is written in it; otherwise the filter decides.
  const bool gif = OutputIsGif(main.FOutputFileName, dialog.FilterIndex());
  if (ext.trimmed().isEmpty())
    main.FOutputFileName += gif ? QStringLiteral(".gif") : QStringLiteral(".avi");
  if (gif)
    SaveGif(duration);
  else
    SaveAvi(duration);
}

void TTransitionForm::SaveGif(int duration)
{
  TAVIForm& main = *AVIForm;
  TGIFImage image;
  const bool built = BuildTransitionGif(image, duration);
  ShowBreakButton(false);
  if (!built || ClosingMain() || !TrySaveGif(image, main.FOutputFileName))
    return;
  WriteLog(SaveLogLines(false, duration));
  ShowDoneDialog(main);
}

void TTransitionForm::SaveAvi(int duration)
{
  TAVIForm& main = *AVIForm;
  main.FSaveFileName = main.FOutputFileName;
  // The file takes the tool's frame time (or the one chosen in the options
  // dialog); the project keeps its own.
  struct TKeepFrameTime {
    TAVIForm& Main;
    int Kept;
    ~TKeepFrameTime() { Main.FAviFrameTime = Kept; }
  } keep{main, main.FAviFrameTime};
  main.FAviFrameTime = duration;
  ResetCodecForSize(main, FPicture2->Width(), FPicture2->Height());
  if (main.FShowAviOptions) {
    TAviOptionsForm options(nullptr, main, *main.ColorDialog1);
    if (options.ShowModal() != mrOk)
      return;
  }
  const int frameTime = main.FAviFrameTime;
  repaint();
  const QString status = WriteTransitionAvi(main.FOutputFileName);
  ShowBreakButton(false);
  if (status != kSuccess)
    return;
  WriteLog(SaveLogLines(true, frameTime));
  ShowDoneDialog(main);
}

void TTransitionForm::ActionIncludeExecute(TObject*)
{
  if (Busy() || FPicture1->Empty() || FPicture2->Empty() || !AVIForm)
    return;
  TAVIForm& main = *AVIForm;
  // Frames handed over in the middle of the main window's own batch would
  // change the list it is working through.
  if (!main.FProjectOpen || main.FFramesInBatch > 0)
    return;
  TTransitionBuild build(*this, false);
  PrepareFrames();
  if (FFrames.empty() || !CheckWorkFolder(main, this))
    return;
  SetBuildControlsEnabled(false);

  const QString base = IncludeBaseName();
  QString name = base;
  for (int n = 1; NameTaken(main, main.FWorkFolder + name + QStringLiteral(".gif")); ++n)
    name = base + QLatin1Char('_') + QString::number(n);
  main.FMorphGifFile = main.FWorkFolder + name + QStringLiteral(".gif");

  const int duration = CSpinEdit1->Value();
  TGIFImage image;
  const bool built = BuildTransitionGif(image, duration);
  ShowBreakButton(false);
  FAbortRequested = false;
  // Nothing is handed to a project that is closing.
  if (!built || ClosingMain() || !TrySaveGif(image, main.FMorphGifFile))
    return;
  image.Clear();
  // Sent, not posted: its answer says whether the project took frames of
  // the file (a close may come while they go in, or while the main window
  // asks something after them). Frames in, the file stays with them; none
  // in, no file is left of the include.
  const bool taken = !CloseRequestedAfterMessages(main) && SendMessage(main.Handle(), WM_INCLUDEFRAMES, 0, 0) != 0;
  if (!taken) {
    QFile::remove(main.FMorphGifFile);
    return;
  }
  WriteLog(IncludeLogLines(duration));
}

void TTransitionForm::WriteLog(const QStringList& lines)
{
  LogTimeLine();
  for (const QString& line : lines)
    LogLine(line);
}

QString TTransitionForm::PositionLogLine() const
{
  return Txt("TweenLogPosition") + QString::number(PaintBox1->Left() - Shape1->Left()) + QStringLiteral(" , ") +
         QString::number(PaintBox1->Top() - Shape1->Top()) + QStringLiteral(")");
}

// ---- the GIF -----------------------------------------------------------------------

bool TTransitionForm::BuildTransitionGif(TGIFImage& image, int delay)
{
  GIFImageDefaultDitherMode = dmNearest;
  GIFImageDefaultColorReduction = rmQuantize;
  GIFImageDefaultColorReductionBits = 6;
  GIFImageDefaultCompression = gcLZW;
  image.SetDitherMode(GIFImageDefaultDitherMode);
  image.SetColorReduction(GIFImageDefaultColorReduction);
  image.SetReductionBits(GIFImageDefaultColorReductionBits);
  image.SetCompression(GIFImageDefaultCompression);

  const int n = static_cast<int>(FFrames.size());
  TBuildProgress progress(*this, n, ProgressBarWidth(), ProgressBarHeight());
  progress.Place();
  if (n == 0 || BreakRequested(FAbortRequested))
    return n == 0;
  const uint16_t left = static_cast<uint16_t>(std::max(FPicture1Left, 0));
  const uint16_t top = static_cast<uint16_t>(std::max(FPicture1Top, 0));
  bool broken = false;
  // The pool reduces the frames side by side while the frames before them
  // are placed here; nothing may change the frames meanwhile, and nothing
  // can: the window is busy and a close waits for the build.
  TParallelFrameAdder adder;
  adder.AddFrames(
      image, n,
      [this](int i) {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(i == 0 ? *FPicture2 : *FFrames[static_cast<size_t>(i)]);
        copy->SetPixelFormat(pf24bit);
        return copy;
      },
      [&](int i, TGIFSubImage& frame) {
        // The reduced frame comes with a full table of which at most 64
        // entries are used: it keeps only those (no pixel changes).
        if (frame.ColorMap())
          frame.ColorMap()->DoOptimize();
        const TBitmap& bitmap = i == 0 ? *FPicture2 : *FFrames[static_cast<size_t>(i)];
        frame.SetBounds(1, i == 0 ? 0 : left);
        frame.SetBounds(2, i == 0 ? 0 : top);
        frame.SetBounds(3, static_cast<uint16_t>(bitmap.Width()));
        frame.SetBounds(4, static_cast<uint16_t>(bitmap.Height()));
        if (i == 0) {
          auto loop = std::make_unique<TGIFAppExtNSLoop>(&frame);
          loop->SetLoops(0);
          frame.Extensions().Add(loop.release());
        }
        auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
        control->SetDelay(static_cast<uint16_t>(delay / 10));
        control->SetTransparent(false);
        control->SetDisposal(dmNone);
        frame.Extensions().Add(control.release());
        progress.Step();
        if (i + 1 < n && BreakRequested(FAbortRequested)) {
          broken = true;
          return false;
        }
        return true;
      },
      // Each frame costs its pixels: small frames go to the pool many at a time.
      [this](int i) {
        const TBitmap& bitmap = i == 0 ? *FPicture2 : *FFrames[static_cast<size_t>(i)];
        return int64_t{bitmap.Width()} * bitmap.Height();
      });
  return !broken;
}

// ---- the AVI -----------------------------------------------------------------------

QString TTransitionForm::WriteTransitionAvi(const QString& path)
{
  TAVIForm& main = *AVIForm;
  if (!AviTargetReplaceable(path)) {
    ShowMessage(Txt("CreateChooseOtherName"));
    return kError;
  }
  TWriterScope writer(AviWriterCreate(path, main.FAviFrameTime));
  if (!writer.Get()) {
    ShowMessage(Txt("CreateCannotCreate") + path);
    return kError;
  }
  try {
    const int n = static_cast<int>(FFrames.size());
    TBuildProgress progress(*this, n, ProgressBarWidth(), ProgressBarHeight());
    const int left = std::max(FPicture1Left, 0);
    const int top = std::max(FPicture1Top, 0);
    for (int i = 0; i < n; ++i) {
      if (BreakRequested(FAbortRequested)) {
        // No part of a broken file is left behind.
        writer.Discard();
        return kError;
      }
      TBitmap composed;
      composed.Assign(*FPicture2);
      composed.SetPixelFormat(pf24bit);
      if (i > 0) {
        const TBitmap& frame = *FFrames[static_cast<size_t>(i)];
        CopyRect(composed, left, top, frame.Width(), frame.Height(), frame, 0, 0);
      }
      auto bitmap = std::make_unique<TBitmap>();
      bitmap->SetPixelFormat(main.FAviPixelFormat);
      bitmap->SetSize(composed.Width(), composed.Height());
      bitmap->Canvas()->Draw(0, 0, &composed);
      if (i == 0) {
        const bool set = AviResultShown(AviWriterSetCompression(writer.Get(), bitmap.get(), &main.FAviCompressOptions));
        repaint();
        if (!set) {
          writer.Discard();
          return kError;
        }
        progress.Place();
      }
      if (!AviResultShown(AviWriterAddFrame(writer.Get(), bitmap.get()))) {
        writer.Discard();
        return kError;
      }
      progress.Step();
    }
    if (main.FAddSound) {
      if (QFileInfo::exists(main.FWavFile))
        // A sound that cannot be added leaves the video standing.
        AviResultShown(AviWriterAddWav(writer.Get(), main.FWavFile, SND_FILENAME));
      else
        ShowMessage(Txt("CreateWavNotFound") + main.FWavFile);
    }
    // The file is in place only once closing finished it.
    if (!AviResultShown(writer.Close()))
      return kError;
  } catch (const Exception& e) {
    writer.Discard();
    ShowMessage(e.Message());
    return kError;
  } catch (const std::bad_alloc&) {
    writer.Discard();
    ShowMessage(AviResultText(AVIERR_MEMORY));
    return kError;
  }
  return kSuccess;
}

// ---- by the tools' names -----------------------------------------------------------

bool BuildTweenGif(TFormTween* window, TGIFImage& image, int delay) { return window->BuildTransitionGif(image, delay); }

QString WriteTweenAvi(TFormTween* window, const QString& path) { return window->WriteTransitionAvi(path); }

bool BuildMorphGif(TFormMorfing2* window, TGIFImage& image, int delay)
{
  return window->BuildTransitionGif(image, delay);
}

QString WriteMorphAvi(TFormMorfing2* window, const QString& path) { return window->WriteTransitionAvi(path); }
