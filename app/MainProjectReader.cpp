// Opening a project: the reader that rebuilds every frame from its source
// file, and the open command.
#include "app/AVIForm.h"

#include "app/CloseRequest.h"
#include "app/ProjectFile.h"
#include "app/ProjectFrameLoader.h"
#include "frames/AnimationPause.h"
#include "frames/FrameGeometry.h"
#include "frames/FrameSettings.h"
#include "frames/PictureLoader.h"
#include "gif/GIFImage.h"
#include "gif/GIFSubImage.h"
#include "output/Playback.h"
#include "output/WavDuration.h"
#include "platform/Exceptions.h"
#include "platform/TextFile.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/WindowLock.h"

#include <QFileInfo>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

const QString kParameters = QStringLiteral("Parameters");

// What the load holds while it runs, given back on every path out: the
// hourglass, the locked cell box, the progress bar, and the commands that
// would replace or change the project while the loop lets messages through.
class TLoadScope {
public:
  // Counted as a batch: frames handed over meanwhile, and a close, wait.
  explicit TLoadScope(TAVIForm& form) : Form(form) { ++Form.FFramesInBatch; }
  ~TLoadScope()
  {
    Bar.reset();
    Lock.reset();
    for (const auto& restore : Restores)
      restore();
    --Form.FFramesInBatch;
  }
  TLoadScope(const TLoadScope&) = delete;
  TLoadScope& operator=(const TLoadScope&) = delete;

  void LockCells() { Lock.emplace(Form.ScrollBox2); }
  void ShowProgress(int count)
  {
    Bar = std::make_unique<TProgressBar>(Form.StatusBar1);
    Bar->SetSmooth(true);
    Bar->SetBounds(0, 0, Form.StatusBar1->Panels()->Items(0)->Width(), Form.StatusBar1->Height());
    Bar->SetMin(0);
    Bar->SetMax(count);
    Bar->SetStep(1);
    Bar->setStyleSheet(QStringLiteral("QProgressBar{background:white}QProgressBar::chunk{background:#0000FF}"));
    Bar->Show();
  }
  void Step()
  {
    if (Bar)
      Bar->StepIt();
  }
  // The project commands stay off until the loop is over.
  void GuardCommands()
  {
    for (TAction* action : {Form.ActionWizard, Form.ActionSaveAs, Form.ActionAdd, Form.ActionAddDir, Form.ActionCreate,
                            Form.ActionEmpty, Form.ActionAddText, Form.ActionInsertWav, Form.ActionPanels})
      if (action->Enabled()) {
        action->SetEnabled(false);
        Restores.push_back([action] { action->SetEnabled(true); });
      }
    for (TToolButton* button : {Form.ToolButNew, Form.ToolButOpen, Form.ToolButProjectOptions})
      if (button->Enabled()) {
        button->SetEnabled(false);
        Restores.push_back([button] { button->SetEnabled(true); });
      }
    for (TMenuItem* item : {Form.ItemNew, Form.ItemOpen, Form.ItemProjectOptions, Form.ReopenItem})
      if (item->Enabled()) {
        item->SetEnabled(false);
        Restores.push_back([item] { item->SetEnabled(true); });
      }
  }

private:
  TAVIForm& Form;
  TCursorGuard HourGlass;
  std::optional<TLockWindowUpdate> Lock;
  std::unique_ptr<TProgressBar> Bar;
  std::vector<std::function<void()>> Restores;
};

} // namespace

