/*
 * Shows one model through two Qt views, a table for the report style and a list for the other
 * styles, stacked so that one is visible at a time. Both share one selection model, so the
 * selection and current row survive a change of style. The views ask the model, which asks
 * RowItem: that returns a stored item, or in a virtual list fills a one-row cache through OnData.
 * The cache is dropped before the views are told of changed rows. Two counters mark stretches in
 * which selection or header signals are to be ignored.
 */
#include "platform/ui/ComCtrlsListView.h"

#include "platform/SafeCall.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QStackedLayout>
#include <QTableView>

#include <algorithm>
#include <set>

namespace {

// Every paint asks OnData afresh, as the rows may have changed meanwhile.
class TPaintWatcher : public QObject {
public:
  TPaintWatcher(QWidget* viewport, std::function<void()> onPaint) : QObject(viewport), FOnPaint(std::move(onPaint))
  {
    viewport->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Paint)
      FOnPaint();
    // The event is not consumed: the callback runs first, then the viewport paints as usual.
    return false;
  }

private:
  std::function<void()> FOnPaint;
};

// A selected row may appear as several cells or ranges; the set holds it once and keeps the rows
// in ascending order, which Selected relies on.
std::set<int> RowsOf(const QItemSelection& selection)
{
  std::set<int> rows;
  for (const QItemSelectionRange& r : selection)
    for (int row = r.top(); row <= r.bottom(); ++row)
      rows.insert(row);
  return rows;
}

} // namespace

// ---- TListView -----------------------------------------------------------

TListView::TListView(QWidget* parent)
    : TWidgetControl<QWidget>(parent), FItems(this), FColumns(this), FModel(new TListViewModel(this, this)),
      FSelection(new QItemSelectionModel(FModel, this)), FTable(new QTableView(this)), FList(new QListView(this)),
      FStack(new QStackedLayout(this))
{
  InitColor(clWindow);
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(FTable), static_cast<QAbstractItemView*>(FList)}) {
    view->setModel(FModel);
    // setModel gave the view a selection model of its own. The shared one replaces it, and as Qt
    // does not delete the replaced one, it is deleted here.
    QItemSelectionModel* own = view->selectionModel();
    view->setSelectionModel(FSelection);
    if (own != FSelection)
      delete own;
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    ForwardInputFrom(view->viewport(), true, false);
    ForwardInputFrom(view, false, true);
    new TPaintWatcher(view->viewport(), [this] { InvalidateCache(); });
  }
  FTable->verticalHeader()->hide();
  FTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  FTable->horizontalHeader()->setStretchLastSection(false);
  FTable->horizontalHeader()->setSectionsClickable(false);
  FTable->horizontalHeader()->setHighlightSections(false);
  FTable->horizontalHeader()->setMinimumSectionSize(0);
  FTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  FTable->setShowGrid(false);
  FTable->setWordWrap(false);
  FTable->setCornerButtonEnabled(false);
  FTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  FList->setUniformItemSizes(true);
  FList->setMovement(QListView::Static);
  FList->setResizeMode(QListView::Adjust);

  FStack->setContentsMargins(0, 0, 0, 0);
  FStack->addWidget(FList);
  FStack->addWidget(FTable);

  QObject::connect(FSelection, &QItemSelectionModel::selectionChanged, this,
                   [this](const QItemSelection& s, const QItemSelection& d) { SelectionChanged(s, d); });
  // The user's drag of a header edge stops at the column's limits.
  QObject::connect(FTable->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    // Widths set by ApplyColumnWidths need no second clamping, so their signals are ignored. The
    // section check covers the one column the model shows even when no TListColumn exists. With a
    // minimum of 40, a drag to 25 stores 40, and as that differs from 25 the header is set back to
    // 40.
    if (FApplyingWidths || section >= FColumns.Count())
      return;
    TListColumn* column = FColumns.Items(section);
    column->FWidth = column->Clamp(size);
    if (column->FWidth != size)
      ApplyColumnWidths();
  });
  SetViewStyle(vsIcon);
}

TListView::~TListView()
{
  // The views, the selection and the model are deleted here, users before what they use, because
  // the base destructor would delete them as children only after FItems and FColumns, which the
  // model reads, are gone. Disconnecting first keeps SelectionChanged from running during the
  // teardown.
  QObject::disconnect(FSelection, nullptr, this, nullptr);
  delete FTable;
  delete FList;
  delete FSelection;
  delete FModel;
}

QModelIndex TListView::IndexOf(int row) const
{
  return row >= 0 && row < FItems.Count() ? FModel->index(row, 0) : QModelIndex();
}

QAbstractItemView* TListView::CurrentView() const
{
  return FViewStyle == vsReport ? static_cast<QAbstractItemView*>(FTable) : static_cast<QAbstractItemView*>(FList);
}

