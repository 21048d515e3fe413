/*
 * Checks the main window as it stands right after it is built: size limits, status bar, tool bars,
 * side panels and which commands are enabled. The tests get their form from the fixture's Make()
 * and read its controls directly. Two of them disturb the form first, one by asking for a size
 * below the minimum and one by spoiling the tool bars before ArrangeToolBars(), so that the values
 * found afterwards must come from the form's own rules.
 */
#include "tests/app/MainFormTestSupport.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"

#include <set>

TEST_F(MainFormTest, WindowHasItsDesignedSizeAndMinimum)
{
  TAVIForm& form = Make();
  EXPECT_EQ(form.Width(), 881);
  EXPECT_EQ(form.Height(), 542);
  EXPECT_EQ(form.Constraints()->MinWidth(), 800);
  EXPECT_EQ(form.Constraints()->MinHeight(), 250);
  // Both sizes asked for lie below the minimum, 300 against 800 and 100 against 250, so width and
  // height must each be raised.
  form.SetBounds(0, 0, 300, 100);
  EXPECT_EQ(form.Width(), 800);
  EXPECT_EQ(form.Height(), 250);
}

TEST_F(MainFormTest, StatusBarHasFivePanels)
{
  TAVIForm& form = Make();
  TStatusPanels* panels = form.StatusBar1->Panels();
  // ASSERT rather than EXPECT, because the loop below reads five panels by index and must not run
  // on a shorter list.
  ASSERT_EQ(panels->Count(), 5);
  const int widths[] = {200, 40, 150, 140, 120};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(panels->Items(i)->Width(), widths[i]) << i;
    EXPECT_EQ(panels->Items(i)->Alignment(), i == 1 ? taCenter : taLeftJustify) << i;
  }
  EXPECT_EQ(form.StatusBar1->Align(), alBottom);
}

TEST_F(MainFormTest, StartsWithOnlyTheFileAndWizardBars)
{
  TAVIForm& form = Make();
  EXPECT_TRUE(form.ToolBarFile->Visible());
  EXPECT_TRUE(form.ToolBarWizard->Visible());
  for (TToolBar* bar : {form.ToolBarCreate, form.ToolBarPlay, form.ToolBarFrame, form.ToolBarTools, form.ToolBarEdit,
                        form.ToolBarView, form.ToolBarEffect})
    EXPECT_FALSE(bar->Visible()) << bar->Name().toStdString();
  EXPECT_FALSE(form.PanelBanner->Visible());
  EXPECT_FALSE(form.PanelBottom->Visible());
  EXPECT_FALSE(form.Splitter1->Visible());
  // The file bar: new, open, project options (disabled), save, save as.
  ASSERT_EQ(form.ToolBarFile->ButtonCount(), 5);
  // EveryToolBarHoldsItsButtons also expects five buttons here without counting separators, so no
  // separator shifts these indexes: index 2 is the third button.
  EXPECT_EQ(form.ToolBarFile->Buttons(0), form.ToolButNew);
  EXPECT_EQ(form.ToolBarFile->Buttons(2), form.ToolButProjectOptions);
  EXPECT_TRUE(form.ToolButNew->Enabled());
  EXPECT_TRUE(form.ToolButOpen->Enabled());
  EXPECT_FALSE(form.ToolButProjectOptions->Enabled());
  // The frame list shows its (disabled) cell box; preview and list view are hidden.
  EXPECT_TRUE(form.ScrollBox2->Visible());
  EXPECT_FALSE(form.ScrollBox2->Enabled());
  EXPECT_FALSE(form.ListView1->Visible());
  EXPECT_FALSE(form.PanelImage->Visible());
  EXPECT_TRUE(form.PanelImage->DoubleBuffered());
  EXPECT_EQ(form.PanelLeft->Width(), 202);
  EXPECT_EQ(form.Splitter2->Width(), 3);
  EXPECT_EQ(form.PanelBottom->Height(), 50);
  EXPECT_EQ(form.PanelBottom->Constraints()->MaxHeight(), 200);
}

