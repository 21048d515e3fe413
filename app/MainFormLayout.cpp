// The main window's panels, tool bars and status bar.
#include "app/AVIForm.h"

#include "app/ToolGlyphs.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/Texts.h"
#include "platform/ui/ToolBars.h"

namespace {

// With rows at 2 and 28, a bar of 22 ends at 24 and leaves 4 pixels free before the second row.
constexpr int kToolBarHeight = 22;

// Where each band sits in the control bar as designed: two rows, 26 pixels
// apart, with room for every band's grabber.
struct BandPlace {
  // Named through the class, so one table serves both CreateToolBars, which uses the whole place,
  // and ArrangeToolBars, which takes only the width.
  TToolBar* TAVIForm::*Bar;
  int Left;
  int Top;
  int Width;  // the fixed width ArrangeToolBars gives it
};

// Within a row each band starts 11 pixels after the end of the one before: ToolBarWizard ends at
// 11 + 58 = 69 and ToolBarFile starts at 80. A changed width therefore moves every band to its
// right, and in the first row PanelBanner too.
const BandPlace kBands[] = {
    {&TAVIForm::ToolBarWizard, 11, 2, 58},
    {&TAVIForm::ToolBarFile, 80, 2, 140},
    {&TAVIForm::ToolBarCreate, 231, 2, 58},
    {&TAVIForm::ToolBarPlay, 300, 2, 92},
    {&TAVIForm::ToolBarFrame, 403, 2, 58},
    {&TAVIForm::ToolBarTools, 472, 2, 122},
    {&TAVIForm::ToolBarEdit, 11, 28, 326},
    {&TAVIForm::ToolBarView, 348, 28, 48},
    {&TAVIForm::ToolBarEffect, 407, 28, 334},
};

// For commands in the action list. Nothing but the action is set here, so the look and state of
// the button are left to it.
TToolButton* AddButton(TToolBar* bar, TAction* action)
{
  auto* button = new TToolButton(bar);
  button->SetAction(action);
  return button;
}

// For commands without an action. No action governs such a button, so whoever makes it must also
// enable and disable it.
TToolButton* AddButton(TToolBar* bar, TToolGlyph glyph, const QString& hint)
{
  auto* button = new TToolButton(bar);
  button->SetImageIndex(glyph);
  button->SetHint(hint);
  return button;
}

// Takes no position: a separator belongs between the buttons made before and after it, so the
// order of the calls in CreateToolButtons matters.
TToolButton* AddSeparator(TToolBar* bar)
{
  auto* button = new TToolButton(bar);
  button->SetStyle(tbsSeparator);
  return button;
}

} // namespace