void TAVIForm::LoadProject(const QString& FileName)
{
  // 1. Listed first, so even a name that fails to load is offered again.
  UpdateRecentProjects(FileName);
  // The file is read before anything is cleared: a file that cannot be read
  // leaves the open project as it was.
  QStringList text;
  try {
    text = ReadTextFileLines(FileName);
  } catch (const Exception& e) {
    Application->ShowException(e);
    return;
  }
  const TProjectLines lines(text);
  const int numberFrames = lines.Integer(kParameters, "Number_frames", -1, -1, std::numeric_limits<int>::max());
  // Every intact entry is read, also past a damaged one; what is missing is
  // told below.
  const TProjectFrameEntries entries = ProjectFrameEntries(lines, numberFrames);
  const int listed = static_cast<int>(entries.Numbers.size());
  // Neither a frame count nor a frame: no project the reader can make out
  // (a damaged file, or text in a form it does not read). The open project
  // stays, and the user learns why nothing opened.
  if (numberFrames < 0 && listed == 0) {
    Application->MessageBox(Txt("ProjectNoFrameCount").arg(FileName), Txt("DlgError"), MB_OK | MB_ICONERROR);
    return;
  }

  // The frames are replaced: a playback of the old ones ends.
  EndPlayback(*this);
  // 2.
  if (!FProjectOpen)
    FirstProjectSetup(false);
  // 3.
  PanelImage->SetBounds(0, 0, 0, 0);
  repaint();
  ClearFrames();
  FAddSound = false;
  FWavFile.clear();
  // 4.
  AcceptFiles(true);
  int rebuilt = 0;
  {
    // 5.
    TLoadScope scope(*this);
    UpdateActions(false);
    ActionUp->SetEnabled(false);
    ActionDown->SetEnabled(false);
    ActionSaveProject->SetEnabled(false);

    // 7. The file always gives the size, so no picture is to set it.
    if (numberFrames >= 0)
      StatusBar1->Panels()->Items(4)->SetText(Txt("StatusFrameCount").arg(numberFrames));
    FFrameWidth = lines.Integer(kParameters, "Width", FDefaultFrameWidth, 1, kMaxProjectCoordinate);
    FFrameHeight = lines.Integer(kParameters, "Height", FDefaultFrameHeight, 1, kMaxProjectCoordinate);
    FAutoSize = false;
    StatusBar1->Panels()->Items(0)->SetText(QFileInfo(FileName).fileName());
    StatusBar1->Panels()->Items(2)->SetText(Txt("StatusCanvasSize").arg(FFrameWidth).arg(FFrameHeight));
    FCanvasRect = {0, 0, FFrameWidth, FFrameHeight};
    FStretchNewFrames = lines.Boolean(kParameters, "Stretch", false);
    FReplaceFrame = lines.Boolean(kParameters, "Remove", false);
    FPanelsView = lines.Boolean(kParameters, "Thumbnails", true);
    // The frames the file lists decide the view, whatever count it states.
    if (FPanelsView)
      CheckPanelsFrameLimit(listed);
    FListNameMode = lines.Integer(kParameters, "List_frames", 0, 0, 2);

    // 8.
    if (FPanelsView) {
      ScrollBox2->Show();
      ListView1->Hide();
      ScrollBox2->SetPopupMenu(PopupMenu5);
      ScrollBox2->VertScrollBar()->SetPosition(0);
      scope.LockCells();
      CheckViewAction(ActionPanels);
    } else {
      ScrollBox2->Hide();
      ListView1->Show();
      ListView1->SetPopupMenu(PopupMenu5);
      ListView1->Items()->SetCount(0);
      ListView1->Refresh();
      CheckViewAction(ActionReport);
    }

    // 9. A type that is missing, no number or out of range is read as AVI.
    int type = lines.Integer(kParameters, "Type", -1, 0, 1);
    if (type < 0) {
      Memo1->Lines()->Add(Txt("ProjectLogTypeMissing"));
      type = 0;
    }
    FOutputType = type;
    if (type == 0) {
      FAddSound = lines.Boolean(kParameters, "Sound", false);
      FAviFrameTime = lines.Integer(kParameters, "Time", FRateAvi, 1, 0xFFFF);
      FWavFile = lines.Text(kParameters, "Wav_File");
      if (!FWavFile.isEmpty()) {
        if (QFileInfo::exists(FWavFile)) {
          FWavDurationMs = GetWavDurationMs(FWavFile);
          if (FWavDurationMs < 0) {
            Memo1->Lines()->Add(Txt("ProjectLogWavNotStandard").arg(FWavFile));
            FWavFile.clear();
            FAddSound = false;
          }
        } else {
          Memo1->Lines()->Add(Txt("ProjectLogWavMissing").arg(FWavFile));
          FWavFile.clear();
          FAddSound = false;
        }
      }
      FAviBackColor = lines.Integer(kParameters, "Background AVI", 0, 0, 0xFFFFFF);
    } else {
      FGifDelay = static_cast<uint16_t>(lines.Integer(kParameters, "Time", FRateGif, 0, 0xFFFF));
      FGifCrop = lines.Boolean(kParameters, "Crop", false);
      FGifMerge = lines.Boolean(kParameters, "Merge", false);
      FGifOptimize = lines.Boolean(kParameters, "Optimize", false);
      FGifInterlaced = lines.Boolean(kParameters, "Interlaced", false);
      FGifColorMethod = lines.Integer(kParameters, "Method", 0, 0, 1);
    }
    StatusBar1->Panels()->Items(1)->SetText(type == 0 ? QStringLiteral("AVI") : QStringLiteral("GIF"));

    // 10.
    StatusBar1->Panels()->Items(3)->SetText(QString());
    if (listed > 4)
      scope.ShowProgress(listed);

    // 11.
    if (!entries.Missing.empty())
      Memo1->Lines()->Add(Txt("ProjectLogEntriesMissing").arg(FrameRunsText(entries.Missing)));
    scope.GuardCommands();
    const TProjectFrameDefaults defaults{FRateGif, ClampDelay(FAviFrameTime), FFrameWidth, FFrameHeight,
                                         FDefaultGifOptions};
    std::vector<std::optional<TProjectFrame>> stored;
    stored.reserve(entries.Numbers.size());
    for (const int n : entries.Numbers)
      stored.push_back(ReadProjectFrame(lines, n, type == 1, defaults));
    std::optional<GIFOPTIONS> lastGifOptions;
    {
      // Reading a GIF file must not start the library's playback; the flag
      // is the library's own, so it stays off until the pool has stopped.
      TAnimationPause pause;
      TProjectFrameLoader loader(stored, FrameCanvas(), FLoadThreadCount);
      for (const std::optional<TProjectFrame>& frame : stored) {
        Application->ProcessMessages();
        // A close asks its question here: Cancel reads the rest, else the
        // frames read so far stay until the close releases them.
        if (LoopStopsForClose(*this, false))
          break;
        if (!frame)
          continue;
        TProjectFrameLoader::TOutcome outcome = loader.TakeNext();
        if (outcome.SourceRead && type == 1)
          lastGifOptions = frame->GifOptions;
        if (outcome.Undecodable)
          ShowPictureError(frame->FileName, outcome.TooLarge);
        // A GIF file the library refuses: its reason, in the box its errors
        // take, before the frames' log lines.
        if (!outcome.GifError.isEmpty())
          Application->ShowException(GIFException(outcome.GifError));
        if (outcome.Result == TProjectFrameLoader::TResult::Ok) {
          try {
            PlaceFrame(FrameCount(), std::move(outcome.Frame));
            ++rebuilt;
          } catch (const std::exception&) {
            outcome.Result = TProjectFrameLoader::TResult::FileMissing;
          }
        }
        if (outcome.Result == TProjectFrameLoader::TResult::FileMissing)
          Memo1->Lines()->Add(Txt("ProjectLogFileMissing").arg(frame->FileName));
        else if (outcome.Result == TProjectFrameLoader::TResult::Unreadable)
          // The file is there: the box above said why it was refused.
          Memo1->Lines()->Add(Txt("ProjectLogFileUnreadable").arg(frame->FileName));
        else if (outcome.Result == TProjectFrameLoader::TResult::FrameMissing)
          Memo1->Lines()->Add(Txt("ProjectLogFrameMissing").arg(frame->SubImageIndex + 1).arg(frame->FileName));
        scope.Step();
      }
    }
    // The GIF library's defaults end as rendering the frames one by one
    // leaves them: from the last frame whose picture was read.
    if (lastGifOptions)
      SetGifDefaults(*lastGifOptions);
  }

  // 12.
  ActionPanels->SetEnabled(rebuilt <= FMaxPanelFrames);
  if (FPanelsView) {
    ScrollBox2->SetEnabled(true);
    ScrollBox2->SetColor(clWhite);
  }
  const bool logged = Memo1->Lines()->Count() > 0;
  PanelBottom->SetVisible(logged);
  Splitter1->SetVisible(logged);
  ResetAddTextState(FFrameWidth, FFrameHeight, QStringLiteral("Velto"));
  LayoutPreview();
  PanelImage->Show();

  // 13.
  if (rebuilt > 0) {
    if (FPanelsView) {
      ScrollBox2->VertScrollBar()->SetRange((FCellHeight + 4) * rebuilt + 4);
      ScrollBox2->VertScrollBar()->SetIncrement(FCellHeight + 4);
      ShowFrame(0);
      FSelection = {0};
      if (!FSelectionShapes.empty())
        FSelectionShapes[0]->Show();
      UpdateActions(true);
      ActionDown->SetEnabled(rebuilt > 1);
      ActionUp->SetEnabled(false);
    } else {
      ListView1->Items()->SetCount(rebuilt);
      SelectFirstListItem();
    }
  }
  // Opening changes nothing in the file: a frame whose picture is out of
  // reach for now (a drive not mounted) stays in it until the user changes
  // the project and saves. The log names what could not be rebuilt.
  ActionSaveProject->SetEnabled(false);
  // The captions and filter buttons follow the new project even when no
  // frame could be rebuilt.
  ShowProjectType(true, rebuilt > 1);
  ResetFilterCategoryButtons();
  UpdateStatusBar();
  PaintBox1->Refresh();
  // 14.
  SaveDialog3->SetFileName(FileName);
}

void TAVIForm::ToolButOpenClick(TObject*)
{
  if (!QuerySaveChanges())
    return;
  if (OpenDialog1->Execute())
    LoadProject(OpenDialog1->FileName());
}
