// Starting a project and changing its parameters: the first-project set-up,
// the new-project and project-options commands, the captions that follow
// the project type, and the create command.
#include "app/AVIForm.h"

#include "app/OptionsForm.h"
#include "frames/FrameRenderJobs.h"
#include "frames/FrameSettings.h"
#include "output/CreateAndSave.h"
#include "output/Playback.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/WindowLock.h"

#include <QFileInfo>

#include <optional>

namespace {

// Shows the project options dialog and gives back its result; the dialog
// goes on every path.
int RunOptionsDialog(TAVIForm& form)
{
  auto dialog = std::make_unique<TOptionsForm>(nullptr, form);
  return dialog->ShowModal();
}

} // namespace

void TAVIForm::FirstProjectSetup(bool attachFrameListMenus)
{
  ControlBar1->SetHeight(FControlBarHeight);
  ArrangeToolBars();
  for (TToolBar* bar :
       {ToolBarEdit, ToolBarCreate, ToolBarPlay, ToolBarFrame, ToolBarTools, ToolBarEffect, ToolBarView})
    bar->Show();
  ToolButAdd->SetDown(false);
  ItemHideBanner->SetEnabled(true);
  PanelBanner->SetVisible(FBanner && !IsEnglishEdition());
  for (TAction* action : {ActionPanels, ActionIcons, ActionList, ActionSmallicon, ActionReport})
    action->SetEnabled(true);
  if (attachFrameListMenus) {
    ScrollBox2->SetPopupMenu(PopupMenu5);
    ListView1->SetPopupMenu(PopupMenu5);
    ScrollBox2->SetEnabled(true);
    ScrollBox2->SetColor(clWhite);
  }
  ScrollBox1->SetPopupMenu(PopupMenu4);
  for (TAction* action : {ActionAdd, ActionAddDir, ActionAddText, ActionSaveAs, ActionInsertWav, ActionEmpty})
    action->SetEnabled(true);
  ItemOptionsAdd->SetEnabled(true);
  ToolButProjectOptions->SetEnabled(true);
  ItemProjectOptions->SetEnabled(true);
  FProjectOpen = true;
}

void TAVIForm::ShowProjectType(bool setTicks, bool tickRun)
{
  const bool gif = FOutputType == 1;
  ToolButRun->SetHint(Txt(gif ? "MainRunAsGif" : "MainRunAsAvi"));
  ActionCreate->SetCaption(Txt(gif ? "MainCreateAnimatedGif" : "MainCreateAvi"));
  ActionCreate->SetHint(ActionCreate->Caption());
  SaveDialog1->SetDefaultExt(gif ? QStringLiteral("gif") : QStringLiteral("avi"));
  SaveDialog1->SetFilterIndex(gif ? 2 : 1);
  StatusBar1->Panels()->Items(1)->SetText(gif ? QStringLiteral("GIF") : QStringLiteral("AVI"));
  if (!setTicks)
    return;
  ItemTestAVI->SetChecked(!gif && tickRun);
  ItemRunAVI->SetChecked(!gif && tickRun);
  ItemTestGIF->SetChecked(gif && tickRun);
  ItemRunGIF->SetChecked(gif && tickRun);
}

void TAVIForm::ResetAddTextState(int Width, int Height, const QString& Text)
{
  FRunningText = Text;
  FTextFrameCount = 5;
  FTextDirection = 0;
  FTextStartX = 0;
  FTextStartY = 0;
  FTextLeft = 0;
  FTextTop = 0;
  FTextAreaWidth = Width;
  FTextAreaHeight = Height;
  FTextFont->SetSize(12);
  FTextFont->SetColor(clRed);
  FTextFont->SetStyle(TFontStyles{fsBold});
}

void TAVIForm::SelectFirstListItem()
{
  TListItem* item = ListView1->Items()->Item(0);
  item->SetSelected(true);
  ListView1->SetItemFocused(item);
  item->MakeVisible(false);
  // The selection handler makes the item's frame current.
  ListView1SelectItem(ListView1, item, true);
}

void TAVIForm::ToolButNewClick(TObject*)
{
  EndPlayback(*this);
  if (!QuerySaveChanges())
    return;
  FNewProjectMode = true;
  int result = mrCancel;
  try {
    result = RunOptionsDialog(*this);
  } catch (...) {
    FNewProjectMode = false;
    throw;
  }
  FNewProjectMode = false;
  if (result != mrOk)
    return;

  StartNewProject();
}

