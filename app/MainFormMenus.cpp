// The main menu and the pop-up menus (frame list, preview and the tool
// buttons' drop-downs).
#include "app/AVIForm.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/ControlsKeys.h"
#include "platform/Edition.h"
#include "platform/ui/Menus.h"
#include "platform/Texts.h"

namespace {

// Builds the main form's menu bar and its pop-up menus item by item, in the order in which they
// appear. One AddItem overload gives an item its own caption, the other binds it to a TAction that
// several menus can share. The action pointers are read while the menus are built, so the actions
// have to exist before either method runs. Only the reopen submenu, its entries and Exit get click
// handlers here; ConnectSettingsCommands attaches several others and needs the items of both
// methods to exist.
constexpr TShortCut Ctrl(char key) { return static_cast<TShortCut>(scCtrl | key); }
// The key has to be the upper-case letter, as its character code is or-ed in unchanged: 'P' adds
// 0x50, while 'p' would add 0x70 and so give a different shortcut.
constexpr TShortCut CtrlAlt(char key) { return static_cast<TShortCut>(scCtrl | scAlt | key); }

// An item with its own caption, added to parent.
TMenuItem* AddItem(TMenuItem* parent, QObject* owner, const char* name, const QString& caption)
{
  // Owner and parent are separate: the form is the owner even of an item deep in a submenu, while
  // parent only decides where the item hangs.
  auto* item = new TMenuItem(owner);
  item->SetName(QString::fromLatin1(name));
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

// An item that shows and runs an action.
TMenuItem* AddItem(TMenuItem* parent, QObject* owner, const char* name, TAction* action)
{
  auto* item = new TMenuItem(owner);
  item->SetName(QString::fromLatin1(name));
  parent->Add(item);
  // The action is attached last, when the item already has its name and its place. What a caller
  // sets afterwards, such as the caption of ItemFly, is applied on top of the action.
  item->SetAction(action);
  return item;
}

// Returns the separator so that a caller can hide it along with the items it sets apart; only the
// one above ItemHideBanner is kept for that.
TMenuItem* AddLine(TMenuItem* parent, QObject* owner)
{
  TMenuItem* line = NewLine(owner);
  parent->Add(line);
  return line;
}

} // namespace

// Works from left to right through the bar, making each top item before its children because
// AddItem needs the parent pointer already set. The order of the calls is the order on screen, so
// moving a line moves the entry.
void TAVIForm::CreateMainMenu()
{
  MainMenu1 = new TMainMenu(this);
  TMenuItem* bar = MainMenu1->Items();

  File1 = AddItem(bar, this, "File1", Txt("MainMenuFile"));
  ItemWizard = AddItem(File1, this, "ItemWizard", ActionWizard);
  ItemNew = AddItem(File1, this, "ItemNew", Txt("MainNewProject"));
  ItemNew->SetShortCut(Ctrl('N'));
  ItemOpen = AddItem(File1, this, "ItemOpen", Txt("MainOpenProject"));
  ItemOpen->SetShortCut(Ctrl('O'));
  ItemSaveProject = AddItem(File1, this, "ItemSaveProject", ActionSaveProject);
  ItemSaveAs = AddItem(File1, this, "ItemSaveAs", ActionSaveAs);
  AddLine(File1, this);
  ItemSaveFrame = AddItem(File1, this, "ItemSaveFrame", ActionSaveFrame);
  ItemCopy = AddItem(File1, this, "ItemCopy", ActionCopy);
  AddLine(File1, this);
  ItemCreateSave = AddItem(File1, this, "ItemCreateSave", ActionCreate);
  AddLine(File1, this);
  ItemProjectOptions = AddItem(File1, this, "ItemProjectOptions", Txt("MainProjectOptions"));
  ItemProjectOptions->SetShortCut(CtrlAlt('P'));
  // No action stands behind this item, so its enabled state lives in the item alone and has to be
  // switched on through ItemProjectOptions itself.
  ItemProjectOptions->SetEnabled(false);
  AddLine(File1, this);
  ReopenItem = AddItem(File1, this, "ReopenItem", Txt("MainReopen"));
  // Doubles as the "empty" notice and as the first recent entry. It starts disabled with the
  // notice as its caption; UpdateRecentProjects enables it and ReopenItemClick replaces the
  // caption.
  ListItem0 = AddItem(ReopenItem, this, "ListItem0", Txt("MainReopenEmpty"));
  ListItem0->SetEnabled(false);
  // Addresses of the member pointers, so that the loop can store each new item in its own member.
  // The order matters: these four must follow ListItem0 directly in the submenu, because
  // ReopenItemClick and ListItem0Click turn menu positions into list indexes.
  TMenuItem** recent[] = {&ListItem1, &ListItem2, &ListItem3, &ListItem4};
  const char* recentNames[] = {"ListItem1", "ListItem2", "ListItem3", "ListItem4"};
  // The entries start hidden and without a caption; ReopenItemClick shows as many as there are
  // names.
  for (size_t i = 0; i < std::size(recent); ++i) {
    *recent[i] = AddItem(ReopenItem, this, recentNames[i], QString());
    (*recent[i])->SetVisible(false);
  }
  // The captions are filled in when the submenu is clicked, so UpdateRecentProjects can change the
  // list without touching the items' texts.
  ReopenItem->OnClick = [this](TObject* Sender) { ReopenItemClick(Sender); };
  // The braces copy the pointers, so this has to come after the loop that sets ListItem1 to
  // ListItem4. One handler serves all five and tells them apart by Sender's position: ListItem2
  // stands two places after ListItem0 and gives index 2.
  for (TMenuItem* item : {ListItem0, ListItem1, ListItem2, ListItem3, ListItem4})
    item->OnClick = [this](TObject* Sender) { ListItem0Click(Sender); };
  AddLine(File1, this);
  ItemExit = AddItem(File1, this, "ItemExit", Txt("MainExit"));
  ItemExit->OnClick = [this](TObject* Sender) { ItemExitClick(Sender); };

  Edit1 = AddItem(bar, this, "Edit1", Txt("MainMenuEdit"));
  ItemAdd = AddItem(Edit1, this, "ItemAdd", ActionAdd);
  ItemAddDir = AddItem(Edit1, this, "ItemAddDir", ActionAddDir);
  ItemInsert = AddItem(Edit1, this, "ItemInsert", ActionInsert);
  ItemDelete = AddItem(Edit1, this, "ItemDelete", ActionDelete);
  ItemOptionsAdd = AddItem(Edit1, this, "ItemOptionsAdd", Txt("MainOptionsAdd"));
  ItemOptionsAdd->SetEnabled(false);
  AddLine(Edit1, this);
  ItemRefresh = AddItem(Edit1, this, "ItemRefresh", ActionRefresh);
  AddLine(Edit1, this);
  ItemUp = AddItem(Edit1, this, "ItemUp", ActionUp);
  ItemDown = AddItem(Edit1, this, "ItemDown", ActionDown);
  AddLine(Edit1, this);
  ItemDelay = AddItem(Edit1, this, "ItemDelay", ActionDelay);
  ItemColor = AddItem(Edit1, this, "ItemColor", ActionColor);
  AddLine(Edit1, this);
  ItemSelAll = AddItem(Edit1, this, "ItemSelAll", ActionSelAll);
  AddLine(Edit1, this);
  ItemInsertSound = AddItem(Edit1, this, "ItemInsertSound", ActionInsertWav);
  AddLine(Edit1, this);
  ItemProperties = AddItem(Edit1, this, "ItemProperties", ActionProperties);

  View1 = AddItem(bar, this, "View1", Txt("MainMenuView"));
  ItemPanels = AddItem(View1, this, "ItemPanels", ActionPanels);
  AddLine(View1, this);
  ItemIcons = AddItem(View1, this, "ItemIcons", ActionIcons);
  ItemSmallicon = AddItem(View1, this, "ItemSmallicon", ActionSmallicon);
  ItemList = AddItem(View1, this, "ItemList", ActionList);
  ItemReport = AddItem(View1, this, "ItemReport", ActionReport);
  // Kept so that the separator can be hidden with the banner item; otherwise the View menu would
  // end in a bare line.
  TMenuItem* bannerLine = AddLine(View1, this);
  ItemHideBanner = AddItem(View1, this, "ItemHideBanner", Txt("MainItemHideBanner"));
  ItemHideBanner->SetEnabled(false);
  // The English edition has no banner.
  if (IsEnglishEdition()) {
    bannerLine->SetVisible(false);
    ItemHideBanner->SetVisible(false);
  }

  Effects1 = AddItem(bar, this, "Effects1", Txt("MainMenuEffects"));
  ItemClone = AddItem(Effects1, this, "ItemClone", ActionClone);
  ItemEmpty = AddItem(Effects1, this, "ItemEmpty", ActionEmpty);
  ItemAlpha = AddItem(Effects1, this, "ItemAlpha", Txt("MainAlpha"));
  ItemAlpha->SetEnabled(false);
  ItemAddText = AddItem(Effects1, this, "ItemAddText", ActionAddText);
  ItemFly = AddItem(Effects1, this, "ItemFly", ActionFly);
  // Set after the action is attached, so the menu shows this text in place of the action's own
  // caption. ItemFly2 in the pop-up does the same with the same text.
  ItemFly->SetCaption(Txt("MainItemFly"));
  ItemTypeText = AddItem(Effects1, this, "ItemTypeText", ActionTypeText);
  AddLine(Effects1, this);
  ItemArtistic = AddItem(Effects1, this, "ItemArtistic", Txt("MainMenuArtistic"));
  ItemDistort = AddItem(Effects1, this, "ItemDistort", Txt("MainMenuDistort"));
  // The English edition lists the colour-mode filters before the stylize ones.
  if (IsEnglishEdition()) {
    // Both branches make the same two members under the same names and differ only in order, so
    // the code below can use either without asking for the edition.
    ItemMode = AddItem(Effects1, this, "ItemMode", Txt("MainMenuMode"));
    ItemStylize = AddItem(Effects1, this, "ItemStylize", Txt("MainMenuStylize"));
  } else {
    ItemStylize = AddItem(Effects1, this, "ItemStylize", Txt("MainMenuStylize"));
    ItemMode = AddItem(Effects1, this, "ItemMode", Txt("MainMenuMode"));
  }
  // Has to follow the edition branches, since ItemStylize and ItemMode are only set there.
  for (TMenuItem* category : {ItemArtistic, ItemDistort, ItemStylize, ItemMode})
    category->SetEnabled(false);
  AddLine(Effects1, this);
  ItemFlip = AddItem(Effects1, this, "ItemFlip", Txt("MainFlip"));
  // Disabling the parent is enough to keep the whole submenu out of reach; the four entries below
  // stay enabled themselves, so enabling ItemFlip opens them all at once.
  ItemFlip->SetEnabled(false);
  ItemNormal = AddItem(ItemFlip, this, "ItemNormal", Txt("MainFlipNormal"));
  AddLine(ItemFlip, this);
  ItemHorizontal = AddItem(ItemFlip, this, "ItemHorizontal", Txt("MainFlipHorizontal"));
  ItemVertical = AddItem(ItemFlip, this, "ItemVertical", Txt("MainFlipVertical"));
  ItemHorizVert = AddItem(ItemFlip, this, "ItemHorizVert", Txt("MainFlipBoth"));

  Test1 = AddItem(bar, this, "Test1", Txt("MainMenuTest"));
  ItemRunAVI = AddItem(Test1, this, "ItemRunAVI", Txt("MainRunAVI"));
  ItemRunAVI->SetShortCut(CtrlAlt('R'));
  ItemRunGIF = AddItem(Test1, this, "ItemRunGIF", Txt("MainRunGIF"));
  ItemRunGIF->SetShortCut(Ctrl('M'));
  ItemPause = AddItem(Test1, this, "ItemPause", Txt("MainPause"));
  ItemPause->SetShortCut(Ctrl('W'));
  ItemStop = AddItem(Test1, this, "ItemStop", Txt("MainStop"));
  ItemStop->SetShortCut(Ctrl('H'));
  // These four have no action, so each needs its own call to be enabled later.
  for (TMenuItem* item : {ItemRunAVI, ItemRunGIF, ItemPause, ItemStop})
    item->SetEnabled(false);

  Utilities1 = AddItem(bar, this, "Utilities1", Txt("MainMenuUtilities"));
  ItemEditor = AddItem(Utilities1, this, "ItemEditor", ActionEditor);
  ItemCapture = AddItem(Utilities1, this, "ItemCapture", Txt("MainCapture"));
  ItemAvi = AddItem(Utilities1, this, "ItemAvi", Txt("MainAviConverter"));
  ItemMorphing1 = AddItem(Utilities1, this, "ItemMorphing1", ActionMorphing1);
  ItemMorphing2 = AddItem(Utilities1, this, "ItemMorphing2", ActionMorphing2);
  ItemEnvir = AddItem(Utilities1, this, "ItemEnvir", Txt("MainSettings"));

  Help1 = AddItem(bar, this, "Help1", Txt("MainMenuHelp"));
  ItemContent = AddItem(Help1, this, "ItemContent", Txt("MainHelpContents"));
  ItemAbout = AddItem(Help1, this, "ItemAbout", Txt("MainAbout"));

  FillFilterMenus();
}

// An item has one place in one menu, so a command offered here as well gets a second item. Where
// both are bound to the same action, as ItemDelete and ItemDelete2 are, a change to the action
// reaches both; pairs with their own captions have to be changed one by one.
void TAVIForm::CreatePopupMenus()
{
  PopupMenu5 = new TPopupMenu(this);
  TMenuItem* frames = PopupMenu5->Items();
  ItemAdd2 = AddItem(frames, this, "ItemAdd2", ActionAdd);
  ItemInsert2 = AddItem(frames, this, "ItemInsert2", ActionInsert);
  ItemDelete2 = AddItem(frames, this, "ItemDelete2", ActionDelete);
  AddLine(frames, this);
  ItemRefresh2 = AddItem(frames, this, "ItemRefresh2", ActionRefresh);
  AddLine(frames, this);
  ItemUp2 = AddItem(frames, this, "ItemUp2", ActionUp);
  ItemDown2 = AddItem(frames, this, "ItemDown2", ActionDown);
  AddLine(frames, this);
  ItemDelay2 = AddItem(frames, this, "ItemDelay2", ActionDelay);
  // Runs ActionColor, whatever its name suggests; the select-all entry of this menu is ItemSelAll2
  // below.
  ItemSelectAll2 = AddItem(frames, this, "ItemSelectAll2", ActionColor);
  AddLine(frames, this);
  ItemSelAll2 = AddItem(frames, this, "ItemSelAll2", ActionSelAll);
  AddLine(frames, this);
  ItemProperties2 = AddItem(frames, this, "ItemProperties2", ActionProperties);

  PopupMenu4 = new TPopupMenu(this);
  ItemSaveFrame2 = AddItem(PopupMenu4->Items(), this, "ItemSaveFrame2", ActionSaveFrame);
  ItemCopy2 = AddItem(PopupMenu4->Items(), this, "ItemCopy2", ActionCopy);

  PopupMenu3 = new TPopupMenu(this);
  ItemTestAVI = AddItem(PopupMenu3->Items(), this, "ItemTestAVI", Txt("MainTestAVI"));
  // Same keys as ItemRunAVI, and ItemTestGIF below repeats those of ItemRunGIF; a change of
  // shortcut has to be made in both methods.
  ItemTestAVI->SetShortCut(CtrlAlt('R'));
  ItemTestGIF = AddItem(PopupMenu3->Items(), this, "ItemTestGIF", Txt("MainRunGIF"));
  ItemTestGIF->SetShortCut(Ctrl('M'));

  PopupMenuAdd = new TPopupMenu(this);
  ItemAdd3 = AddItem(PopupMenuAdd->Items(), this, "ItemAdd3", ActionAdd);
  ItemAddDir2 = AddItem(PopupMenuAdd->Items(), this, "ItemAddDir2", ActionAddDir);
  AddLine(PopupMenuAdd->Items(), this);
  ItemOptionsAdd2 = AddItem(PopupMenuAdd->Items(), this, "ItemOptionsAdd2", Txt("MainOptionsAdd"));
  // Separate from ItemOptionsAdd in the Edit menu, though both open the same dialog: enabling one
  // leaves the other disabled.
  ItemOptionsAdd2->SetEnabled(false);

  PopupMenuView = new TPopupMenu(this);
  // The returned pointers are dropped in this menu, since the shared actions carry the state and
  // the commands of its items.
  AddItem(PopupMenuView->Items(), this, "ItemPanels2", ActionPanels);
  AddItem(PopupMenuView->Items(), this, "ItemIcons2", ActionIcons);
  AddItem(PopupMenuView->Items(), this, "ItemSmallicon2", ActionSmallicon);
  AddItem(PopupMenuView->Items(), this, "ItemList2", ActionList);
  AddItem(PopupMenuView->Items(), this, "ItemReport2", ActionReport);

  PopupMenu7 = new TPopupMenu(this);
  ItemAddText2 = AddItem(PopupMenu7->Items(), this, "ItemAddText2", ActionAddText);
  ItemFly2 = AddItem(PopupMenu7->Items(), this, "ItemFly2", ActionFly);
  ItemFly2->SetCaption(Txt("MainItemFly"));
  ItemType = AddItem(PopupMenu7->Items(), this, "ItemType", ActionTypeText);

  // Unlike the other pop-ups, these four are left without items by this method.
  PopupMenuArtistic = new TPopupMenu(this);
  PopupMenuDistort = new TPopupMenu(this);
  PopupMenuStylize = new TPopupMenu(this);
  PopupMenuMode = new TPopupMenu(this);

  PopupMenu1 = new TPopupMenu(this);
  // The captions come from the same text keys as the ItemFlip submenu, which keeps the wording
  // alike; only the separator after the first entry is left out here.
  ItemNormal2 = AddItem(PopupMenu1->Items(), this, "ItemNormal2", Txt("MainFlipNormal"));
  ItemHorizontal2 = AddItem(PopupMenu1->Items(), this, "ItemHorizontal2", Txt("MainFlipHorizontal"));
  ItemVertical2 = AddItem(PopupMenu1->Items(), this, "ItemVertical2", Txt("MainFlipVertical"));
  ItemHorizVert2 = AddItem(PopupMenu1->Items(), this, "ItemHorizVert2", Txt("MainFlipBoth"));
}
