/*
 * Keeps actions, their lists and the controls that show them linked in both directions. A setter
 * stores its value and calls Changed, which tells the linked clients to copy the state; a
 * triggered QAction comes back through Execute to OnExecute. Whichever side is destroyed first
 * clears the other's pointer, so they can go in any order.
 */
#include "platform/ui/ActnList.h"

#include "platform/ui/ControlsEvents.h"
#include "platform/Exceptions.h"
#include "platform/SafeCall.h"

#include <QWidget>

#include <algorithm>

TActionClient::~TActionClient()
{
  // Unlinking does not call ActionChanged, which matters here: the derived part is already gone
  // and the method is pure virtual.
  LinkAction(nullptr);
}

void TActionClient::LinkAction(TAction* action)
{
  if (FLinkedAction == action)
    return;
  if (FLinkedAction) {
    auto& clients = FLinkedAction->FClients;
    clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
  }
  FLinkedAction = action;
  if (action) {
    action->FClients.push_back(this);
    ActionChanged(action);
  }
}

TActionList::TActionList(QObject* owner) : QObject(owner) {}

TActionList::~TActionList()
{
  // Runs before QObject deletes the child actions, so their destructors find no list and leave the
  // destroyed FActions alone.
  for (TAction* a : FActions)
    a->FActionList = nullptr;
}

TAction* TActionList::Actions(int index) const
{
  if (index < 0 || index >= ActionCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FActions[static_cast<size_t>(index)];
}

TAction::TAction(QObject* owner) : QObject(owner), FQtAction(new QAction(this))
{
  if (auto* list = dynamic_cast<TActionList*>(owner))
    SetActionList(list);
  QObject::connect(FQtAction, &QAction::triggered, this, [this] { SafeCall([this] { Execute(); }); });
}

TAction::~TAction()
{
  SetActionList(nullptr);
  // Clients are not told, so they keep the state they last copied.
  for (TActionClient* c : FClients)
    c->FLinkedAction = nullptr;
}

void TAction::SetActionList(TActionList* list)
{
  if (FActionList == list)
    return;
  if (FActionList) {
    auto& actions = FActionList->FActions;
    actions.erase(std::remove(actions.begin(), actions.end(), this), actions.end());
  }
  FActionList = list;
  if (list)
    list->FActions.push_back(this);
  AttachShortCut();
}

void TAction::SetCaption(const QString& value)
{
  FCaption = value;
  FQtAction->setText(value);
  Changed();
}

void TAction::SetHint(const QString& value)
{
  FHint = value;
  Changed();
}

void TAction::SetEnabled(bool value)
{
  FEnabled = value;
  FQtAction->setEnabled(value);
  Changed();
}

void TAction::SetChecked(bool value)
{
  FChecked = value;
  Changed();
}

void TAction::SetVisible(bool value)
{
  FVisible = value;
  FQtAction->setVisible(value);
  Changed();
}

void TAction::SetShortCut(TShortCut value)
{
  FShortCut = value;
  FQtAction->setShortcut(ShortCutToKeySequence(value));
  AttachShortCut();
  Changed();
}

void TAction::SetImageIndex(int value)
{
  FImageIndex = value;
  Changed();
}

// A short cut works only on an action added to a widget of the window: the
// nearest widget among the owners.
void TAction::AttachShortCut()
{
  if (!FShortCut)
    return;
  // With no widget among the owners the short cut is attached nowhere; a later SetShortCut or
  // change of list tries again.
  for (QObject* o = parent(); o; o = o->parent()) {
    if (auto* w = qobject_cast<QWidget*>(o)) {
      if (!w->actions().contains(FQtAction))
        w->addAction(FQtAction);
      return;
    }
  }
}

bool TAction::Execute()
{
  if (!FEnabled || !OnExecute)
    return false;
  OnExecute(this);
  return true;
}

void TAction::Changed()
{
  // A client may unlink itself while being told.
  const std::vector<TActionClient*> clients = FClients;
  // The copy keeps the loop valid while FClients changes. The search skips clients that were
  // unlinked or destroyed by an earlier one, comparing the pointer before it is used.
  for (TActionClient* c : clients)
    if (std::find(FClients.begin(), FClients.end(), c) != FClients.end())
      c->ActionChanged(this);
}