void TAVIForm::StartNewProject()
{
  if (!FProjectOpen)
    FirstProjectSetup(true);
  ClearFrames();
  ActionPanels->SetEnabled(true);
  if (FPanelsView) {
    ScrollBox2->Show();
    ListView1->Hide();
  } else {
    ScrollBox2->Hide();
    ListView1->Show();
    ListView1->Refresh();
  }
  if (FAutoSize) {
    PanelImage->Hide();
    StatusBar1->Panels()->Items(2)->SetText(Txt("StatusSizeUnset"));
  } else {
    LayoutPreview();
    PanelImage->Show();
    FCanvasRect.Width = FFrameWidth;
    FCanvasRect.Height = FFrameHeight;
    ResetAddTextState(FFrameWidth, FFrameHeight, QStringLiteral("Velto"));
    StatusBar1->Panels()->Items(2)->SetText(Txt("StatusCanvasSize").arg(FFrameWidth).arg(FFrameHeight));
    for (TAction* action : {ActionAddText, ActionFly, ActionTypeText})
      action->SetEnabled(true);
  }
  AcceptFiles(true);
  Memo1->Clear();
  FAddSound = false;
  FWavFile.clear();
  PanelBottom->Hide();
  Splitter1->Hide();
  // A new project always starts with it cleared, whatever the dialog showed.
  FReplaceFrame = false;
  FChanged = false;
  std::optional<TLockWindowUpdate> lock;
  if (FPanelsView) {
    ScrollBox2->VertScrollBar()->SetPosition(0);
    ScrollBox2->VertScrollBar()->SetRange(0);
    lock.emplace(ScrollBox2);
  }
  SaveDialog3->SetFileName(QString());
  ScrollBox2->SetEnabled(true);
  ScrollBox2->SetColor(clWhite);
  ScrollBox2->VertScrollBar()->SetPosition(0);
  ScrollBox2->VertScrollBar()->SetRange(0);
  ActionUp->SetEnabled(false);
  ActionDown->SetEnabled(false);
  // A new project counts as modified.
  ActionSaveProject->SetEnabled(true);
  ShowProjectType(true, true);
  ResetFilterCategoryButtons();
  UpdateStatusBar();
  StatusBar1->Panels()->Items(0)->SetText(Txt("StatusNewProject"));
}

void TAVIForm::ToolButProjectOptionsClick(TObject*)
{
  FNewProjectMode = false;
  FChanged = false;
  const int oldWidth = FFrameWidth;
  const int oldHeight = FFrameHeight;
  const int oldType = FOutputType;
  const int oldAviTime = FAviFrameTime;
  if (RunOptionsDialog(*this) != mrOk) {
    FChanged = false;
    return;
  }
  repaint();
  const int n = FrameCount();
  {
    // Given back on every path: the hourglass, the cell box, FChanged.
    struct TOptionsScope {
      TAVIForm& Form;
      TCursorGuard HourGlass;
      std::optional<TLockWindowUpdate> Lock;
      explicit TOptionsScope(TAVIForm& form) : Form(form)
      {
        if (form.FPanelsView) {
          Lock.emplace(form.ScrollBox2);
          form.ScrollBox2->VertScrollBar()->SetPosition(0);
        }
      }
      ~TOptionsScope()
      {
        Lock.reset();
        Form.FChanged = false;
      }
    } scope(*this);

    // Every frame of an AVI project lasts the AVI frame time.
    if (FOutputType == 0 && (oldType != 0 || oldAviTime != FAviFrameTime)) {
      for (int i = 0; i < n; ++i)
        SetDelay(i, ClampDelay(FAviFrameTime));
      if (FPanelsView)
        RewriteCells();
      else
        ListView1->Invalidate();
      UpdateStatusBar();
    }

    // A new canvas size fits every frame again from its source picture.
    if (FFrameWidth != oldWidth || FFrameHeight != oldHeight) {
      Memo1->Clear();
      FCanvasRect = {0, 0, FFrameWidth, FFrameHeight};
      FTextAreaWidth = FFrameWidth;
      FTextAreaHeight = FFrameHeight;
      FTextLeft = 0;
      FTextTop = 0;
      RenderEveryFrame(true);
    } else if (FOutputType != oldType) {
      // The working frames take the new type's form (palette pictures for a
      // GIF, 24-bit for an AVI), so the file written is what the preview shows.
      RenderEveryFrame(false);
    }

    if (FPanelsView) {
      ListView1->Items()->SetCount(0);
      ListView1->Hide();
      ScrollBox2->Show();
      if (n > 0) {
        for (int d : FSelection)
          if (d >= 0 && d < static_cast<int>(FSelectionShapes.size()))
            FSelectionShapes[d]->Hide();
        FSelection.clear();
        ShowFrame(0);
        FSelection = {0};
        if (!FSelectionShapes.empty())
          FSelectionShapes[0]->Show();
        ActionColor->SetEnabled(true);
        ActionUp->SetEnabled(false);
        ActionDown->SetEnabled(n > 1);
        PaintBox1->Refresh();
      }
    } else if (n > 0) {
      SelectFirstListItem();
    }
  }

  ResetAddTextState(FFrameWidth, FFrameHeight, FRunningText);
  LayoutPreview();
  // The project counts as modified after every OK.
  ActionSaveProject->SetEnabled(true);
  const bool logged = Memo1->Lines()->Count() > 0;
  PanelBottom->SetVisible(logged);
  Splitter1->SetVisible(logged);
  ShowProjectType(n > 0, true);
  // The size text and the preview follow a size set here even before the
  // project has frames (a project whose size was left to the first picture).
  if (FAutoSize) {
    StatusBar1->Panels()->Items(2)->SetText(Txt("StatusSizeUnset"));
  } else {
    StatusBar1->Panels()->Items(2)->SetText(Txt("StatusCanvasSize").arg(FFrameWidth).arg(FFrameHeight));
    PanelImage->Show();
  }
  if (n > 0)
    SaveDialog1->SetFileName(QString());
}

