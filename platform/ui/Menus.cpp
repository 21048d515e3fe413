/*
 * Builds menus as a tree of items, each wrapping one Qt action that is placed in its parent's host
 * widget: the menu bar or pop-up for a root, a drop-down made on demand below it. Setters write
 * through to the action, and captions, check marks and icons are recomputed from the item's
 * fields. A triggered action passes through Triggered to Click, which runs OnClick or else the
 * linked action. Items under one owner also settle shared short cuts among themselves, so
 * inserting an item or changing its keys can affect others.
 */
#include "platform/ui/Menus.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ControlsEvents.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/Exceptions.h"
#include "platform/ui/Form.h"
#include "platform/SafeCall.h"

#include <QMainWindow>

#include <algorithm>

// ---- TMenuItem -----------------------------------------------------------

TMenuItem::TMenuItem(QObject* owner) : QObject(owner), FOwner(owner), FQtAction(new QAction(this))
{
  QObject::connect(FQtAction, &QAction::triggered, this, [this] { SafeCall([this] { Triggered(); }); });
}

TMenuItem::~TMenuItem()
{
  // Each deleted sub-item takes itself out of FItems in its own destructor, which is what ends
  // this loop. It also asks this item for its host, so the sub-items must go before FSubMenu does.
  while (!FItems.empty())
    delete FItems.back();
  if (FParent) {
    if (QWidget* host = FParent->Host())
      host->removeAction(FQtAction);
    auto& siblings = FParent->FItems;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    FParent = nullptr;
  }
  if (FSubMenu) {
    FQtAction->setMenu(static_cast<QMenu*>(nullptr));
    FSubMenu.reset();
  }
}

QWidget* TMenuItem::Host()
{
  // Only roots are given a host. An item with FImages but no host gets no drop-down either, so
  // callers check for null.
  if (FHost)
    return FHost;
  if (!FImages && !FSubMenu) {
    // An item gets its drop-down with its first sub-item.
    FSubMenu = std::make_unique<QMenu>();
    // Opening the drop-down counts as a click on its item, so OnClick can adjust the sub-items
    // before they show.
    QObject::connect(FSubMenu.get(), &QMenu::aboutToShow, this, [this] { SafeCall([this] { Click(); }); });
    FQtAction->setMenu(FSubMenu.get());
  }
  return FSubMenu.get();
}

void TMenuItem::SetHost(QWidget* host, const QPointer<TImageList>* images)
{
  FHost = host;
  // This points at the menu's own QPointer, so a list assigned later, or destroyed, is seen at the
  // next lookup.
  FImages = images;
}

TImageList* TMenuItem::Images() const
{
  const TMenuItem* root = this;
  while (root->FParent)
    root = root->FParent;
  return root->FImages ? root->FImages->data() : nullptr;
}

void TMenuItem::SetCaption(const QString& value)
{
  FCaption = value;
  UpdateText();
}

void TMenuItem::UpdateText()
{
  // A separator is a line alone: a styled menu would draw its "-" beside it.
  FQtAction->setSeparator(IsLine());
  if (IsLine()) {
    FQtAction->setText(QString());
    return;
  }
  QString text = FCaption;
  // The linked action owns its short cut, and a main-menu item owns a short
  // cut this item shares; the item then only shows its text.
  if (TAction* a = LinkedAction(); a && a->ShortCut() && !FShortCut)
    text += QLatin1Char('\t') + ShortCutToText(a->ShortCut());
  else if (FShortCut && FQtAction->shortcut().isEmpty())
    text += QLatin1Char('\t') + ShortCutToText(FShortCut);
  FQtAction->setText(text);
}

namespace {
const TMenuItem* RootOf(const TMenuItem* item)
{
  while (item->Parent())
    item = item->Parent();
  return item;
}
bool InMainMenu(const TMenuItem* item) { return dynamic_cast<TMainMenu*>(RootOf(item)->parent()) != nullptr; }
// The form (or other owner) of the menu the item is in.
QObject* MenuOwner(const TMenuItem* item)
{
  // A root item's QObject parent is its menu, and the menu's parent is the owner; a detached item
  // has no menu and yields null.
  const QObject* menu = RootOf(item)->parent();
  return menu ? menu->parent() : nullptr;
}
// Every menu item of the menus the owner holds.
std::vector<TMenuItem*> ItemsOf(QObject* owner)
{
  std::vector<TMenuItem*> items;
  for (QObject* o : owner->findChildren<QObject*>())
    if (auto* item = dynamic_cast<TMenuItem*>(o))
      items.push_back(item);
  return items;
}
} // namespace

