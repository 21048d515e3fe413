// The list view: selection events, the virtual list's OnData, columns and
// the stored items of the dialog lists.
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/Exceptions.h"
#include "tests/platform/ui/ControlsGallery.h"

#include <QHeaderView>
#include <QListView>
#include <QTableView>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives a TListView through its own calls and through simulated clicks and keys, and checks that
// the item objects, the Qt views and their models agree. Virtual lists get their text from OnData,
// which also notes each row number in asked. RecordSelection installs a handler that writes each
// selection change to events as sign, index and caption, such as "+3 row 3". A test compares these
// logs, so it must install the recorder before the changes it wants to see and clear a log between
// steps.
class ControlsListView : public ControlsGallery {
protected:
  // A virtual report list of count rows; OnData records the rows asked for.
  TListView* MakeVirtualList(int count)
  {
    auto* list = new TListView(Parent());
    list->SetBounds(0, 0, 400, 300);
    list->SetOwnerData(true);
    list->SetViewStyle(vsReport);
    for (const char* caption : {"", "No", "Name"}) {
      TListColumn* c = list->Columns()->Add();
      c->SetCaption(QString::fromLatin1(caption));
    }
    // The caption fills column 0 and the sub-items fill the columns after it, so row 4 reads "row
    // 4", "5" and "name4".
    list->OnData = [this](TObject*, TListItem* item) {
      asked.insert(item->Index());
      item->SetCaption(QStringLiteral("row %1").arg(item->Index()));
      item->SubItems()->Add(QString::number(item->Index() + 1));
      item->SubItems()->Add(QStringLiteral("name%1").arg(item->Index()));
    };
    list->Items()->SetCount(count);
    return list;
  }
  void RecordSelection(TListView* list)
  {
    list->OnSelectItem = [this](TObject*, TListItem* item, bool selected) {
      // The caption is read while the event runs, so in a virtual list the log also shows that the
      // item had been filled by then.
      events.push_back((selected ? "+" : "-") + std::to_string(item->Index()) + " " +
                       item->Caption().toStdString());
    };
  }
  // Gives the cell in column 1 of the row, in viewport coordinates. Clicks made with it must
  // therefore go to the table's viewport, and the row must be scrolled into view.
  QRect RowRect(TListView* list, int row)
  {
    QTableView* table = list->ReportView();
    return table->visualRect(table->model()->index(row, 1));
  }

  // Ordered, so that the last element is the highest row asked for.
  std::set<int> asked;
  std::vector<std::string> events;
};

