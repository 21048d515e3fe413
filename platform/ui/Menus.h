#pragma once

#include "platform/ui/ActnList.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/ui/ControlsKeys.h"
#include "platform/Types.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class TControl;

// One command of a menu, or a sub-menu when it has items of its own. The
// caption "-" makes a separator; "&" marks the accelerator. An item belongs
// to its owner until it is added to a menu, then to that menu.
class TMenuItem : public QObject, public TObject, public TActionClient {
public:
  explicit TMenuItem(QObject* owner = nullptr);
  ~TMenuItem() override;
  const char* ClassName() const override { return "TMenuItem"; }

  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  bool IsLine() const { return FCaption == QLatin1String("-"); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool Checked() const { return FChecked; }
  // Checking a radio item clears the radio items of its group beside it.
  void SetChecked(bool value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value) { FGroupIndex = value; }
  // Choosing the item toggles Checked before OnClick runs.
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut value);
  QString Hint() const { return FHint; }
  void SetHint(const QString& value) { FHint = value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t value) { FTag = value; }
  QString Name() const { return objectName(); }
  void SetName(const QString& name) { setObjectName(name); }
  TAction* Action() const { return LinkedAction(); }
  // Linking takes the action's caption. A caption given to the item after
  // that stays: the item follows the action's caption only while it shows it.
  void SetAction(TAction* action)
  {
    FFollowsActionCaption = false;
    LinkAction(action);
  }

  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int index) const;
  TMenuItem* operator[](int index) const { return Items(index); }
  TMenuItem* Parent() const { return FParent; }
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  // Takes the item out; it goes back to its owner (without one it is freed).
  void Delete(int index);
  void Remove(TMenuItem* item);
  // Frees every item.
  void Clear();
  int IndexOf(const TMenuItem* item) const;
  // The item whose caption, without "&", equals caption (case-insensitive).
  TMenuItem* Find(const QString& caption) const;
  int MenuIndex() const;
  void SetMenuIndex(int value);

  // As the user choosing the item: OnClick, or else the linked action.
  void Click();
  // Runs for a command when chosen and for a sub-menu when it opens.
  TNotifyEvent OnClick;

  QAction* QtAction() const { return FQtAction; }
  // The drop-down of a sub-menu (created with its first item).
  QMenu* QtMenu() const { return FSubMenu.get(); }

protected:
  void ActionChanged(TAction* action) override;

private:
  friend class TMainMenu;
  friend class TPopupMenu;
  QWidget* Host();
  void SetHost(QWidget* host, const QPointer<TImageList>* images);
  void UpdateText();
  void ApplyShortCut();
  // The pop-up items of the same window that share value yield to or take it back from this main-menu item.
  void ShortCutsChanged(TShortCut value);
  void UpdateCheck();
  void UpdateIcon();
  void Triggered();
  TImageList* Images() const;

  QPointer<QObject> FOwner;
  TMenuItem* FParent = nullptr;
  std::vector<TMenuItem*> FItems;
  QAction* FQtAction;
  std::unique_ptr<QMenu> FSubMenu;
  QPointer<QWidget> FHost;
  const QPointer<TImageList>* FImages = nullptr;
  QString FCaption;
  // The action caption the item showed last, and whether it still shows it.
  QString FActionCaption;
  bool FFollowsActionCaption = false;
  QString FHint;
  bool FEnabled = true;
  bool FVisible = true;
  bool FChecked = false;
  bool FRadioItem = false;
  bool FAutoCheck = false;
  int FGroupIndex = 0;
  TShortCut FShortCut = 0;
  int FImageIndex = -1;
  intptr_t FTag = 0;
};

// The menu bar of a window. A form or a QMainWindow owner shows it at once
// (a form above its client area); any other owner places MenuBar() itself.
class TMainMenu : public QObject, public TObject {
public:
  explicit TMainMenu(QWidget* owner);
  const char* ClassName() const override { return "TMainMenu"; }
  TMenuItem* Items() const { return FItems; }
  QMenuBar* MenuBar() const { return FMenuBar; }
  TImageList* Images() const { return FImageList; }
  void SetImages(TImageList* images) { FImageList = images; }

private:
  QMenuBar* FMenuBar;
  TMenuItem* FItems;
  QPointer<TImageList> FImageList;
};

// A context menu: shown by Popup, or by a right click on a control whose
// PopupMenu it is while AutoPopup is set.
class TPopupMenu : public QObject, public TObject {
public:
  explicit TPopupMenu(QObject* owner = nullptr);
  ~TPopupMenu() override;
  const char* ClassName() const override { return "TPopupMenu"; }
  TMenuItem* Items() const { return FItems; }
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool value) { FAutoPopup = value; }
  // The control whose right click showed the menu last.
  TControl* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TControl* control) { FPopupComponent = control; }
  TImageList* Images() const { return FImageList; }
  void SetImages(TImageList* images) { FImageList = images; }
  // Shows the menu at the screen point and returns at once; OnPopup runs
  // before the menu shows.
  void Popup(int x, int y);
  TNotifyEvent OnPopup;
  QMenu* QtMenu() const { return FMenu.get(); }

private:
  std::unique_ptr<QMenu> FMenu;
  TMenuItem* FItems;
  QPointer<TImageList> FImageList;
  bool FAutoPopup = true;
  TControl* FPopupComponent = nullptr;
};

// A separator item (caption "-").
TMenuItem* NewLine(QObject* owner = nullptr);
