// The items, columns and model of the list view.
#include "platform/ui/ComCtrlsListView.h"

#include "platform/Exceptions.h"

#include <QAbstractItemView>
#include <QApplication>

#include <algorithm>

namespace {

[[noreturn]] void IndexError(int index)
{
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

Qt::Alignment ToQt(TAlignment a)
{
  return (a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

} // namespace
// ---- TListSubItems / TListItem -------------------------------------------

void TListSubItems::Put(int index, const QString& value)
{
  FStrings[index] = value;
  Changed();
}

void TListSubItems::InsertItem(int index, const QString& value)
{
  FStrings.insert(index, value);
  Changed();
}

void TListSubItems::DeleteItem(int index)
{
  FStrings.removeAt(index);
  Changed();
}

void TListSubItems::ClearItems()
{
  FStrings.clear();
  Changed();
}

void TListSubItems::Changed()
{
  FItem->Changed();
}

void TListItem::Reset(int index)
{
  FIndex = index;
  FCaption.clear();
  // Cleared directly, not through ClearItems, so that no change is announced while the item is
  // being prepared.
  FSubItems.FStrings.clear();
  FImageIndex = -1;
  FStateIndex = -1;
  FData = nullptr;
}

void TListItem::Changed()
{
  // Only a stored item refreshes its row when set. A virtual item is a copy filled by OnData, so
  // setting it alters no list data; Update makes the list ask OnData again.
  if (!FFilling && !FOwner->FOwnerData)
    FOwner->RowChanged(FIndex);
}

void TListItem::SetCaption(const QString& value)
{
  FCaption = value;
  Changed();
}

void TListItem::SetImageIndex(int value)
{
  FImageIndex = value;
  Changed();
}

void TListItem::SetStateIndex(int value)
{
  FStateIndex = value;
  Changed();
}

bool TListItem::Selected() const
{
  return FOwner->FSelection->isSelected(FOwner->IndexOf(FIndex));
}

void TListItem::SetSelected(bool value)
{
  const QModelIndex index = FOwner->IndexOf(FIndex);
  if (!index.isValid())
    return;
  // Rows widens the one index to the whole row. The views' selection mode limits only the user,
  // not calls on the selection model, so in a single-selection list ClearAndSelect must drop the
  // previous row here.
  QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
  if (!value)
    flags |= QItemSelectionModel::Deselect;
  else
    flags |= FOwner->FMultiSelect ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
  FOwner->FSelection->select(index, flags);
}

bool TListItem::Focused() const
{
  const QModelIndex current = FOwner->FSelection->currentIndex();
  return current.isValid() && current.row() == FIndex;
}

void TListItem::SetFocused(bool value)
{
  // The focus is cleared only when this item has it, so that another row does not lose it.
  if (value)
    FOwner->FSelection->setCurrentIndex(FOwner->IndexOf(FIndex), QItemSelectionModel::NoUpdate);
  else if (Focused())
    FOwner->FSelection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

// Qt scrolls a partly shown row fully into view in either case.
void TListItem::MakeVisible(bool)
{
  const QModelIndex index = FOwner->IndexOf(FIndex);
  if (index.isValid())
    FOwner->CurrentView()->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void TListItem::Delete()
{
  if (!FOwner->FOwnerData)
    FOwner->Items()->Delete(FIndex);
}

void TListItem::Update()
{
  FOwner->UpdateItems(FIndex, FIndex);
}

// ---- TListItems ----------------------------------------------------------

int TListItems::Count() const
{
  return FOwner->FOwnerData ? FVirtualCount : static_cast<int>(FItems.size());
}

void TListItems::SetCount(int value)
{
  if (!FOwner->FOwnerData)
    return;
  value = std::max(0, value);
  FOwner->InvalidateCache();
  const int old = FVirtualCount;
  // With an equal count the data may still have changed, so the rows are redrawn.
  if (value == old) {
    FOwner->Invalidate();
    return;
  }
  // FVirtualCount changes between begin and end, as the model's rowCount reads it. Going from 3 to
  // 5 inserts rows 3..4, going from 5 to 3 removes rows 3..4. Selected rows that vanish are not
  // reported to OnSelectItem.
  ++FOwner->FSuppressSelect;
  if (value > old) {
    FOwner->FModel->beginInsertRows(QModelIndex(), old, value - 1);
    FVirtualCount = value;
    FOwner->FModel->endInsertRows();
  } else {
    FOwner->FModel->beginRemoveRows(QModelIndex(), value, old - 1);
    FVirtualCount = value;
    FOwner->FModel->endRemoveRows();
  }
  if (FOwner->FDropTarget >= value)
    FOwner->FDropTarget = -1;
  --FOwner->FSuppressSelect;
}

TListItem* TListItems::Item(int index)
{
  if (index < 0 || index >= Count())
    IndexError(index);
  if (!FOwner->FOwnerData)
    return FItems[static_cast<size_t>(index)].get();
  // FTemp is apart from the cache the model paints from, so a request by the program does not
  // overwrite it. No SafeCall surrounds the fill: an exception from OnData reaches the caller.
  if (!FOwner->FTemp)
    FOwner->FTemp = std::make_unique<TListItem>(FOwner, index);
  FOwner->FillVirtual(*FOwner->FTemp, index);
  return FOwner->FTemp.get();
}

TListItem* TListItems::Add()
{
  return Insert(Count());
}

TListItem* TListItems::Insert(int index)
{
  if (index < 0 || index > Count())
    IndexError(index);
  if (FOwner->FOwnerData) {
    SetCount(Count() + 1);
    return Item(Count() - 1);
  }
  FOwner->InvalidateCache();
  FOwner->FModel->beginInsertRows(QModelIndex(), index, index);
  FItems.insert(FItems.begin() + index, std::make_unique<TListItem>(FOwner, index));
  // Later items move up by one, and their FIndex must be right before endInsertRows lets the views
  // read them. Inserting at 1 in a list of 3 turns the old rows 1 and 2 into 2 and 3.
  Renumber(index);
  FOwner->FModel->endInsertRows();
  return FItems[static_cast<size_t>(index)].get();
}

void TListItems::Delete(int index)
{
  if (index < 0 || index >= Count())
    IndexError(index);
  if (FOwner->FOwnerData)
    return;
  FOwner->InvalidateCache();
  // Keeps the deselection of the removed row from OnSelectItem. Pointers to the erased item are
  // invalid afterwards.
  ++FOwner->FSuppressSelect;
  FOwner->FModel->beginRemoveRows(QModelIndex(), index, index);
  FItems.erase(FItems.begin() + index);
  Renumber(index);
  FOwner->FModel->endRemoveRows();
  if (FOwner->FDropTarget >= Count())
    FOwner->FDropTarget = -1;
  --FOwner->FSuppressSelect;
}

void TListItems::Clear()
{
  if (FOwner->FOwnerData) {
    SetCount(0);
    return;
  }
  FOwner->InvalidateCache();
  ++FOwner->FSuppressSelect;
  FOwner->FModel->beginResetModel();
  FItems.clear();
  FOwner->FDropTarget = -1;
  FOwner->FModel->endResetModel();
  --FOwner->FSuppressSelect;
}

int TListItems::IndexOf(const TListItem* item) const
{
  // Reads the item's own number instead of searching, which works because Renumber follows each
  // insertion and removal. A null item or one of another list gives -1.
  return item && item->FOwner == FOwner && item->FIndex < Count() ? item->FIndex : -1;
}

void TListItems::Renumber(int from)
{
  for (size_t i = static_cast<size_t>(from); i < FItems.size(); ++i)
    FItems[i]->FIndex = static_cast<int>(i);
}

// ---- TListColumn(s) ------------------------------------------------------

int TListColumn::Index() const
{
  // Columns keep no number, so there is nothing to renumber; the position is found by address, and
  // a column not in the list gives -1.
  const auto& columns = FOwner->FColumns.FColumns;
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].get() == this)
      return static_cast<int>(i);
  return -1;
}

int TListColumn::Clamp(int width) const
{
  // The maximum is applied last and wins over a larger minimum: with a minimum of 80 and a maximum
  // of 60, a width of 70 becomes 80 and then 60. With 20 and 100, 5 becomes 20 and 150 becomes
  // 100.
  int w = std::max(0, width);
  if (FMinWidth > 0)
    w = std::max(w, FMinWidth);
  if (FMaxWidth > 0)
    w = std::min(w, FMaxWidth);
  return w;
}

void TListColumn::SetCaption(const QString& value)
{
  FCaption = value;
  const int i = Index();
  FOwner->FModel->headerDataChanged(Qt::Horizontal, i, i);
}

int TListColumn::Width() const
{
  return FWidth;
}

void TListColumn::SetWidth(int value)
{
  FWidth = Clamp(value);
  FOwner->ApplyColumnWidths();
}

void TListColumn::SetMinWidth(int value)
{
  FMinWidth = std::max(0, value);
  // Fits the current width to the new limit. With a width of 50, a minimum of 80 makes it 80, and
  // going back to 0 leaves it at 80.
  SetWidth(FWidth);
}

void TListColumn::SetMaxWidth(int value)
{
  FMaxWidth = std::max(0, value);
  SetWidth(FWidth);
}

void TListColumn::SetAlignment(TAlignment value)
{
  FAlignment = value;
  const int i = Index();
  FOwner->FModel->headerDataChanged(Qt::Horizontal, i, i);
  // The header and the cells both take their alignment from the column, so both are announced.
  FOwner->UpdateItems(0, FOwner->FItems.Count() - 1);
}

TListColumn* TListColumns::Items(int index) const
{
  if (index < 0 || index >= Count())
    IndexError(index);
  return FColumns[static_cast<size_t>(index)].get();
}

TListColumn* TListColumns::Add()
{
  const int c = Count();
  // The model always shows one column; the first one added only names it.
  if (c >= 1)
    FOwner->FModel->beginInsertColumns(QModelIndex(), c, c);
  FColumns.push_back(std::make_unique<TListColumn>(FOwner));
  if (c >= 1)
    FOwner->FModel->endInsertColumns();
  FOwner->ColumnsChanged();
  return FColumns.back().get();
}

void TListColumns::Delete(int index)
{
  // Called only for its bounds check, which throws before anything is changed.
  Items(index);
  // Removing the last column leaves the model at its one column, so there is no removal to
  // announce; from 2 to 1 there is.
  const bool shrinks = Count() > 1;
  if (shrinks)
    FOwner->FModel->beginRemoveColumns(QModelIndex(), index, index);
  FColumns.erase(FColumns.begin() + index);
  if (shrinks)
    FOwner->FModel->endRemoveColumns();
  FOwner->ColumnsChanged();
}

void TListColumns::Clear()
{
  // The column count may drop from many to one at once, so the model is reset. A reset also clears
  // the selection, which is not reported.
  ++FOwner->FSuppressSelect;
  FOwner->FModel->beginResetModel();
  FColumns.clear();
  FOwner->FModel->endResetModel();
  --FOwner->FSuppressSelect;
  FOwner->ColumnsChanged();
}

// ---- TListViewModel ------------------------------------------------------

int TListViewModel::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : FOwner->FItems.Count();
}

int TListViewModel::columnCount(const QModelIndex& parent) const
{
  // At least one column, so that captions show in the icon and list styles even when no columns
  // are defined. A valid parent has no children, as the table is flat.
  return parent.isValid() ? 0 : std::max(1, FOwner->FColumns.Count());
}

QVariant TListViewModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid())
    return {};
  const int column = index.column();
  switch (role) {
  case Qt::DisplayRole: {
    const TListItem* item = FOwner->RowItem(index.row());
    if (!item)
      return {};
    if (column == 0)
      return item->Caption();
    const TListSubItems* sub = item->SubItems();
    // Sub-items start at column 1, so column 3 shows text 2. A row with too few texts shows blank
    // cells.
    return column - 1 < sub->Count() ? sub->Strings(column - 1) : QString();
  }
  case Qt::DecorationRole: {
    if (column != 0)
      return {};
    const TListItem* item = FOwner->RowItem(index.row());
    if (!item)
      return {};
    // The item's own image comes first. Only when that gives nothing does the report fall back to
    // the state image, as a cell has one icon.
    TImageList* images = FOwner->FViewStyle == vsIcon ? FOwner->FLargeImages : FOwner->FSmallImages;
    if (images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count())
      return images->Icon(item->ImageIndex());
    if (FOwner->FViewStyle == vsReport && FOwner->FStateImages && item->StateIndex() >= 0 &&
        item->StateIndex() < FOwner->FStateImages->Count())
      return FOwner->FStateImages->Icon(item->StateIndex());
    return {};
  }
  case Qt::TextAlignmentRole:
    if (FOwner->FViewStyle == vsReport && column < FOwner->FColumns.Count())
      return static_cast<int>(ToQt(FOwner->FColumns.Items(column)->Alignment()));
    return {};
  case Qt::BackgroundRole:
    // Asked for each cell, so the mark covers the row; alpha 96 of 255 lets the background show
    // through.
    if (index.row() == FOwner->FDropTarget) {
      QColor c = FOwner->palette().color(QPalette::Highlight);
      c.setAlpha(96);
      return c;
    }
    return {};
  default:
    return {};
  }
}

QVariant TListViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  // Without columns the model still has section 0, for which there is no TListColumn to ask.
  if (orientation != Qt::Horizontal || section >= FOwner->FColumns.Count())
    return {};
  if (role == Qt::DisplayRole)
    return FOwner->FColumns.Items(section)->Caption();
  if (role == Qt::TextAlignmentRole)
    return static_cast<int>(ToQt(FOwner->FColumns.Items(section)->Alignment()));
  return {};
}

Qt::ItemFlags TListViewModel::flags(const QModelIndex& index) const
{
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