// Builds the window's frame with empty tool bars. CreateActions and then CreateToolButtons come
// after it, since the actions need the image list and the buttons need both the bars and the
// actions.
void TAVIForm::CreateLayout()
{
  // Made and filled first because CreateToolBars, called further down, gives this list to every
  // bar.
  ImageList1 = new TImageList(this, 16, 16);
  MakeToolGlyphs(*ImageList1);

  // Aligned controls take their places in the order they are made: the
  // control bar at the top, then from the bottom up the status bar, the log
  // panel and its splitter; the client panel takes the rest.
  ControlBar1 = new TControlBar(this);
  ControlBar1->SetName(QStringLiteral("ControlBar1"));
  ControlBar1->SetAlign(alTop);
  ControlBar1->SetAutoSize(true);
  CreateToolBars();

  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName(QStringLiteral("StatusBar1"));
  // The number of widths is also the number of panels: the loop adds one for each.
  const int panelWidths[] = {200, 40, 150, 140, 120};
  for (int width : panelWidths)
    StatusBar1->Panels()->Add()->SetWidth(width);
  // Items counts from 0, so this centres the 40-pixel panel, the second one.
  StatusBar1->Panels()->Items(1)->SetAlignment(taCenter);

  PanelBottom = new TPanel(this);
  PanelBottom->SetName(QStringLiteral("PanelBottom"));
  PanelBottom->SetAlign(alBottom);
  PanelBottom->SetHeight(50);
  // Splitter1 can drag the log from its starting height of 50 up to 200 at most, so it cannot
  // crowd out the client panel.
  PanelBottom->Constraints()->SetMaxHeight(200);
  PanelBottom->SetBevelOuter(bvNone);
  Memo1 = new TMemo(PanelBottom);
  Memo1->SetName(QStringLiteral("Memo1"));
  Memo1->SetAlign(alClient);
  Memo1->SetReadOnly(true);
  Memo1->SetScrollBars(ssBoth);
  // The log and its splitter both start hidden and belong together: showing one without the other
  // leaves either a log that cannot be resized or a splitter with nothing to size.
  PanelBottom->Hide();
  Splitter1 = new TSplitter(this);
  Splitter1->SetName(QStringLiteral("Splitter1"));
  Splitter1->SetAlign(alBottom);
  Splitter1->SetHeight(3);
  Splitter1->Hide();

  PanelClient = new TPanel(this);
  PanelClient->SetName(QStringLiteral("PanelClient"));
  PanelClient->SetAlign(alClient);
  PanelClient->SetBevelOuter(bvNone);

  PanelLeft = new TPanel(PanelClient);
  PanelLeft->SetName(QStringLiteral("PanelLeft"));
  PanelLeft->SetAlign(alLeft);
  PanelLeft->SetWidth(202);
  PanelLeft->SetBevelOuter(bvNone);
  ScrollBox2 = new TScrollBox(PanelLeft);
  ScrollBox2->SetName(QStringLiteral("ScrollBox2"));
  ScrollBox2->SetAlign(alLeft);
  // Disabled, so the strip beside the list takes no mouse or keyboard input of its own.
  ScrollBox2->SetEnabled(false);
  ListView1 = new TListView(PanelLeft);
  ListView1->SetName(QStringLiteral("ListView1"));
  ListView1->SetAlign(alClient);
  // The report style's columns as designed; the user's widths of columns 1
  // to 4 come back from the registry.
  struct ColumnDesign {
    const char* Caption;
    int Width, MinWidth, MaxWidth;
    TAlignment Alignment;
  };
  // The first column has 20 as width, minimum and maximum, which fixes its size. Together the
  // widths come to 20 + 30 + 120 + 45 + 70 = 285, more than the 202 pixels PanelLeft starts with.
  const ColumnDesign columns[] = {{"", 20, 20, 20, taLeftJustify},
                                  {"№", 30, 10, 100, taLeftJustify},
                                  {"Name", 120, 50, 400, taLeftJustify},
                                  {"Frame", 45, 20, 150, taCenter},
                                  {"Time(msec)", 70, 20, 150, taCenter}};
  for (const ColumnDesign& design : columns) {
    TListColumn* column = ListView1->Columns()->Add();
    // The captions need UTF-8 because "№" does not exist in Latin-1, which the control names
    // elsewhere are read as.
    column->SetCaption(QString::fromUtf8(design.Caption));
    // The limits go in before the width, so the width is set when the column already has its own
    // range: 120 within 50 to 400 for "Name".
    column->SetMinWidth(design.MinWidth);
    column->SetMaxWidth(design.MaxWidth);
    column->SetWidth(design.Width);
    column->SetAlignment(design.Alignment);
  }

  // Made after PanelLeft so that it docks at that panel's right edge; made earlier it would take
  // the left edge of the client panel.
  Splitter2 = new TSplitter(PanelClient);
  Splitter2->SetName(QStringLiteral("Splitter2"));
  Splitter2->SetAlign(alLeft);
  Splitter2->SetWidth(3);

  ScrollBox1 = new TScrollBox(PanelClient);
  ScrollBox1->SetName(QStringLiteral("ScrollBox1"));
  ScrollBox1->SetAlign(alClient);
  // Has no alignment, unlike its neighbours, so its size is independent of ScrollBox1 and it can
  // grow beyond the visible part and be scrolled. PaintBox1 inside follows its size.
  PanelImage = new TPanel(ScrollBox1);
  PanelImage->SetName(QStringLiteral("PanelImage"));
  PanelImage->SetBevelOuter(bvLowered);
  PaintBox1 = new TPaintBox(PanelImage);
  PaintBox1->SetName(QStringLiteral("PaintBox1"));
  PaintBox1->SetAlign(alClient);
}

