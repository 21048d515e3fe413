// The 59 filter commands of the main window and their four category menus
// (a submenu of the effects menu and a tool button's drop-down each).
#include "app/AVIForm.h"
#include "filters/FilterCommandTable.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/Texts.h"

#include <algorithm>
#include <vector>

namespace {

// Keeps the order of the command table, which becomes the menu order. It reads the action pointers
// that CreateFilterActions stores in the form, so that has to run first.
std::vector<TAction*> CategoryActions(TAVIForm& form, TFilterCategory category)
{
  std::vector<TAction*> actions;
  for (const FilterCommand& filter : FilterCommands())
    if (filter.Category == category)
      actions.push_back(form.*filter.Action);
  return actions;
}

// The category's filter items, a line and the customise item.
TMenuItem* FillCategory(TMenuItem* menu, QObject* owner, const std::vector<TAction*>& actions,
                        const char* customizeName, const QString& suffix)
{
  // "Action" has six characters, so mid(6) leaves the bare filter name. The suffix keeps a
  // drop-down item's name apart from that of the submenu item for the same action, since both have
  // the same owner.
  for (TAction* action : actions) {
    auto* item = new TMenuItem(owner);
    // "ActionSwirl" shows as "ItemSwirl" (drop-down: "ItemSwirl2").
    item->SetName(QStringLiteral("Item") + action->Name().mid(6) + suffix);
    menu->Add(item);
    item->SetAction(action);
  }
  menu->Add(NewLine(owner));
  auto* customize = new TMenuItem(owner);
  customize->SetName(QString::fromLatin1(customizeName));
  customize->SetCaption(Txt("MainCustomize"));
  menu->Add(customize);
  // Returned because this item has no action behind it: the caller has to bind its click.
  return customize;
}

} // namespace

void TAVIForm::CreateFilterActions()
{
  ActionListProperties = new TActionList(this);
  for (const FilterCommand& filter : FilterCommands()) {
    auto* action = new TAction(ActionListProperties);
    action->SetName(QString::fromLatin1(filter.Name));
    action->SetCategory(QStringLiteral("Effects"));
    action->SetCaption(Txt(filter.Caption));
    action->SetEnabled(false);
    // The member pointer is copied into the handler, so it does not depend on the loop variable.
    action->OnExecute = [this, execute = filter.Execute](TObject* Sender) { (this->*execute)(Sender); };
    // The table names the form's member for each action; CategoryActions reads it back through the
    // same pointer.
    this->*filter.Action = action;
  }
}

// Fills every category twice, once in the effects submenu and once in the tool button's drop-down,
// with separate items that share their actions. The actions and the menus must exist beforehand.
void TAVIForm::FillFilterMenus()
{
  ItemCustomize = FillCategory(ItemArtistic, this, CategoryActions(*this, fcArtistic), "ItemCustomize", QString());
  ItemCustomizeDistort = FillCategory(ItemDistort, this, CategoryActions(*this, fcDistort), "ItemCustomizeDistort", QString());
  ItemCustomizeStylize = FillCategory(ItemStylize, this, CategoryActions(*this, fcStylize), "ItemCustomizeStylize", QString());
  ItemCustomizeMode = FillCategory(ItemMode, this, CategoryActions(*this, fcMode), "ItemCustomizeMode", QString());

  ItemCustomizeArtistic2 = FillCategory(PopupMenuArtistic->Items(), this, CategoryActions(*this, fcArtistic),
                                        "ItemCustomizeArtistic2", QStringLiteral("2"));
  // The distort drop-down has the fish eye before the shake.
  std::vector<TAction*> distort = CategoryActions(*this, fcDistort);
  const auto shake = std::find(distort.begin(), distort.end(), ActionShake);
  const auto fisheye = std::find(distort.begin(), distort.end(), ActionFisheye);
  // Moves the fish eye to the shake's place and shifts the shake and whatever lies between one
  // place back: shake, A, fish eye becomes fish eye, shake, A. This relies on both being in the
  // list with the shake first. Only this copy changes, so the submenu keeps the table's order.
  std::rotate(shake, fisheye, fisheye + 1);
  ItemCustomizeDistort2 = FillCategory(PopupMenuDistort->Items(), this, distort, "ItemCustomizeDistort2", QStringLiteral("2"));
  ItemCustomizeStylize2 = FillCategory(PopupMenuStylize->Items(), this, CategoryActions(*this, fcStylize),
                                       "ItemCustomizeStylize2", QStringLiteral("2"));
  ItemCustomizeMode2 = FillCategory(PopupMenuMode->Items(), this, CategoryActions(*this, fcMode),
                                    "ItemCustomizeMode2", QStringLiteral("2"));

  // Turns a member function into a click handler; the pointer is captured by value, as the handler
  // outlives this call.
  const auto bind = [this](void (TAVIForm::*handler)(TObject*)) {
    return [this, handler](TObject* Sender) { (this->*handler)(Sender); };
  };
  // Both customise items of a category get the same handler, so the submenu and the drop-down open
  // the customiser on the same category.
  ItemCustomize->OnClick = ItemCustomizeArtistic2->OnClick = bind(&TAVIForm::ItemCustomizeArtistic2Click);
  ItemCustomizeDistort->OnClick = ItemCustomizeDistort2->OnClick = bind(&TAVIForm::ItemCustomizeDistortClick);
  ItemCustomizeMode->OnClick = ItemCustomizeMode2->OnClick = bind(&TAVIForm::ItemCustomizeModeClick);
  ItemCustomizeStylize->OnClick = ItemCustomizeStylize2->OnClick = bind(&TAVIForm::ItemCustomizeStylizeClick);
}
