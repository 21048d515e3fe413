#pragma once

#include "platform/ui/ActnList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ControlsStrings.h"
#include "platform/ui/ModalResult.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

// Text that sizes itself to its caption while AutoSize is set. "&" in the
// caption underlines nothing unless FocusControl names the control the
// accelerator moves to; "&&" shows a plain "&".
class TLabel : public TWidgetControl<QLabel> {
public:
  explicit TLabel(QWidget* parent);
  const char* ClassName() const override { return "TLabel"; }
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  bool WordWrap() const { return wordWrap(); }
  void SetWordWrap(bool value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout value);
  // A transparent label shows its parent through; otherwise Color fills it.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  TControl* FocusControl() const { return FFocusWidget ? FFocusControl : nullptr; }
  void SetFocusControl(TControl* control);

protected:
  void ApplyColor() override;
  void FontChanged() override { AdjustSize(); }

private:
  void ApplyAlignment();
  void AdjustSize();
  QString FCaption;
  bool FAutoSize = true;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FTransparent = false;
  TControl* FFocusControl = nullptr;
  QPointer<QWidget> FFocusWidget;
};

class TStaticText : public TLabel {
public:
  using TLabel::TLabel;
  const char* ClassName() const override { return "TStaticText"; }
};

// A one-line edit box. OnChange runs for every change of the text, typed or
// set from code.
class TEdit : public TWidgetControl<QLineEdit> {
public:
  explicit TEdit(QWidget* parent);
  const char* ClassName() const override { return "TEdit"; }
  QString Text() const { return text(); }
  void SetText(const QString& value);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool value) { setReadOnly(value); }
  // 0 means no limit.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value);
  // Typed characters other than the digits 0 to 9 are refused.
  bool NumbersOnly() const { return FNumbersOnly; }
  void SetNumbersOnly(bool value);
  char16_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char16_t value);
  int SelStart() const;
  void SetSelStart(int value);
  int SelLength() const { return selectionLength(); }
  void SetSelLength(int value);
  QString SelText() const { return selectedText(); }
  void SelectAll() { selectAll(); }
  void Clear() { SetText(QString()); }
  TNotifyEvent OnChange;

protected:
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
  // Runs OnChange (the text changed).
  virtual void Change();

private:
  int FMaxLength = 0;
  bool FNumbersOnly = false;
  char16_t FPasswordChar = 0;
};

class TMemo;

// The lines of a memo.
class TMemoLines : public TControlStrings {
public:
  explicit TMemoLines(TMemo* memo) : FMemo(memo) {}
  int Count() const override;

protected:
  QString Get(int index) const override;
  void Put(int index, const QString& value) override;
  void InsertItem(int index, const QString& value) override;
  void DeleteItem(int index) override;
  void ClearItems() override;

private:
  TMemo* FMemo;
};

// Multi-line text; lines wrap unless a horizontal scroll bar is asked for or
// WordWrap is cleared.
class TMemo : public TWidgetControl<QPlainTextEdit> {
public:
  explicit TMemo(QWidget* parent);
  const char* ClassName() const override { return "TMemo"; }
  TMemoLines* Lines() { return &FLines; }
  QString Text() const;
  void SetText(const QString& value);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool value) { setReadOnly(value); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  // The caret position in characters; setting it scrolls the caret into view.
  int SelStart() const;
  void SetSelStart(int value);
  QString SelText() const;
  void SelectAll() { selectAll(); }
  void CopyToClipboard() { copy(); }
  void Clear() { FLines.Clear(); }
  TNotifyEvent OnChange;

protected:
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }

private:
  friend class TMemoLines;
  void ApplyWrap();
  void Changed();
  TMemoLines FLines;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  int FCodeChange = 0;
};

// A push button. ModalResult, Default and Cancel are read by the form that
// holds the button (see platform/Form.h): a click puts a button's modal
// result in the form before OnClick runs, and the modal form closes with it
// once OnClick is done unless the handler set it back to mrNone; Enter
// presses the Default button and Escape the Cancel one.
class TButton : public TWidgetControl<QPushButton>, public TActionClient {
public:
  explicit TButton(QWidget* parent);
  const char* ClassName() const override { return "TButton"; }
  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }
  int ModalResult() const;
  void SetModalResult(int value);
  bool Default() const;
  void SetDefault(bool value);
  bool Cancel() const;
  void SetCancel(bool value);
  TAction* Action() const { return LinkedAction(); }
  void SetAction(TAction* action) { LinkAction(action); }
  // Presses the button, as the user does (the form sees the modal result).
  void Click() override { click(); }

protected:
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Button; }
  bool ClicksOnMouseUp() const override { return false; }
  void ActionChanged(TAction* action) override;

private:
  void Clicked();
};

