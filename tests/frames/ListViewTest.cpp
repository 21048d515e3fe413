// The list view: its columns, the rows it asks for, its four styles,
// selecting a row and switching from the Panels view.
#include "frames/ListFrameNames.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QAbstractItemView>

namespace {

// Adds to the main form fixture a way to open the list view and to append frames with the row
// count kept up to date.
class ListViewTest : public MainFormTest {
protected:
  // A project shown in the list view in the report style.
  TAVIForm& MakeList()
  {
    TAVIForm& form = Make();
    form.ActionReportExecute(nullptr);
    return form;
  }

  // The list keeps no rows of its own and has to be told their number. The count is set after the
  // frame is appended, so the list never has a row without a frame behind it.
  static void AddFrame(TAVIForm& form, const std::string& path, int subImage, uint16_t delay)
  {
    TFrameRecord frame = TestFrame(path, delay);
    frame.SubImageIndex = subImage;
    form.AppendFrame(std::move(frame));
    form.ListView1->Items()->SetCount(form.FrameCount());
  }
};

} // namespace

TEST_F(ListViewTest, DesignedAsAVirtualReportList)
{
  TAVIForm& form = Make();
  TListView* list = form.ListView1;
  // OwnerData makes the list virtual: it holds only a count and asks for a row's contents through
  // OnData when it needs them.
  EXPECT_TRUE(list->OwnerData());
  EXPECT_FALSE(list->MultiSelect());
  EXPECT_TRUE(list->RowSelect());
  EXPECT_TRUE(list->GridLines());
  EXPECT_FALSE(list->HideSelection());
  EXPECT_FALSE(list->ColumnClick());
  EXPECT_EQ(list->PopupMenu(), form.PopupMenu5);
  EXPECT_EQ(list->ViewStyle(), vsReport);
  EXPECT_EQ(list->LargeImages()->Width(), 32);
  EXPECT_EQ(list->SmallImages()->Width(), 16);
  // State images and small images must be the same object, not merely lists of equal size.
  EXPECT_EQ(list->StateImages(), list->SmallImages());
  QStringList captions;
  std::vector<int> widths;
  for (int c = 0; c < list->Columns()->Count(); ++c) {
    captions << list->Columns()->Items(c)->Caption();
    widths.push_back(list->Columns()->Items(c)->Width());
  }
  EXPECT_EQ(captions, QStringList({"", "№", "Name", "Frame", "Time(msec)"}));
  EXPECT_EQ(widths, (std::vector<int>{20, 30, 120, 45, 70}));
}

TEST(ListFrameNamesTest, NameModesAndCaption)
{
  EXPECT_EQ(ListFrameName("/a/b.gif", 0), "/a/b.gif");
  // Modes 0 and 1 keep the full path; 2 and, as mode 7 shows, a larger number cut it down to the
  // file name.
  EXPECT_EQ(ListFrameName("/a/b.gif", 1), "/a/b.gif");
  EXPECT_EQ(ListFrameName("/a/b.gif", 2), "b.gif");
  EXPECT_EQ(ListFrameName("/a/b.gif", 7), "b.gif");
  // The index counts from zero and the caption from one, so index 2 is shown as 3. The delay
  // follows in brackets.
  EXPECT_EQ(ListFrameCaption(2, "clip.gif", 100), "3 clip.gif(100)");
}

TEST_F(ListViewTest, RowsInEveryStyle)
{
  TAVIForm& form = MakeList();
  AddFrame(form, "/a/b.gif", 3, 70);
  AddFrame(form, "/x/one.png", 0, 40);
  AddFrame(form, "/x/clip.gif", 5, 100);
  form.FListNameMode = 2;
  TListItem* row = form.ListView1->Items()->Item(0);
  // The first column has no heading and carries just the state image, so the caption is empty. The
  // number, name, sub-image and delay fill the four remaining columns as sub-items.
  EXPECT_EQ(row->Caption(), "");
  QStringList columns;
  for (int k = 0; k < row->SubItems()->Count(); ++k)
    columns << row->SubItems()->Strings(k);
  EXPECT_EQ(columns, QStringList({"1", "b.gif", "3", "70"}));
  EXPECT_EQ(row->StateIndex(), 0);
  // In the report style the picture comes from the state index and the image index is unset. The
  // other styles, checked below, have it the other way round.
  EXPECT_EQ(row->ImageIndex(), -1);

  struct Case {
    void (TAVIForm::*Command)(TObject*);
    TViewStyle Style;
  };
  for (const Case& c :
       {Case{&TAVIForm::ActionIconsExecute, vsIcon}, Case{&TAVIForm::ActionSmalliconExecute, vsSmallIcon},
        Case{&TAVIForm::ActionListExecute, vsList}}) {
    (form.*c.Command)(nullptr);
    EXPECT_EQ(form.ListView1->ViewStyle(), c.Style);
    // Has to be set in each round, because the round before ended with mode 0.
    form.FListNameMode = 2;
    // The item is fetched again after the style change, so that its contents are those of the new
    // style.
    row = form.ListView1->Items()->Item(2);
    EXPECT_EQ(row->Caption(), "3 clip.gif(100)");
    EXPECT_EQ(row->ImageIndex(), 0);
    EXPECT_EQ(row->StateIndex(), -1);
    EXPECT_EQ(row->SubItems()->Count(), 0);
    form.FListNameMode = 0;
    // Mode 0 must show at once in a newly fetched item: the same list now gives the full path.
    EXPECT_EQ(form.ListView1->Items()->Item(0)->Caption(), "1 /a/b.gif(70)");
  }
}