void TListView::FillVirtual(TListItem& item, int row) const
{
  // Clears what the previous row left, so fields that OnData does not set come out empty or -1.
  item.Reset(row);
  if (!OnData)
    return;
  item.FFilling = true;
  try {
    OnData(const_cast<TListView*>(this), &item);
  } catch (...) {
    // The item may be reused for another row, so the flag must not stay set when OnData throws.
    item.FFilling = false;
    throw;
  }
  item.FFilling = false;
}

const TListItem* TListView::RowItem(int row) const
{
  if (row < 0 || row >= FItems.Count())
    return nullptr;
  if (!FOwnerData)
    return FItems.FItems[static_cast<size_t>(row)].get();
  // A view asks for several roles and columns of one row in turn, and they share one OnData call.
  // The row number is stored before the fill, so an InvalidateCache made within OnData still
  // counts and the next request fills again. Asking for another row overwrites the item returned
  // before.
  if (FCacheRow != row) {
    if (!FCache)
      FCache = std::make_unique<TListItem>(const_cast<TListView*>(this), row);
    FCacheRow = row;
    SafeCall([&] { FillVirtual(*FCache, row); });
  }
  return FCache.get();
}

void TListView::RowChanged(int row)
{
  UpdateItems(row, row);
}

void TListView::UpdateItems(int from, int to)
{
  // The cache goes first, as the views may read the rows again on dataChanged. The range is then
  // cut to the rows that exist: in a list of 3, -2..10 becomes 0..2; in an empty list the end is
  // -1 and nothing is signalled.
  InvalidateCache();
  from = std::max(0, from);
  to = std::min(to, FItems.Count() - 1);
  if (from > to)
    return;
  FModel->dataChanged(FModel->index(from, 0), FModel->index(to, FModel->columnCount() - 1));
}

void TListView::Repaint()
{
  InvalidateCache();
  CurrentView()->viewport()->repaint();
}

void TListView::Invalidate()
{
  InvalidateCache();
  CurrentView()->viewport()->update();
}

void TListView::SetViewStyle(TViewStyle value)
{
  FViewStyle = value;
  if (value == vsReport) {
    FStack->setCurrentWidget(FTable);
  } else {
    // setViewMode changes those list properties that were not set explicitly, so the ones that
    // matter are set after it. vsList fills columns from top to bottom, the two icon styles fill
    // rows from left to right.
    FList->setViewMode(value == vsIcon ? QListView::IconMode : QListView::ListMode);
    FList->setFlow(value == vsList ? QListView::TopToBottom : QListView::LeftToRight);
    FList->setWrapping(true);
    FList->setWordWrap(value == vsIcon);
    FList->setMovement(QListView::Static);
    FList->setResizeMode(QListView::Adjust);
    FList->setUniformItemSizes(true);
    FStack->setCurrentWidget(FList);
  }
  setFocusProxy(CurrentView());
  UpdateIconSizes();
  InvalidateCache();
  // The icon a row gets depends on the style, so the views must ask for the rows again.
  FModel->dataChanged(FModel->index(0, 0), FModel->index(std::max(0, FItems.Count() - 1), 0));
}

void TListView::UpdateIconSizes()
{
  const QSize small = FSmallImages ? QSize(FSmallImages->Width(), FSmallImages->Height()) : QSize(16, 16);
  const QSize large = FLargeImages ? QSize(FLargeImages->Width(), FLargeImages->Height()) : QSize(32, 32);
  FList->setIconSize(FViewStyle == vsIcon ? large : small);
  FTable->setIconSize(small);
}

void TListView::SetOwnerData(bool value)
{
  if (FOwnerData == value)
    return;
  // Both kinds of rows are dropped. Count() reads FOwnerData, so storage, count and flag change
  // together inside the model reset, and the selection lost with the rows is not reported to
  // OnSelectItem.
  ++FSuppressSelect;
  FModel->beginResetModel();
  FItems.FItems.clear();
  FItems.FVirtualCount = 0;
  FOwnerData = value;
  FDropTarget = -1;
  InvalidateCache();
  FModel->endResetModel();
  --FSuppressSelect;
}

void TListView::SetMultiSelect(bool value)
{
  FMultiSelect = value;
  const auto mode = value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
  FTable->setSelectionMode(mode);
  FList->setSelectionMode(mode);
}

bool TListView::GridLines() const
{
  return FTable->showGrid();
}

void TListView::SetGridLines(bool value)
{
  FTable->setShowGrid(value);
}

bool TListView::ColumnClick() const
{
  return FTable->horizontalHeader()->sectionsClickable();
}

void TListView::SetColumnClick(bool value)
{
  FTable->horizontalHeader()->setSectionsClickable(value);
}

bool TListView::ShowColumnHeaders() const
{
  return !FTable->horizontalHeader()->isHidden();
}

void TListView::SetShowColumnHeaders(bool value)
{
  FTable->horizontalHeader()->setVisible(value);
}