TEST_F(ControlsListView, SelectionEventsComeDeselectFirstThenSelect)
{
  TListView* list = MakeVirtualList(10);
  ShowWindow();
  RecordSelection(list);

  list->Items()->Item(1)->SetSelected(true);
  list->Items()->Item(3)->SetSelected(true);
  // Without multi-select, choosing row 3 takes the selection from row 1, so two calls give three
  // events.
  EXPECT_EQ(events, (std::vector<std::string>{"+1 row 1", "-1 row 1", "+3 row 3"}));
  EXPECT_EQ(list->Selected()->Index(), 3);
  EXPECT_EQ(list->SelCount(), 1);

  // The user's click runs the same events.
  events.clear();
  QTest::mouseClick(list->ReportView()->viewport(), Qt::LeftButton, Qt::NoModifier, RowRect(list, 5).center());
  EXPECT_EQ(events, (std::vector<std::string>{"-3 row 3", "+5 row 5"}));
  EXPECT_EQ(list->ItemFocused()->Index(), 5);

  // Detached, the handler hears nothing; attached again it does.
  auto handler = list->OnSelectItem;
  // The handler was copied first, since this assignment drops the recorder. The change from row 5
  // to row 2 goes unheard, and the next event is row 2 being cleared.
  list->OnSelectItem = nullptr;
  events.clear();
  list->Items()->Item(2)->SetSelected(true);
  EXPECT_TRUE(events.empty());
  list->OnSelectItem = handler;
  list->ClearSelection();
  EXPECT_EQ(events, (std::vector<std::string>{"-2 row 2"}));
  EXPECT_EQ(list->Selected(), nullptr);

  // Keys and clicks on the rows reach the list view's own handlers.
  std::vector<WORD> keys;
  int clicks = 0;
  list->OnKeyDown = [&](TObject* sender, WORD& key, TShiftState) {
    // The key goes to the inner table, but the sender must be the list view around it.
    EXPECT_EQ(sender, static_cast<TObject*>(list));
    keys.push_back(key);
  };
  list->OnClick = [&](TObject*) { ++clicks; };
  list->SetFocus();
  QTest::keyClick(list->ReportView(), Qt::Key_Delete);
  QTest::mouseClick(list->ReportView()->viewport(), Qt::LeftButton, Qt::NoModifier, RowRect(list, 0).center());
  EXPECT_EQ(keys, (std::vector<WORD>{VK_DELETE}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list->Selected()->Index(), 0);
}

TEST_F(ControlsListView, MultiSelectKeepsEarlierRows)
{
  TListView* list = MakeVirtualList(6);
  list->SetMultiSelect(true);
  RecordSelection(list);
  for (int row : {4, 1, 2})
    list->Items()->Item(row)->SetSelected(true);
  EXPECT_EQ(list->SelCount(), 3);
  // Rows were selected in the order 4, 1, 2, yet Selected gives the lowest index, not the first or
  // last one chosen. No earlier row was deselected on the way, as the events below confirm.
  EXPECT_EQ(list->Selected()->Index(), 1);
  list->Items()->Item(4)->SetSelected(false);
  EXPECT_EQ(events, (std::vector<std::string>{"+4 row 4", "+1 row 1", "+2 row 2", "-4 row 4"}));
  EXPECT_TRUE(list->Items()->Item(2)->Selected());
  EXPECT_FALSE(list->Items()->Item(4)->Selected());
}

TEST_F(ControlsListView, OnDataIsAskedOnlyForRowsOnScreen)
{
  TListView* list = MakeVirtualList(100000);
  ShowWindow();
  // repaint paints before it returns, so asked is filled by the next line without running the
  // event loop.
  list->ReportView()->viewport()->repaint();
  ASSERT_FALSE(asked.empty());
  // The list is 300 pixels high and shows far fewer than 100 rows. The loose bound keeps the test
  // independent of the row height of the style in use.
  EXPECT_LT(asked.size(), 100u);
  EXPECT_LT(*asked.rbegin(), 100);

  // Scrolled to the end, the last rows are asked for, and the shown text is OnData's.
  asked.clear();
  TListItem* last = list->Items()->Item(99999);
  last->MakeVisible(false);
  list->ReportView()->viewport()->repaint();
  EXPECT_TRUE(asked.count(99999));
  EXPECT_LT(asked.size(), 100u);
  EXPECT_EQ(list->ReportView()->model()->index(99999, 2).data().toString(), QStringLiteral("name99999"));

  // UpdateItems asks again for rows whose data changed.
  int generation = 0;
  // generation is captured by reference, so the same handler gives "g0" now and "g1" once the
  // counter is raised.
  list->OnData = [&](TObject*, TListItem* item) { item->SetCaption(QStringLiteral("g%1").arg(generation)); };
  QAbstractItemModel* model = list->ReportView()->model();
  EXPECT_EQ(model->index(7, 0).data().toString(), QStringLiteral("g0"));
  generation = 1;
  // Both ends of the range are included: 7 to 7 refreshes the one row 7.
  list->UpdateItems(7, 7);
  EXPECT_EQ(model->index(7, 0).data().toString(), QStringLiteral("g1"));

  // A smaller count drops the rows past it.
  list->Items()->SetCount(3);
  EXPECT_EQ(model->rowCount(), 3);
  // With a count of 3 the valid indexes are 0 to 2, so 3 is the first that throws.
  EXPECT_THROW(list->Items()->Item(3), EListError);
}

TEST_F(ControlsListView, ColumnsKeepTheirWidthLimits)
{
  TListView* list = MakeVirtualList(3);
  TListColumn* name = list->Columns()->Items(2);
  name->SetMinWidth(50);
  name->SetMaxWidth(400);
  name->SetWidth(120);
  name->SetAlignment(taCenter);
  QHeaderView* header = list->ReportView()->horizontalHeader();
  EXPECT_EQ(header->sectionSize(2), 120);
  name->SetWidth(900);
  // 900 is over the maximum and ends at 400. The drag to 10 below is under the minimum and ends at
  // 50, which the column object then reports as well.
  EXPECT_EQ(name->Width(), 400);
  // The user's drag stops at the limits too.
  header->resizeSection(2, 10);
  EXPECT_EQ(header->sectionSize(2), 50);
  EXPECT_EQ(name->Width(), 50);
  EXPECT_EQ(list->ReportView()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Name"));
  // The role's value can carry a vertical flag too, so only the horizontal centre bit is compared.
  EXPECT_EQ(list->ReportView()->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter,
            Qt::AlignHCenter);
}

TEST_F(ControlsListView, StoredItemsForDialogLists)
{
  auto* list = new TListView(Parent());
  list->SetViewStyle(vsReport);
  list->SetBounds(0, 0, 300, 200);
  list->Columns()->Add()->SetCaption(QStringLiteral("A"));
  list->Columns()->Add()->SetCaption(QStringLiteral("B"));
  RecordSelection(list);
  for (int i = 0; i < 3; ++i) {
    TListItem* item = list->Items()->Add();
    item->SetCaption(QStringLiteral("item%1").arg(i));
    item->SubItems()->Add(QString::number(i * 10));
  }
  // Pushes the later items down: the rows now read item0, new, item1, item2. That is why item1's
  // "10" is found in row 2.
  TListItem* inserted = list->Items()->Insert(1);
  inserted->SetCaption(QStringLiteral("new"));
  QAbstractItemModel* model = list->ReportView()->model();
  ASSERT_EQ(list->Items()->Count(), 4);
  EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("new"));
  EXPECT_EQ(model->index(2, 1).data().toString(), QStringLiteral("10"));
  EXPECT_EQ(list->Items()->Item(3)->Index(), 3);

  // Changing an item shows at once; deleting the selected one runs no handler.
  list->Items()->Item(2)->SubItems()->SetStrings(0, QStringLiteral("11"));
  EXPECT_EQ(model->index(2, 1).data().toString(), QStringLiteral("11"));
  list->Items()->Item(2)->SetSelected(true);
  list->Items()->Item(2)->Delete();
  EXPECT_EQ(events, (std::vector<std::string>{"+2 item1"}));
  EXPECT_EQ(list->Items()->Count(), 3);
  // item2 stood at index 3 and moved up when item1 was deleted.
  EXPECT_EQ(list->Items()->Item(2)->Caption(), QStringLiteral("item2"));
  list->Items()->Clear();
  EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(ControlsListView, StylesShowImagesOfTheirList)
{
  TListView* list = MakeVirtualList(4);
  TImageList large(nullptr, 32, 32);
  TImageList small(nullptr, 16, 16);
  large.Add(QPixmap(32, 32));
  small.Add(QPixmap(16, 16));
  list->SetLargeImages(&large);
  list->SetSmallImages(&small);
  list->SetStateImages(&small);
  // Report view gets its picture through the state index and the other styles through the image
  // index, so the loop below covers both ways to the decoration role.
  list->OnData = [](TObject*, TListItem* item) {
    if (item->ListView()->ViewStyle() == vsReport)
      item->SetStateIndex(0);
    else
      item->SetImageIndex(0);
    item->SetCaption(QString::number(item->Index()));
  };
  for (TViewStyle style : {vsIcon, vsSmallIcon, vsList, vsReport}) {
    list->SetViewStyle(style);
    const QVariant icon = list->IconView()->model()->index(0, 0).data(Qt::DecorationRole);
    EXPECT_TRUE(icon.canConvert<QIcon>()) << style;
  }
  list->SetViewStyle(vsIcon);
  // The icon style takes its size from the large images, 32 pixels, while the list style further
  // down takes the 16 of the small ones.
  EXPECT_EQ(list->IconView()->iconSize(), QSize(32, 32));
  EXPECT_EQ(list->IconView()->viewMode(), QListView::IconMode);
  list->SetViewStyle(vsList);
  EXPECT_EQ(list->IconView()->iconSize(), QSize(16, 16));
  EXPECT_EQ(list->IconView()->flow(), QListView::TopToBottom);

  // The drop target shows highlighted.
  list->SetDropTarget(list->Items()->Item(2));
  EXPECT_EQ(list->DropTarget()->Index(), 2);
  // Only the target row has a background of its own; row 1 must have none.
  EXPECT_TRUE(list->IconView()->model()->index(2, 0).data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(list->IconView()->model()->index(1, 0).data(Qt::BackgroundRole).isValid());
}

} // namespace
