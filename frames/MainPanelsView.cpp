// The Panels view: a column of cells, one per frame, with the frame's
// number, thumbnail and time; clicks in the cells select frames.
#include "app/AVIForm.h"

#include "app/ToolGlyphs.h"
#include "platform/Canvas.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

// A cell control that selects its frame when clicked.
template <class Control> Control* CellControl(Control* control, int index, TAVIForm& form)
{
  // The tag is the cell's place in the column, which CellIndexOf reads back. It stays right when
  // frames are moved or deleted, because the cells keep their places and only their contents
  // change.
  control->SetTag(index);
  control->OnMouseUp = [&form](TObject* Sender, TMouseButton Button, TShiftState Shift, int, int) {
    form.FramePanelMouseUp(Sender, Button, Shift);
  };
  return control;
}

// The caption or time strip at the top or bottom of a cell.
TPanel* CellStrip(TPanel* cell, TAlign align, int height, int u, const QString& caption)
{
  auto* strip = new TPanel(cell);
  strip->SetAlign(align);
  strip->SetHeight(height);
  // AddFramePanel places the right-hand icon by the strip's width, so the width is set here and
  // not left to the alignment.
  strip->SetWidth(cell->Width() - 2 * u);
  strip->SetBevelOuter(bvNone);
  strip->SetCaption(caption);
  return strip;
}

TImage* CellIcon(TPanel* strip, int left, int u, TImageList* glyphs, int glyph, const QString& hint)
{
  auto* icon = new TImage(strip);
  icon->SetBounds(left, 2 * u, 16 * u, 16 * u);
  TBitmap picture;
  glyphs->GetBitmap(glyph, &picture);
  icon->AssignPicture(&picture);
  icon->SetTransparent(true);
  icon->SetCursor(crHandPoint);
  icon->SetHint(hint);
  icon->SetShowHint(true);
  return icon;
}

// The frame's index in a cell control that sent a click, or -1.
int CellIndexOf(TObject* sender, const TAVIForm& form)
{
  // A null sender fails this cast and gives -1. The kinds are tested as well, since another
  // control's tag need not be a frame index.
  auto* control = dynamic_cast<TControl*>(sender);
  if (!control || !(dynamic_cast<TImage*>(sender) || dynamic_cast<TPanel*>(sender) || dynamic_cast<TShape*>(sender)))
    return -1;
  const intptr_t i = control->Tag();
  // Callers use the result on FSelectionShapes without a further test, so it must lie within the
  // cells as well as the frames.
  const bool hasCell = i >= 0 && i < form.FrameCount() && i < static_cast<intptr_t>(form.FSelectionShapes.size());
  return hasCell ? static_cast<int>(i) : -1;
}

} // namespace

// Adds the cell for frame n, counted from 1, at the end of the column. The frame's thumbnail must
// already be the last in FThumbnails, because that is the one drawn.
void TAVIForm::AddFramePanel(int n, int delay)
{
  // A whole-number scale: 96 pixels per inch gives 1, 144 still gives 1, and 192 gives 2.
  const int u = PixelsPerInch() / 96;
  const int index = n - 1;
  auto* cell = new TPanel(ScrollBox2);
  // Each cell hangs below the one before: with u at 1 and cells 100 high, the tops are 4, 108 and
  // 212.
  const int top = FCellPanels.empty() ? 4 : FCellPanels.back()->Top() + FCellPanels.back()->Height() + 4 * u;
  cell->SetBounds(2 * u, top, FCellWidth, FCellHeight);

  auto* delayStrip =
      CellControl(CellStrip(cell, alBottom, FCellLabelHeight, u, Txt("FrameDelayText").arg(delay)), index, *this);
  auto* settingsIcon =
      CellControl(CellIcon(delayStrip, 6 * u, u, ImageList1, tgFrameSettings, ActionDelay->Hint()), index, *this);
  settingsIcon->OnClick = [this](TObject* Sender) { FrameSettingsIconClick(Sender); };
  // 22 units are the icon's 16 plus a margin of 6, the same margin as the left icon has.
  auto* optimizeIcon = CellControl(
      CellIcon(delayStrip, delayStrip->Width() - 22 * u, u, ImageList1, tgFrameOptimize, ActionColor->Hint()), index,
      *this);
  // The icon keeps the OnMouseUp that CellControl gave it; OnClick is the additional step that
  // opens the dialog.
  optimizeIcon->OnClick = [this](TObject* Sender) { FrameOptimizeIconClick(Sender); };

  auto* captionStrip =
      CellControl(CellStrip(cell, alTop, FCellCaptionHeight, u, Txt("FrameCellCaption").arg(n)), index, *this);

  auto* area = new TPanel(cell);
  area->SetAlign(alClient);
  area->SetBevelOuter(bvLowered);

  auto* image = CellControl(new TImage(area), index, *this);
  image->SetAlign(alClient);
  image->SetName(QStringLiteral("im%1").arg(index));
  if (!FThumbnails.empty())
    image->Canvas()->Draw(0, 0, FThumbnails.back().get());

  // The selection's outline lies on the picture it marks.
  auto* outline = CellControl(new TShape(area), index, *this);
  outline->SetName(QStringLiteral("sh%1").arg(index));
  outline->SetBounds(u, u, image->Width(), image->Height());
  outline->Pen()->SetColor(clRed);
  outline->Pen()->SetStyle(psDot);
  // A clear brush leaves the thumbnail visible inside the outline.
  outline->Brush()->SetStyle(bsClear);
  // FramePanelMouseUp takes a visible outline to mean that the frame is selected, so a new cell
  // must start with it hidden.
  outline->Hide();

  // The five columns grow together, after all controls are made, so that one index names the same
  // cell in each.
  FSelectionShapes.push_back(outline);
  FCellPanels.push_back(cell);
  FDelayPanels.push_back(delayStrip);
  FCaptionPanels.push_back(captionStrip);
  FThumbImages.push_back(image);
}