void TListView::SetLargeImages(TImageList* images)
{
  FLargeImages = images;
  UpdateIconSizes();
  Invalidate();
}

void TListView::SetSmallImages(TImageList* images)
{
  FSmallImages = images;
  UpdateIconSizes();
  Invalidate();
}

void TListView::SetStateImages(TImageList* images)
{
  FStateImages = images;
  Invalidate();
}

TListItem* TListView::Selected()
{
  // Takes the lowest selected row, not the one selected first. In a virtual list the result is the
  // shared item that the next Items()->Item call refills.
  const std::set<int> rows = RowsOf(FSelection->selection());
  return rows.empty() || *rows.begin() >= FItems.Count() ? nullptr : FItems.Item(*rows.begin());
}

int TListView::SelCount() const
{
  return static_cast<int>(RowsOf(FSelection->selection()).size());
}

TListItem* TListView::ItemFocused()
{
  const QModelIndex current = FSelection->currentIndex();
  return current.isValid() && current.row() < FItems.Count() ? FItems.Item(current.row()) : nullptr;
}

void TListView::SetItemFocused(TListItem* item)
{
  FSelection->setCurrentIndex(item ? IndexOf(item->Index()) : QModelIndex(), QItemSelectionModel::NoUpdate);
}

TListItem* TListView::DropTarget()
{
  return FDropTarget >= 0 && FDropTarget < FItems.Count() ? FItems.Item(FDropTarget) : nullptr;
}

void TListView::SetDropTarget(TListItem* item)
{
  const int old = FDropTarget;
  // Stored before the updates, so the old row is redrawn without the mark and the new one with it.
  FDropTarget = item ? item->Index() : -1;
  if (old >= 0)
    UpdateItems(old, old);
  if (FDropTarget >= 0)
    UpdateItems(FDropTarget, FDropTarget);
}

void TListView::ClearSelection()
{
  FSelection->clearSelection();
}

void TListView::SelectAll()
{
  if (!FMultiSelect || FItems.Count() == 0)
    return;
  FSelection->select(QItemSelection(FModel->index(0, 0), FModel->index(FItems.Count() - 1, FModel->columnCount() - 1)),
                     QItemSelectionModel::Select);
}

TListItem* TListView::GetItemAt(int x, int y)
{
  QAbstractItemView* view = CurrentView();
  // The viewport begins below the column headers in the report. With headers 24 pixels high and no
  // frame, y = 30 is 6 in the viewport.
  const QPoint p = view->viewport()->mapFrom(this, QPoint(x, y));
  const QModelIndex index = view->indexAt(p);
  return index.isValid() ? FItems.Item(index.row()) : nullptr;
}

void TListView::SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
  if (FSuppressSelect || !OnSelectItem)
    return;
  // Qt reports ranges of cells, so a row can be in both sets; it is then skipped. With 2 and 3
  // lost and 3 and 4 gained, OnSelectItem hears that 2 is deselected and 4 selected.
  const std::set<int> lost = RowsOf(deselected);
  const std::set<int> gained = RowsOf(selected);
  // A handler may destroy the list view or clear OnSelectItem; alive is tested first, before a
  // member is touched.
  QPointer<QWidget> alive(this);
  auto fire = [&](int row, bool isSelected) {
    if (!alive || !OnSelectItem || row >= FItems.Count())
      return;
    if (FOwnerData) {
      // A local item, so a handler that calls Items()->Item does not overwrite the one it was
      // given.
      TListItem item(this, row);
      FillVirtual(item, row);
      OnSelectItem(this, &item, isSelected);
    } else {
      OnSelectItem(this, FItems.Item(row), isSelected);
    }
  };
  SafeCall([&] {
    for (int row : lost)
      if (!gained.count(row))
        fire(row, false);
    for (int row : gained)
      if (!lost.count(row))
        fire(row, true);
  });
}

void TListView::ColumnsChanged()
{
  FModel->headerDataChanged(Qt::Horizontal, 0, std::max(0, FColumns.Count() - 1));
  ApplyColumnWidths();
}

void TListView::ApplyColumnWidths()
{
  // Keeps the header's resize signals from being taken for a drag by the user and written back
  // into the columns.
  ++FApplyingWidths;
  QHeaderView* header = FTable->horizontalHeader();
  for (int i = 0; i < FColumns.Count() && i < header->count(); ++i)
    header->resizeSection(i, FColumns.Items(i)->FWidth);
  --FApplyingWidths;
}

void TListView::ApplyColor()
{
  const QColor c = ResolveColor(Color(), QApplication::palette());
  if (!c.isValid())
    return;
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(FTable), static_cast<QAbstractItemView*>(FList)}) {
    QPalette pal = view->palette();
    pal.setColor(QPalette::Base, c);
    view->setPalette(pal);
  }
}