void TMenuItem::ApplyShortCut()
{
  // One command owns each short cut: two actions with the same keys make Qt
  // run neither. As in the class library, the main menu's item wins over a
  // pop-up menu's of the same window.
  QKeySequence keys = ShortCutToKeySequence(FShortCut);
  if (FShortCut && !InMainMenu(this))
    if (QObject* owner = MenuOwner(this))
      for (const TMenuItem* other : ItemsOf(owner))
        if (other != this && other->FShortCut == FShortCut && InMainMenu(other)) {
          keys = QKeySequence();
          break;
        }
  // The action's keys must be set before UpdateText, which adds the short cut as plain text when
  // the action has none.
  FQtAction->setShortcut(keys);
  UpdateText();
}

void TMenuItem::ShortCutsChanged(TShortCut value)
{
  if (!value || !InMainMenu(this))
    return;
  if (QObject* owner = MenuOwner(this))
    for (TMenuItem* other : ItemsOf(owner))
      if (other->FShortCut == value && !InMainMenu(other))
        other->ApplyShortCut();
}

void TMenuItem::SetEnabled(bool value)
{
  FEnabled = value;
  FQtAction->setEnabled(value);
}

void TMenuItem::SetVisible(bool value)
{
  FVisible = value;
  FQtAction->setVisible(value);
}

void TMenuItem::SetChecked(bool value)
{
  FChecked = value;
  if (value && FRadioItem && FParent) {
    // Checking a radio item clears the checked radio items of the same group beside it. Unchecking
    // one leaves its siblings alone, so a group can have none checked.
    for (TMenuItem* sibling : FParent->FItems) {
      if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex && sibling->FChecked) {
        sibling->FChecked = false;
        sibling->UpdateCheck();
      }
    }
  }
  UpdateCheck();
}

void TMenuItem::SetRadioItem(bool value)
{
  FRadioItem = value;
  UpdateCheck();
}

void TMenuItem::SetAutoCheck(bool value)
{
  FAutoCheck = value;
  UpdateCheck();
}

void TMenuItem::UpdateCheck()
{
  // An action shows a check mark only while checkable, so a plain item becomes checkable for as
  // long as it is checked.
  FQtAction->setCheckable(FChecked || FRadioItem || FAutoCheck);
  FQtAction->setChecked(FChecked);
}

void TMenuItem::SetShortCut(TShortCut value)
{
  const TShortCut old = FShortCut;
  FShortCut = value;
  ApplyShortCut();
  // The first call lets pop-up items that gave way to the old keys take them back, the second
  // makes those sharing the new keys give way. Both read FShortCut, so it is stored beforehand.
  ShortCutsChanged(old);
  ShortCutsChanged(value);
}

void TMenuItem::SetImageIndex(int value)
{
  FImageIndex = value;
  UpdateIcon();
}

void TMenuItem::UpdateIcon()
{
  TImageList* images = Images();
  FQtAction->setIcon(images && FImageIndex >= 0 ? images->Icon(FImageIndex) : QIcon());
}