namespace {

// The thumbnails and cells of the first n frames, with a progress bar in
// the status bar for more than ten.
void BuildCells(TAVIForm& form, int n)
{
  // The smart pointer removes the bar on every way out of the loop, a break or an exception
  // included.
  std::unique_ptr<TProgressBar> progress;
  if (n > 10) {
    progress = std::make_unique<TProgressBar>(form.StatusBar1);
    progress->SetBounds(0, 0, form.StatusBar1->Panels()->Items(0)->Width(), form.StatusBar1->Height());
    progress->SetSmooth(true);
    progress->SetColor(clWhite);
    progress->SetBarColor(static_cast<TColor>(0xFF0000));
    progress->SetMin(0);
    progress->SetMax(n);
    progress->SetStep(1);
    progress->Show();
  }
  // Pending messages are handled between cells; should they end this view
  // or remove frames meanwhile, building stops.
  for (int i = 0; i < n; ++i) {
    Application->ProcessMessages();
    if (!form.FPanelsView || i >= form.FrameCount())
      break;
    TBitmap picture;
    // Converting a copy leaves the source picture in its own pixel format.
    picture.Assign(*form.FSourceBitmaps[i]->Picture());
    picture.SetPixelFormat(pf24bit);
    // The thumbnail has to be stored before AddFramePanel, which draws the last one.
    form.FThumbnails.push_back(form.MakeThumbnail(&picture, form.FThumbWidth, form.FThumbHeight));
    form.AddFramePanel(i + 1, form.FDelays[i]);
    if (progress)
      progress->StepIt();
  }
}

} // namespace

void TAVIForm::CheckViewAction(TAction* checkedAction)
{
  // Exactly the given action ends up checked, and the other four lose their mark.
  for (TAction* action : {ActionPanels, ActionIcons, ActionSmallicon, ActionList, ActionReport})
    action->SetChecked(action == checkedAction);
}

void TAVIForm::ActionPanelsExecute(TObject*)
{
  if (FPanelsView)
    return;
  // Set before the cells are built, as BuildCells stops as soon as it finds this false.
  FPanelsView = true;
  // Cells exist only in this view; none should be left, but the columns
  // must start in step with the frames.
  FreeCells();
  const int n = FrameCount();
  ScrollBox2->SetEnabled(true);
  ScrollBox2->SetColor(clWhite);
  ScrollBox2->VertScrollBar()->SetPosition(0);
  Screen->SetCursor(crHourGlass);
  // The view is made usable however the cells came out.
  auto finish = [this, n] {
    // Three cells 100 high give 104 * 3 + 4 = 316, the gaps above and below included.
    ScrollBox2->VertScrollBar()->SetRange((FCellHeight + 4) * n + 4);
    ScrollBox2->SetPopupMenu(PopupMenu5);
    ListView1->Items()->SetCount(0);
    ListView1->Hide();
    ScrollBox2->Show();
    if (!FSelection.empty() && n > 0) {
      const int c = FSelection.front();
      // Several selected rows shrink to the current frame, since only its outline is shown.
      FSelection = {c};
      ShowFrame(c);
      if (c >= 0 && c < static_cast<int>(FSelectionShapes.size()))
        FSelectionShapes[c]->Show();
      ScrollBox2->VertScrollBar()->SetPosition(c * (FCellHeight + 4) + 4);
      ScrollBox2->VertScrollBar()->SetIncrement(FCellHeight + 4);
      PaintBox1->Refresh();
    }
    Screen->SetCursor(crDefault);
  };
  try {
    BuildCells(*this, n);
  } catch (...) {
    // After a failure the view is still shown with the cells made so far, but the exception goes
    // on and the two lines after the normal finish are skipped.
    finish();
    throw;
  }
  finish();
  ActionSaveProject->SetEnabled(true);
  CheckViewAction(ActionPanels);
}

