#pragma once

#include "platform/ui/ControlsImageList.h"
#include "platform/ui/ControlsKeys.h"
#include "platform/Types.h"

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class TAction;

// A menu item or button linked to an action shows the action's caption,
// hint, enabled, checked and visible state and runs it when chosen.
class TActionClient {
public:
  virtual ~TActionClient();
  TAction* LinkedAction() const { return FLinkedAction; }

protected:
  // Links to an action (nullptr unlinks) and copies its state at once.
  void LinkAction(TAction* action);
  // The action's state changed: copy it.
  virtual void ActionChanged(TAction* action) = 0;

private:
  friend class TAction;
  TAction* FLinkedAction = nullptr;
};

class TActionList : public QObject, public TObject {
public:
  explicit TActionList(QObject* owner = nullptr);
  ~TActionList() override;
  const char* ClassName() const override { return "TActionList"; }
  int ActionCount() const { return static_cast<int>(FActions.size()); }
  TAction* Actions(int index) const;
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* images) { FImages = images; }

private:
  friend class TAction;
  std::vector<TAction*> FActions;
  QPointer<TImageList> FImages;
};

class TAction : public QObject, public TObject {
public:
  // The action joins the list when one is given (it is then also owned by it).
  explicit TAction(QObject* owner = nullptr);
  ~TAction() override;
  const char* ClassName() const override { return "TAction"; }

  TActionList* ActionList() const { return FActionList; }
  void SetActionList(TActionList* list);

  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  QString Hint() const { return FHint; }
  void SetHint(const QString& value);
  QString Category() const { return FCategory; }
  void SetCategory(const QString& value) { FCategory = value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // Works while the owning window is active, whether or not a menu shows it.
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t value) { FTag = value; }
  QString Name() const { return objectName(); }
  void SetName(const QString& name) { setObjectName(name); }

  // Runs OnExecute with the action as Sender; false when the action is
  // disabled or has no handler.
  bool Execute();
  TNotifyEvent OnExecute;

  QAction* QtAction() const { return FQtAction; }

private:
  friend class TActionClient;
  friend class TActionList;
  void Changed();
  void AttachShortCut();

  TActionList* FActionList = nullptr;
  QString FCaption;
  QString FHint;
  QString FCategory;
  bool FEnabled = true;
  bool FChecked = false;
  bool FVisible = true;
  TShortCut FShortCut = 0;
  int FImageIndex = -1;
  intptr_t FTag = 0;
  QAction* FQtAction;
  std::vector<TActionClient*> FClients;
};