MYRECT TAVIForm::RefittedFrameRect(int j) const
{
  const TFrameSource& source = *FSourceBitmaps[j];
  const MYRECT old = FFrameRects[j];
  MYRECT r{0, 0, source.Width(), source.Height()};
  if (source.Width() > FFrameWidth || source.Height() > FFrameHeight)
    FitFrameRect(r, source.Width(), source.Height(), FStretchFlags[j]);
  // A frame at the left (top) edge stays there; another keeps its right
  // (bottom) edge where it was, but not past the left (top) one.
  r.Left = old.Left != 0 ? std::max(0, old.Left + r.Width - old.Width) : 0;
  r.Top = old.Top != 0 ? std::max(0, old.Top + r.Height - old.Height) : 0;
  return r;
}

void TAVIForm::RenderEveryFrame(bool refit)
{
  const int n = FrameCount();
  std::vector<TFrameRenderJob> jobs(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    TFrameRenderJob& job = jobs[static_cast<size_t>(j)];
    job.Source = FSourceBitmaps[j].get();
    job.Rect = refit ? RefittedFrameRect(j) : FFrameRects[j];
    job.Stretch = FStretchFlags[j];
    job.FlipMode = FFlipModes[j];
    job.Options = FGifOptions[j];
  }
  // Each frame is rendered before it changes, so a failure leaves it whole.
  int j = 0;
  RenderFrameJobs(jobs, FrameCanvas(), [&](TFrameRenderJob& job) {
    SetFrameRect(j, job.Rect);
    ReplaceFrameBitmap(j, std::move(job.Working));
    ++j;
  });
}

void TAVIForm::ActionCreateExecute(TObject*) { CreateAndSave(this); }

void TAVIForm::ConnectProjectCommands()
{
  ToolButNew->OnClick = [this](TObject* Sender) { ToolButNewClick(Sender); };
  ItemNew->OnClick = [this](TObject* Sender) { ToolButNewClick(Sender); };
  ToolButOpen->OnClick = [this](TObject* Sender) { ToolButOpenClick(Sender); };
  ItemOpen->OnClick = [this](TObject* Sender) { ToolButOpenClick(Sender); };
  ToolButProjectOptions->OnClick = [this](TObject* Sender) { ToolButProjectOptionsClick(Sender); };
  ItemProjectOptions->OnClick = [this](TObject* Sender) { ToolButProjectOptionsClick(Sender); };
  ActionSaveProject->OnExecute = [this](TObject* Sender) { ActionSaveProjectExecute(Sender); };
  ActionSaveAs->OnExecute = [this](TObject* Sender) { ActionSaveAsExecute(Sender); };
  ActionCreate->OnExecute = [this](TObject* Sender) { ActionCreateExecute(Sender); };
}