// A plain click makes the frame the only selected one. With Shift or Ctrl it adds the frame or
// takes it out; Shift does not select a range. A right click keeps the selection when the frame is
// already in it, and otherwise selects that frame alone.
void TAVIForm::FramePanelMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift)
{
  if (FPlaying || FPaused)
    return;
  const int i = CellIndexOf(Sender, *this);
  if (i < 0)
    return;
  const int count = FrameCount();
  // This hides the clicked frame's own outline too, so a plain click on a selected frame goes
  // through the branch below and selects it again.
  if (!Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && Button != mbRight)
    ClearSelection();
  if (!FSelectionShapes[i]->Visible()) {
    if (Button == mbRight)
      ClearSelection();
    // The first selected frame is the current one, so frames added later leave the preview alone.
    if (FSelection.empty())
      ShowFrame(i);
    FSelectionShapes[i]->Show();
    FSelection.push_back(i);
    const bool one = FSelection.size() == 1;
    ActionUp->SetEnabled(one && i > 0);
    ActionDown->SetEnabled(one && i < count - 1);
    UpdateActions(true);
    return;
  }
  if (Button != mbRight) {
    FSelectionShapes[i]->Hide();
    // The others keep their order: when 2 leaves {2, 5, 7}, 5 becomes the current frame.
    FSelection.erase(std::remove(FSelection.begin(), FSelection.end(), i), FSelection.end());
  }
  if (FSelection.empty()) {
    UpdateActions(false);
    ActionUp->SetEnabled(false);
    ActionDown->SetEnabled(false);
    return;
  }
  const int current = FSelection.front();
  ShowFrame(current);
  const bool one = FSelection.size() == 1;
  ActionUp->SetEnabled(one && current > 0);
  ActionDown->SetEnabled(one && current < count - 1);
  PaintBox1->Repaint();
}

void TAVIForm::ScrollBox2MouseUp(TObject*, TMouseButton Button)
{
  if (Button == mbLeft && !FPlaying && !FPaused)
    ClearSelection();
}

namespace {

// What both cell icons do before their dialog: their frame becomes the only
// selected one. False when the click is to be ignored.
bool SelectIconFrame(TAVIForm& form, TObject* sender)
{
  if (form.FPlaying || form.FPaused || !dynamic_cast<TImage*>(sender))
    return false;
  const int i = CellIndexOf(sender, form);
  if (i < 0)
    return false;
  // ClearSelection is not used here, because it would also switch the frame actions off.
  while (!form.FSelection.empty()) {
    const int d = form.FSelection.back();
    if (d >= 0 && d < static_cast<int>(form.FSelectionShapes.size()))
      form.FSelectionShapes[d]->Hide();
    form.FSelection.pop_back();
  }
  form.FSelectionShapes[i]->Show();
  form.FSelection.push_back(i);
  return true;
}

void ShowIconFrame(TAVIForm& form)
{
  // Needed even when the dialog was cancelled: the icon's frame has become the current one, but
  // the preview may still show another.
  if (!form.FSelection.empty())
    form.ShowFrame(form.FSelection.front());
  form.PaintBox1->Repaint();
}

} // namespace

void TAVIForm::FrameSettingsIconClick(TObject* Sender)
{
  if (!SelectIconFrame(*this, Sender))
    return;
  ApplyFrameSettings();
  ShowIconFrame(*this);
}

void TAVIForm::FrameOptimizeIconClick(TObject* Sender)
{
  // An AVI project has no GIF options.
  if (FOutputType == 0 || !SelectIconFrame(*this, Sender))
    return;
  EditFrameGifOptions();
  ShowIconFrame(*this);
}

void TAVIForm::CheckPanelsFrameLimit(int count)
{
  // A count equal to the limit still fits: with a limit of 500, 501 is the first that leads to the
  // message and the report list.
  if (count <= FMaxPanelFrames)
    return;
  ShowMessage(Txt("PanelsFrameLimit").arg(FMaxPanelFrames));
  ActionReportExecute(nullptr);
}