void TAVIForm::CreateToolBars()
{
  // The bars and names are paired by index, so both lists must keep the same order. A new bar also
  // needs a row in kBands, and a place in the list at the end if it is to start hidden.
  TToolBar** bars[] = {&ToolBarWizard, &ToolBarFile, &ToolBarCreate, &ToolBarPlay, &ToolBarFrame,
                       &ToolBarTools, &ToolBarEdit, &ToolBarView, &ToolBarEffect};
  const char* names[] = {"ToolBarWizard", "ToolBarFile", "ToolBarCreate", "ToolBarPlay", "ToolBarFrame",
                         "ToolBarTools", "ToolBarEdit", "ToolBarView", "ToolBarEffect"};
  for (size_t i = 0; i < std::size(bars); ++i) {
    *bars[i] = new TToolBar(ControlBar1);
    (*bars[i])->SetName(QString::fromLatin1(names[i]));
    (*bars[i])->SetImages(ImageList1);
  }
  // Runs once all bars exist, since it reaches them through the form's fields.
  for (const BandPlace& band : kBands)
    (this->*band.Bar)->SetBounds(band.Left, band.Top, band.Width, kToolBarHeight);

  PanelBanner = new TPanel(ControlBar1);
  PanelBanner->SetName(QStringLiteral("PanelBanner"));
  // Continues the first row: ToolBarTools ends at 472 + 122 = 594, and the usual gap of 11 gives
  // 605.
  PanelBanner->SetBounds(605, 2, 150, kToolBarHeight);
  PanelBanner->SetBevelOuter(bvLowered);
  // The picture covers the panel; its caption, the site address, would show
  // in pieces around it.
  PanelBanner->SetShowCaption(false);
  PanelBanner->SetCursor(crHandPoint);
  Image1 = new TImage(PanelBanner);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetAlign(alClient);
  Image1->SetCenter(true);
  // Set on the image as well as on the panel, because the image fills the panel and the bevel
  // around it remains the panel's own.
  Image1->SetCursor(crHandPoint);

  // Until the first project exists only the file and wizard bars show.
  for (TToolBar* bar : {ToolBarCreate, ToolBarPlay, ToolBarFrame, ToolBarTools, ToolBarEdit, ToolBarView, ToolBarEffect})
    bar->Hide();
  PanelBanner->Hide();
}