TEST_F(ListViewTest, StyleCommandsCheckTheirActionAndMarkTheProject)
{
  TAVIForm& form = MakeList();
  struct Case {
    void (TAVIForm::*Command)(TObject*);
    TAction* TAVIForm::*Checked;
  };
  // The report command comes twice in a row: repeating the current style must leave its action
  // checked instead of switching it off.
  const Case cases[] = {{&TAVIForm::ActionIconsExecute, &TAVIForm::ActionIcons},
                        {&TAVIForm::ActionSmalliconExecute, &TAVIForm::ActionSmallicon},
                        {&TAVIForm::ActionListExecute, &TAVIForm::ActionList},
                        {&TAVIForm::ActionReportExecute, &TAVIForm::ActionReport},
                        {&TAVIForm::ActionReportExecute, &TAVIForm::ActionReport}};
  for (const Case& c : cases) {
    // Switched off before each command, so that each one has to mark the project as changed by
    // itself.
    form.ActionSaveProject->SetEnabled(false);
    (form.*c.Command)(nullptr);
    EXPECT_TRUE(form.ActionSaveProject->Enabled());
    for (TAction* action :
         {form.ActionPanels, form.ActionIcons, form.ActionSmallicon, form.ActionList, form.ActionReport})
      EXPECT_EQ(action->Checked(), action == form.*c.Checked) << action->Name().toStdString();
  }
  EXPECT_FALSE(form.FPanelsView);
}

TEST_F(ListViewTest, SelectingARowMakesItTheOnlyCurrentFrame)
{
  TAVIForm& form = MakeList();
  for (int i = 0; i < 3; ++i)
    AddFrame(form, "/f" + std::to_string(i) + ".bmp", 0, 100);
  // A selection of two other frames is set up first, to show that picking a row replaces it and
  // does not add to it.
  form.FSelection = {0, 1};
  form.ListView1->Items()->Item(2)->SetSelected(true);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  // Row 2 is the last of three, so its frame can move up but not down. Row 0 below gives the
  // opposite.
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_FALSE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionDelete->Enabled());
  EXPECT_FALSE(form.FCurrentBitmap->Empty());
  form.ListView1->Items()->Item(0)->SetSelected(true);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
  EXPECT_FALSE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
  // Losing the selection disables the frame commands but keeps FSelection.
  form.ListView1->ClearSelection();
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
  EXPECT_FALSE(form.ActionDelete->Enabled());
  EXPECT_FALSE(form.ActionDown->Enabled());
}

TEST_F(ListViewTest, LeavingThePanelsViewReleasesTheCellsAndMarksTheCurrentRow)
{
  TAVIForm& form = Make();
  // Switched off by hand, so that the frames are appended outside the Panels view and the command
  // below is what builds their cells.
  form.FPanelsView = false;
  for (int i = 0; i < 5; ++i)
    form.AppendFrame(TestFrame("f.bmp"));
  form.ActionPanelsExecute(nullptr);
  ASSERT_TRUE(form.CellsInStep(5));
  // QPointer turns null when the object it watches is destroyed, so this shows that the cell was
  // really deleted and not just dropped from the list.
  QPointer<TPanel> cell = form.FCellPanels[3];
  // With two frames selected the first entry, frame 2, counts as the current one: it gets the
  // focus and the drop mark in the list.
  form.FSelection = {2, 4};
  form.ActionReportExecute(nullptr);
  EXPECT_FALSE(form.FPanelsView);
  EXPECT_TRUE(cell.isNull());
  EXPECT_TRUE(form.CellsInStep(0));
  EXPECT_TRUE(form.ListView1->Visible());
  EXPECT_FALSE(form.ScrollBox2->Visible());
  EXPECT_EQ(form.ListView1->Items()->Count(), 5);
  ASSERT_NE(form.ListView1->ItemFocused(), nullptr);
  EXPECT_EQ(form.ListView1->ItemFocused()->Index(), 2);
  ASSERT_NE(form.ListView1->DropTarget(), nullptr);
  EXPECT_EQ(form.ListView1->DropTarget()->Index(), 2);
  // Switching to the list keeps both selected frames; going back to the panels, below, leaves only
  // the first.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2, 4}));
  // And back: the Panels view empties the list.
  form.ActionPanelsExecute(nullptr);
  EXPECT_EQ(form.ListView1->Items()->Count(), 0);
  EXPECT_TRUE(form.CellsInStep(5));
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
}