TEST_F(MainFormTest, OnlyTheWizardAndToolCommandsAreEnabledAtStart)
{
  TAVIForm& form = Make();
  // The comparison with this set works both ways: a listed action that is disabled fails, and so
  // does an unlisted one that is enabled.
  const std::set<TAction*> enabled = {form.ActionWizard, form.ActionEditor, form.ActionMorphing1,
                                      form.ActionMorphing2};
  int count = 0;
  for (TActionList* list : {form.ActionList1, form.ActionListProperties})
    for (int i = 0; i < list->ActionCount(); ++i, ++count) {
      TAction* action = list->Actions(i);
      EXPECT_EQ(action->Enabled(), enabled.count(action) == 1) << action->Name().toStdString();
    }
  // The count runs on through both lists, so it must reach 90. Without this total, an empty or
  // shortened list would pass the loop unnoticed.
  EXPECT_EQ(count, 31 + 59);

  for (TMenuItem* item : {form.ItemProjectOptions, form.ItemOptionsAdd, form.ItemOptionsAdd2, form.ItemHideBanner,
                          form.ItemFlip, form.ItemArtistic, form.ItemDistort, form.ItemStylize, form.ItemMode,
                          form.ItemRunAVI, form.ItemRunGIF, form.ItemPause, form.ItemStop, form.ItemAlpha})
    EXPECT_FALSE(item->Enabled()) << item->Name().toStdString();
  for (TMenuItem* item : {form.ItemNew, form.ItemOpen, form.ReopenItem, form.ItemWizard, form.ItemEditor,
                          form.ItemCapture, form.ItemAvi, form.ItemMorphing1, form.ItemMorphing2, form.ItemEnvir,
                          form.ItemContent, form.ItemAbout, form.ItemExit})
    EXPECT_TRUE(item->Enabled()) << item->Name().toStdString();
  for (TToolButton* button : {form.ToolButRun, form.ToolButPause, form.ToolButStop, form.ToolButText,
                              form.ToolButAlpha, form.ToolButArtistic, form.ToolButFlip})
    EXPECT_FALSE(button->Enabled());
}

TEST_F(MainFormTest, ArrangeToolBarsGivesTheFixedWidthsAndHidesTheBanner)
{
  TAVIForm& form = Make();
  const struct {
    TToolBar* Bar;
    int Width;
  } bars[] = {{form.ToolBarWizard, 58}, {form.ToolBarFile, 140}, {form.ToolBarCreate, 58},
              {form.ToolBarPlay, 92},   {form.ToolBarFrame, 58},  {form.ToolBarTools, 122},
              {form.ToolBarEdit, 326},  {form.ToolBarView, 48},   {form.ToolBarEffect, 334}};
  for (const auto& b : bars) {
    b.Bar->Show();
    // The width of 10 and height of 40 match none of the expected values, so the sizes checked
    // below must be the work of ArrangeToolBars().
    b.Bar->SetBounds(b.Bar->Left(), b.Bar->Top(), 10, 40);
  }
  form.PanelBanner->Show();
  // Read just before the call, to show that arranging leaves the file bar's Left and the edit
  // bar's Top where they were.
  const int fileLeft = form.ToolBarFile->Left();
  const int editTop = form.ToolBarEdit->Top();

  form.ArrangeToolBars();

  for (const auto& b : bars) {
    EXPECT_EQ(b.Bar->Width(), b.Width) << b.Bar->Name().toStdString();
    EXPECT_EQ(b.Bar->Height(), 22) << b.Bar->Name().toStdString();
  }
  EXPECT_EQ(form.ToolBarFile->Left(), fileLeft);
  EXPECT_EQ(form.ToolBarEdit->Top(), editTop);
  EXPECT_FALSE(form.PanelBanner->Visible());
  // Two rows of bands, none covering another's grabber.
  for (const auto& a : bars) {
    for (const auto& b : bars) {
      if (a.Bar != b.Bar && a.Bar->Top() == b.Bar->Top() && a.Bar->Left() < b.Bar->Left()) {
        // For two bars in one row, the right edge of the left one plus a grabber's width must not
        // pass the other's Left. A file bar at 10, for instance, ends at 150, so the next bar
        // starts at 150 plus GrabberWidth or later.
        EXPECT_LE(a.Bar->Left() + a.Bar->Width() + TControlBar::GrabberWidth, b.Bar->Left())
            << a.Bar->Name().toStdString() << " / " << b.Bar->Name().toStdString();
      }
    }
  }
}

TEST_F(MainFormTest, EveryToolBarHoldsItsButtons)
{
  TAVIForm& form = Make();
  // Buttons (separators not counted) as the bars are designed.
  const struct {
    TToolBar* Bar;
    int Buttons;
  } bars[] = {{form.ToolBarWizard, 1}, {form.ToolBarFile, 5}, {form.ToolBarCreate, 1},
              {form.ToolBarPlay, 3},   {form.ToolBarFrame, 2}, {form.ToolBarTools, 5},
              {form.ToolBarEdit, 11},  {form.ToolBarView, 1},  {form.ToolBarEffect, 9}};
  for (const auto& b : bars) {
    int buttons = 0;
    int right = 0;
    for (int i = 0; i < b.Bar->ButtonCount(); ++i) {
      TToolButton* button = b.Bar->Buttons(i);
      if (button->Style() != tbsSeparator)
        ++buttons;
      // Separators count here, though not as buttons, since they take up room too. Keeping the
      // largest right edge makes the order of the buttons irrelevant.
      right = std::max(right, button->Left() + button->Width());
    }
    EXPECT_EQ(buttons, b.Buttons) << b.Bar->Name().toStdString();
    // They fit into the bar's fixed width.
    EXPECT_LE(right, b.Bar->Width()) << b.Bar->Name().toStdString();
  }
  EXPECT_EQ(form.ToolButRizaviRez->Action(), form.ActionCreate);
  EXPECT_EQ(form.ToolButWizard->Action(), form.ActionWizard);
  EXPECT_EQ(form.ToolButMorphing2->Action(), form.ActionMorphing2);
}