TMenuItem* TMenuItem::Items(int index) const
{
  if (index < 0 || index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item)
{
  Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item)
{
  if (!item || item == this)
    return;
  if (item->FParent)
    item->FParent->Remove(item);
  // The range is checked after the item has left its old parent: moving one of three items within
  // the same menu allows 0 to 2.
  if (index < 0 || index > Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  item->FParent = this;
  item->setParent(this);
  FItems.insert(FItems.begin() + index, item);
  // The action that now follows the new one; null makes insertAction append.
  QAction* before = index + 1 < Count() ? FItems[static_cast<size_t>(index) + 1]->FQtAction : nullptr;
  if (QWidget* host = Host())
    host->insertAction(before, item->FQtAction);
  // Images and short cut precedence depend on the root, so both are worked out again in the new
  // place.
  item->UpdateIcon();
  if (item->FShortCut) {
    item->ApplyShortCut();
    item->ShortCutsChanged(item->FShortCut);
  }
}

void TMenuItem::Remove(TMenuItem* item)
{
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it == FItems.end())
    return;
  if (QWidget* host = Host())
    host->removeAction(item->FQtAction);
  FItems.erase(it);
  item->FParent = nullptr;
  // The item goes back to its owner; if that is gone, it has no parent and whoever removed it must
  // delete it.
  item->setParent(item->FOwner.data());
}

void TMenuItem::Delete(int index)
{
  TMenuItem* item = Items(index);
  Remove(item);
  // An item with a living owner is only detached, and the owner deletes it later. Clear, in
  // contrast, deletes its items whatever their owner.
  if (!item->FOwner)
    delete item;
}

void TMenuItem::Clear()
{
  while (!FItems.empty())
    delete FItems.back();
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TMenuItem* TMenuItem::Find(const QString& caption) const
{
  // Accelerator marks and case are ignored, so "open" finds "&Open". Only direct sub-items are
  // searched.
  const QString wanted = StripAccelChars(caption);
  for (TMenuItem* item : FItems)
    if (StripAccelChars(item->FCaption).compare(wanted, Qt::CaseInsensitive) == 0)
      return item;
  return nullptr;
}

int TMenuItem::MenuIndex() const
{
  return FParent ? FParent->IndexOf(this) : -1;
}

void TMenuItem::SetMenuIndex(int value)
{
  TMenuItem* parent = FParent;
  if (!parent)
    return;
  const QPointer<QObject> owner = FOwner;
  parent->Remove(this);
  // Count() no longer includes this item, so with three items a value of 9 becomes 2, the last
  // place.
  parent->Insert(std::clamp(value, 0, parent->Count()), this);
  FOwner = owner;
}

void TMenuItem::Triggered()
{
  // Qt flips a checkable action itself; the item's Checked decides.
  if (FAutoCheck)
    SetChecked(!FChecked);
  else
    UpdateCheck();
  // The check state is settled first, so OnClick sees the new value.
  Click();
}

void TMenuItem::Click()
{
  if (OnClick)
    OnClick(this);
  else if (TAction* a = LinkedAction())
    a->Execute();
}

void TMenuItem::ActionChanged(TAction* action)
{
  // As the class library's action link: the caption follows the action
  // only while the item shows the action's caption, so an item captioned
  // on its own keeps its text when the action is enabled or renamed.
  if (!FFollowsActionCaption || FCaption == FActionCaption)
    FCaption = action->Caption();
  // Remembered for the next comparison: an item still showing "Open" follows the action to "Load",
  // but one recaptioned "Open file" keeps its text.
  FActionCaption = action->Caption();
  FFollowsActionCaption = true;
  FHint = action->Hint();
  SetEnabled(action->Enabled());
  SetVisible(action->Visible());
  FChecked = action->Checked();
  UpdateCheck();
  FImageIndex = action->ImageIndex();
  UpdateIcon();
  UpdateText();
}

TMenuItem* NewLine(QObject* owner)
{
  auto* item = new TMenuItem(owner);
  item->SetCaption(QStringLiteral("-"));
  return item;
}

// ---- TMainMenu -----------------------------------------------------------

TMainMenu::TMainMenu(QWidget* owner) : QObject(owner), FMenuBar(new QMenuBar(owner)), FItems(new TMenuItem(this))
{
  if (auto* form = qobject_cast<TForm*>(owner))
    form->SetMenuBar(FMenuBar);
  else if (auto* window = qobject_cast<QMainWindow*>(owner))
    window->setMenuBar(FMenuBar);
  // With the bar as the root's host, top-level items go straight into it.
  FItems->SetHost(FMenuBar, &FImageList);
}

// ---- TPopupMenu ----------------------------------------------------------

TPopupMenu::TPopupMenu(QObject* owner) : QObject(owner), FMenu(std::make_unique<QMenu>()), FItems(new TMenuItem(this))
{
  FItems->SetHost(FMenu.get(), &FImageList);
  // However the menu opens (Popup, a right click, a tool button's arrow).
  QObject::connect(FMenu.get(), &QMenu::aboutToShow, this, [this] {
    if (OnPopup)
      SafeCall([this] { OnPopup(this); });
  });
}

TPopupMenu::~TPopupMenu()
{
  // Deleted by hand while FMenu is still alive, because the items remove their actions from it.
  // Left to QObject's destructor, they would go after the menu had been destroyed.
  delete FItems;
}

void TPopupMenu::Popup(int x, int y)
{
  // Takes screen coordinates and returns at once, without waiting for a choice.
  FMenu->popup(QPoint(x, y));
}