TEST_F(ListViewTest, TheMarkOfTheCurrentRowGoesWhenTheUserPicksARow)
{
  TAVIForm& form = Make();
  form.FPanelsView = false;
  for (int i = 0; i < 5; ++i)
    form.AppendFrame(TestFrame("f.bmp"));
  form.ActionPanelsExecute(nullptr);
  form.FSelection = {2};
  // The window has to be shown for the rows to get their places on screen, which the mouse click
  // needs.
  form.Show();
  for (auto command : {&TAVIForm::ActionReportExecute, &TAVIForm::ActionListExecute}) {
    // Each round starts again from the Panels view with frame 2 current, since the click in the
    // previous round selected frame 4 and removed the mark.
    form.ActionPanelsExecute(nullptr);
    form.FSelection = {2};
    (form.*command)(nullptr);
    ASSERT_NE(form.ListView1->DropTarget(), nullptr);
    // The report style is drawn by a view of its own and the list style by the icon view, so the
    // click must go to the one in use.
    QAbstractItemView* view = command == &TAVIForm::ActionReportExecute
                                  ? static_cast<QAbstractItemView*>(form.ListView1->ReportView())
                                  : static_cast<QAbstractItemView*>(form.ListView1->IconView());
    const QRect row = view->visualRect(view->model()->index(4, 0));
    // An empty rectangle would send the click beside the row, and the checks below would fail for
    // the wrong reason.
    ASSERT_TRUE(row.isValid());
    // Qt's item views receive mouse events through their viewport, and visualRect is in viewport
    // coordinates too.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_EQ(form.FSelection, (std::deque<int32_t>{4}));
    EXPECT_EQ(form.ListView1->DropTarget(), nullptr);
    // No row but the picked one has a highlight of its own.
    for (int i = 0; i < 5; ++i)
      EXPECT_FALSE(view->model()->index(i, 0).data(Qt::BackgroundRole).isValid()) << i;
  }
}

// Ten thousand frames: the list asks only for the rows it shows, in every
// style, when it is filled, scrolled and a row is picked.
TEST_F(ListViewTest, TenThousandFramesAskOnlyForVisibleRows)
{
  TAVIForm& form = MakeList();
  constexpr int kFrames = 10000;
  // The frames are 1 by 1 pixel to keep ten thousand of them cheap. They are appended directly,
  // without AddFrame, so the count is set only once, below.
  for (int i = 0; i < kFrames; ++i)
    form.AppendFrame(TestFrame("/frames/f" + std::to_string(i) + ".bmp", 100, 1, 1));
  int asked = 0;
  // The form's own handler is kept and called from the counting one, so the rows are still filled
  // as usual.
  TLVOwnerDataEvent fill = form.ListView1->OnData;
  form.ListView1->OnData = [&](TObject* Sender, TListItem* Item) {
    ++asked;
    fill(Sender, Item);
  };
  form.Show();
  form.ListView1->Items()->SetCount(kFrames);
  struct Case {
    void (TAVIForm::*Command)(TObject*);
    const char* Name;
  };
  for (const Case& c :
       {Case{&TAVIForm::ActionReportExecute, "report"}, Case{&TAVIForm::ActionListExecute, "list"},
        Case{&TAVIForm::ActionSmalliconExecute, "small icons"}, Case{&TAVIForm::ActionIconsExecute, "icons"}}) {
    SCOPED_TRACE(c.Name);
    (form.*c.Command)(nullptr);
    QApplication::processEvents();
    // Counting starts after the style change has been drawn, so the number covers just the
    // selection and the two scrolls.
    asked = 0;
    form.ListView1->Items()->Item(kFrames - 1)->SetSelected(true);
    form.ListView1->Items()->Item(kFrames - 1)->MakeVisible(false);
    // Pending paint events are handled here, so the rows now in view are asked for before the next
    // scroll.
    QApplication::processEvents();
    form.ListView1->Items()->Item(kFrames / 2)->MakeVisible(false);
    QApplication::processEvents();
    EXPECT_EQ(form.FSelection, (std::deque<int32_t>{kFrames - 1}));
    // A wide limit that leaves room for different window sizes but is still a fifth of the frames.
    // Walking through the whole list once would break it.
    EXPECT_LT(asked, 2000);
  }
}