// Setting Checked from code runs OnClick when the state changes, as a click
// does; SetCheckedSilently sets it without running any handler.
class TCheckBox : public TWidgetControl<QCheckBox> {
public:
  explicit TCheckBox(QWidget* parent);
  const char* ClassName() const override { return "TCheckBox"; }
  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }
  bool Checked() const { return isChecked(); }
  void SetChecked(bool value);
  void SetCheckedSilently(bool value);
  TCheckBoxState State() const;
  void SetState(TCheckBoxState value);
  bool AllowGrayed() const { return isTristate(); }
  void SetAllowGrayed(bool value) { setTristate(value); }

protected:
  bool ClicksOnMouseUp() const override { return false; }
};

// Radio buttons with the same parent exclude each other. Checking one from
// code runs its OnClick; SetCheckedSilently does not.
class TRadioButton : public TWidgetControl<QRadioButton> {
public:
  explicit TRadioButton(QWidget* parent);
  const char* ClassName() const override { return "TRadioButton"; }
  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }
  bool Checked() const { return isChecked(); }
  void SetChecked(bool value);
  void SetCheckedSilently(bool value);

protected:
  bool ClicksOnMouseUp() const override { return false; }

private:
  bool FWasChecked = false;
};

class TGroupBox : public TWidgetControl<QGroupBox> {
public:
  explicit TGroupBox(QWidget* parent);
  const char* ClassName() const override { return "TGroupBox"; }
  QString Caption() const { return title(); }
  void SetCaption(const QString& value) { setTitle(value); }
  QRect AlignArea() override;
};

// The items of a combo box.
class TComboBoxStrings : public TControlStrings {
public:
  explicit TComboBoxStrings(QComboBox* box) : FBox(box) {}
  int Count() const override { return FBox->count(); }

protected:
  QString Get(int index) const override { return FBox->itemText(index); }
  void Put(int index, const QString& value) override { FBox->setItemText(index, value); }
  void InsertItem(int index, const QString& value) override;
  void DeleteItem(int index) override;
  void ClearItems() override;

private:
  QComboBox* FBox;
};

// A drop-down list. ItemIndex set from code runs no handler; OnChange runs
// when the user picks another item or edits the text.
class TComboBox : public TWidgetControl<QComboBox> {
public:
  explicit TComboBox(QWidget* parent);
  const char* ClassName() const override { return "TComboBox"; }
  TComboBoxStrings* Items() { return &FItems; }
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int value);
  QString Text() const { return currentText(); }
  // In a drop-down list the text selects the item that has it (or none).
  void SetText(const QString& value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle value);
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int value) { setMaxVisibleItems(value); }
  void Clear() { FItems.Clear(); }
  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;

protected:
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
  bool ClicksOnMouseUp() const override { return false; }

private:
  TComboBoxStrings FItems;
  TComboBoxStyle FStyle = csDropDown;
};

// The items of a list box.
class TListBoxStrings : public TControlStrings {
public:
  explicit TListBoxStrings(QListWidget* list) : FList(list) {}
  int Count() const override { return FList->count(); }
  // Set up each new item (a check list box makes it checkable).
  std::function<void(QListWidgetItem*)> Prepare;

protected:
  QString Get(int index) const override { return FList->item(index)->text(); }
  void Put(int index, const QString& value) override;
  void InsertItem(int index, const QString& value) override;
  void DeleteItem(int index) override;
  void ClearItems() override;

private:
  QListWidget* FList;
};

// A list of strings. OnClick runs when the user changes the selection.
class TListBox : public TWidgetControl<QListWidget> {
public:
  explicit TListBox(QWidget* parent);
  const char* ClassName() const override { return "TListBox"; }
  TListBoxStrings* Items() { return &FItems; }
  int ItemIndex() const { return currentRow(); }
  void SetItemIndex(int value);
  bool MultiSelect() const;
  void SetMultiSelect(bool value);
  bool Selected(int index) const;
  void SetSelected(int index, bool value);
  int SelCount() const { return static_cast<int>(selectedItems().size()); }
  // 0 is the style's own height.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value);
  void Clear() { FItems.Clear(); }

protected:
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
  bool ClicksOnMouseUp() const override { return false; }
  int FCodeChange = 0;

private:
  TListBoxStrings FItems;
  int FItemHeight = 0;
};

// A list box whose items carry check boxes. OnClickCheck runs when the user
// toggles one; Checked set from code runs nothing.
class TCheckListBox : public TListBox {
public:
  explicit TCheckListBox(QWidget* parent);
  const char* ClassName() const override { return "TCheckListBox"; }
  bool Checked(int index) const;
  void SetChecked(int index, bool value);
  TNotifyEvent OnClickCheck;
};

// Checks or clears a radio button, also the checked one of an exclusive group.
void SetRadioChecked(QRadioButton* b, bool value);