// Needs the actions and the popup menus to be in their fields already: the fields are read here,
// and a menu assigned later would not reach its button.
void TAVIForm::CreateToolButtons()
{
  ToolButWizard = AddButton(ToolBarWizard, ActionWizard);

  ToolButNew = AddButton(ToolBarFile, tgNew, Txt("MainNewProject"));
  ToolButOpen = AddButton(ToolBarFile, tgOpen, Txt("MainOpenProject"));
  ToolButProjectOptions = AddButton(ToolBarFile, tgProjectOptions, Txt("MainProjectOptions"));
  // This button has no action, so it is disabled by hand; the two save buttons after it have
  // actions that CreateActions disabled. New and Open stay usable, as they are what brings a
  // project.
  ToolButProjectOptions->SetEnabled(false);
  ToolButSaveProject = AddButton(ToolBarFile, ActionSaveProject);
  ToolButSaveAs = AddButton(ToolBarFile, ActionSaveAs);

  ToolButRizaviRez = AddButton(ToolBarCreate, ActionCreate);

  ToolButRun = AddButton(ToolBarPlay, tgRun, Txt("MainHintRun"));
  ToolButRun->SetStyle(tbsDropDown);
  ToolButRun->SetDropdownMenu(PopupMenu3);
  ToolButPause = AddButton(ToolBarPlay, tgPause, Txt("MainPause"));
  ToolButStop = AddButton(ToolBarPlay, tgStop, Txt("MainStop"));
  for (TToolButton* b : {ToolButRun, ToolButPause, ToolButStop})
    b->SetEnabled(false);

  ToolButSave = AddButton(ToolBarFrame, ActionSaveFrame);
  ToolButCopy = AddButton(ToolBarFrame, ActionCopy);

  ToolButEditor = AddButton(ToolBarTools, ActionEditor);
  // This button and the converter's have no action and are left enabled, in line with the tools
  // that work without a project.
  ToolButton14 = AddButton(ToolBarTools, tgCapture, Txt("MainHintCapture"));
  ToolButAvi = AddButton(ToolBarTools, tgAviConverter, Txt("MainAviConverter"));
  ToolButMorphing1 = AddButton(ToolBarTools, ActionMorphing1);
  ToolButMorphing2 = AddButton(ToolBarTools, ActionMorphing2);

  ToolButAdd = AddButton(ToolBarEdit, ActionAdd);
  ToolButAdd->SetStyle(tbsDropDown);
  ToolButAdd->SetDropdownMenu(PopupMenuAdd);
  ToolButInsert = AddButton(ToolBarEdit, ActionInsert);
  ToolButDelete = AddButton(ToolBarEdit, ActionDelete);
  AddSeparator(ToolBarEdit);
  ButRefresh = AddButton(ToolBarEdit, ActionRefresh);
  AddSeparator(ToolBarEdit);
  ToolButUp = AddButton(ToolBarEdit, ActionUp);
  ToolButDown = AddButton(ToolBarEdit, ActionDown);
  AddSeparator(ToolBarEdit);
  ToolButDelay = AddButton(ToolBarEdit, ActionDelay);
  ToolButColor = AddButton(ToolBarEdit, ActionColor);
  ToolButSelAll = AddButton(ToolBarEdit, ActionSelAll);
  AddSeparator(ToolBarEdit);
  ToolButInsertSound = AddButton(ToolBarEdit, ActionInsertWav);
  ToolButProperties = AddButton(ToolBarEdit, ActionProperties);

  ToolButView = AddButton(ToolBarView, tgView, Txt("MainHintView"));
  ToolButView->SetStyle(tbsDropDown);
  ToolButView->SetDropdownMenu(PopupMenuView);

  ToolButClone = AddButton(ToolBarEffect, ActionClone);
  ToolButEmpty = AddButton(ToolBarEffect, ActionEmpty);
  ToolButAlpha = AddButton(ToolBarEffect, tgAlpha, Txt("MainHintAlpha"));
  ToolButText = AddButton(ToolBarEffect, tgText, Txt("MainHintText"));
  ToolButText->SetStyle(tbsDropDown);
  ToolButText->SetDropdownMenu(PopupMenu7);
  AddSeparator(ToolBarEffect);
  ToolButArtistic = AddButton(ToolBarEffect, tgArtistic, Txt("MainArtistic"));
  // The four effect menus get only their menu here; the loop below turns the buttons into
  // drop-downs in one go.
  ToolButArtistic->SetDropdownMenu(PopupMenuArtistic);
  ToolButDistort = AddButton(ToolBarEffect, tgDistort, Txt("MainDistort"));
  ToolButDistort->SetDropdownMenu(PopupMenuDistort);
  ToolButStylize = AddButton(ToolBarEffect, tgStylize, Txt("MainStylize"));
  ToolButStylize->SetDropdownMenu(PopupMenuStylize);
  ToolButMode = AddButton(ToolBarEffect, tgMode, Txt("MainMode"));
  ToolButMode->SetDropdownMenu(PopupMenuMode);
  for (TToolButton* b : {ToolButArtistic, ToolButDistort, ToolButStylize, ToolButMode})
    b->SetStyle(tbsDropDown);
  AddSeparator(ToolBarEffect);
  ToolButFlip = AddButton(ToolBarEffect, tgFlip, Txt("MainHintFlip"));
  ToolButFlip->SetStyle(tbsDropDown);
  ToolButFlip->SetDropdownMenu(PopupMenu1);
  // These follow the selection once a project is open.
  for (TToolButton* b : {ToolButAlpha, ToolButText, ToolButArtistic, ToolButDistort, ToolButStylize, ToolButMode, ToolButFlip})
    b->SetEnabled(false);
}

// Gives every bar its fixed width and height again but keeps its current place: a ToolBarEdit
// moved to 50, 2 stays there and becomes 326 wide. Only CreateToolBars applies the designed Left
// and Top.
void TAVIForm::ArrangeToolBars()
{
  // The banner goes first: bars given their widths while it still shows
  // would give way to it, pushed right past where it was, and keep that
  // place once it is gone (a bar dropped beside it too).
  PanelBanner->Hide();
  for (const BandPlace& band : kBands) {
    TToolBar* bar = this->*band.Bar;
    bar->SetBounds(bar->Left(), bar->Top(), band.Width, kToolBarHeight);
  }
  // The bars have changed size inside the control bar, so it is redrawn as a whole.
  ControlBar1->Repaint();
  StatusBar1->Repaint();
}
