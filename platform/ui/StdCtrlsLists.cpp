// Combo boxes, list boxes and check list boxes.
#include "platform/ui/StdCtrls.h"

#include "platform/SafeCall.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

// ---- TComboBox -----------------------------------------------------------

// Qt selects the first item put into an empty list; the class library keeps
// "no item" until one is chosen.
void TComboBoxStrings::InsertItem(int index, const QString& value)
{
  // insertItem can move Qt's current index, which would run OnChange for a change made by code;
  // the block lasts until the return.
  const QSignalBlocker block(FBox);
  const int current = FBox->currentIndex();
  const QString text = FBox->currentText();
  FBox->insertItem(index, value);
  // An item put in at or before the current one pushes it down: with 2 current, inserting at 1
  // gives 3 and inserting at 3 leaves 2.
  FBox->setCurrentIndex(current < 0 ? -1 : (index <= current ? current + 1 : current));
  // The index changes above can overwrite the edit field, so text that belongs to no item is put
  // back.
  if (current < 0 && FBox->isEditable())
    FBox->setEditText(text);
}

void TComboBoxStrings::DeleteItem(int index)
{
  const QSignalBlocker block(FBox);
  const int current = FBox->currentIndex();
  FBox->removeItem(index);
  // Deleting the current item leaves nothing chosen, not a neighbour; deleting 1 while 3 is
  // current gives 2, the same item as before.
  FBox->setCurrentIndex(index == current ? -1 : (index < current ? current - 1 : current));
}

void TComboBoxStrings::ClearItems()
{
  const QSignalBlocker block(FBox);
  FBox->clear();
}

TComboBox::TComboBox(QWidget* parent) : TWidgetControl<QComboBox>(parent), FItems(this)
{
  InitColor(clWindow);
  // A new QComboBox is not editable, so this call makes the line edit and connects its typing to
  // OnChange.
  SetStyle(csDropDown);
  // Otherwise Enter in the edit field would add the typed text to the items.
  setInsertPolicy(QComboBox::NoInsert);
  QObject::connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (OnChange)
      SafeCall([this] { OnChange(this); });
  });
  QObject::connect(this, &QComboBox::activated, this, [this] {
    if (OnSelect)
      SafeCall([this] { OnSelect(this); });
  });
}

void TComboBox::SetItemIndex(int value)
{
  const QSignalBlocker block(this);
  setCurrentIndex(value >= 0 && value < count() ? value : -1);
}

void TComboBox::SetText(const QString& value)
{
  const QSignalBlocker block(this);
  // Without an edit field the text can only pick an item. The match ignores case, and text not
  // found gives -1, which clears the choice.
  if (isEditable())
    setEditText(value);
  else
    setCurrentIndex(findText(value, Qt::MatchFixedString));
}

void TComboBox::SetStyle(TComboBoxStyle value)
{
  FStyle = value;
  const QSignalBlocker block(this);
  const bool editable = value != csDropDownList;
  // Connecting below only when the combo turns editable keeps one connection per line edit; a
  // second one would run OnChange twice for each key.
  if (editable == isEditable())
    return;
  setEditable(editable);
  if (editable) {
    // Typing runs OnChange; a text set from code does not.
    QObject::connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
      if (OnChange)
        SafeCall([this] { OnChange(this); });
    });
    ForwardInputFrom(lineEdit(), true, false);
  }
}

// ---- TListBox ------------------------------------------------------------

void TListBoxStrings::Put(int index, const QString& value)
{
  // setText emits itemChanged, which a TCheckListBox would take for a click on a check box and
  // report through OnClickCheck.
  const QSignalBlocker block(FList);
  FList->item(index)->setText(value);
}

void TListBoxStrings::InsertItem(int index, const QString& value)
{
  const QSignalBlocker block(FList);
  auto* item = new QListWidgetItem(value);
  // Prepare runs before the item joins the list, so its flags and check state are set when the row
  // appears.
  if (Prepare)
    Prepare(item);
  FList->insertItem(index, item);
}

void TListBoxStrings::DeleteItem(int index)
{
  const QSignalBlocker block(FList);
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete FList->takeItem(index);
}

void TListBoxStrings::ClearItems()
{
  const QSignalBlocker block(FList);
  FList->clear();
}

namespace {

// Rows of a fixed height.
class TItemHeightDelegate : public QStyledItemDelegate {
public:
  TItemHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), FHeight(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
  {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(FHeight);
    return s;
  }

private:
  int FHeight;
};

} // namespace

TListBox::TListBox(QWidget* parent) : TWidgetControl<QListWidget>(parent), FItems(this)
{
  InitColor(clWindow);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  QObject::connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    // SetItemIndex and SetSelected raise FCodeChange while they work, so the selections they make
    // do not count as clicks.
    if (!FCodeChange)
      SafeCall([this] { TControl::Click(); });
  });
}

void TListBox::SetItemIndex(int value)
{
  ++FCodeChange;
  // With multi-select the current row moves and the selected rows stay as they are; otherwise the
  // new row becomes the whole selection.
  if (value >= 0 && value < count())
    setCurrentRow(value, MultiSelect() ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
  else {
    setCurrentRow(-1);
    if (!MultiSelect())
      clearSelection();
  }
  --FCodeChange;
}

bool TListBox::MultiSelect() const
{
  return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TListBox::SetMultiSelect(bool value)
{
  setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int index) const
{
  const QListWidgetItem* i = item(index);
  return i && i->isSelected();
}

void TListBox::SetSelected(int index, bool value)
{
  if (QListWidgetItem* i = item(index)) {
    ++FCodeChange;
    // In single selection the current row moves along with the selected one, so the two stay on
    // the same item.
    if (!MultiSelect() && value)
      setCurrentRow(index);
    else
      i->setSelected(value);
    --FCodeChange;
  }
}

void TListBox::SetItemHeight(int value)
{
  // A negative height counts as 0, which brings back Qt's own row height.
  FItemHeight = std::max(0, value);
  QAbstractItemDelegate* old = itemDelegate();
  if (FItemHeight > 0)
    setItemDelegate(new TItemHeightDelegate(FItemHeight, this));
  else
    setItemDelegate(new QStyledItemDelegate(this));
  // A view does not own its delegate, so the replaced one is deleted here if the list is its
  // parent, and only once control is back in the event loop.
  if (old && old->parent() == this)
    old->deleteLater();
}

// ---- TCheckListBox -------------------------------------------------------

TCheckListBox::TCheckListBox(QWidget* parent) : TListBox(parent)
{
  // Qt draws a check box only for an item that has a check state, so each new item is given one.
  Items()->Prepare = [](QListWidgetItem* item) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  };
  // Items change only through the user here: code changes block the signal.
  QObject::connect(this, &QListWidget::itemChanged, this, [this] {
    if (OnClickCheck)
      SafeCall([this] { OnClickCheck(this); });
  });
}

bool TCheckListBox::Checked(int index) const
{
  const QListWidgetItem* i = item(index);
  return i && i->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool value)
{
  if (QListWidgetItem* i = item(index)) {
    const QSignalBlocker block(this);
    i->setCheckState(value ? Qt::Checked : Qt::Unchecked);
    viewport()->update();
  }
}
