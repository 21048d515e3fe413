#pragma once

#include "platform/ui/Controls.h"

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

// Two small arrow buttons, one above the other.
class TCSpinButton : public TWidgetControl<QWidget> {
public:
  explicit TCSpinButton(QWidget* parent);
  const char* ClassName() const override { return "TCSpinButton"; }
  QToolButton* UpButton() const { return FUp; }
  QToolButton* DownButton() const { return FDown; }
  TNotifyEvent OnUpClick;
  TNotifyEvent OnDownClick;

protected:
  void Resized() override;

private:
  QToolButton* FUp;
  QToolButton* FDown;
};

// A number box with arrow buttons. Only digits can be typed (no sign). Value
// is clamped into MinValue..MaxValue when set and when read; text that is no
// number reads as MinValue. When MinValue equals MaxValue there are no
// limits. OnChange runs for every change of the text, typed or set from
// code; the up and down keys and buttons add or take Increment.
class TCSpinEdit : public TWidgetControl<QLineEdit> {
public:
  explicit TCSpinEdit(QWidget* parent);
  const char* ClassName() const override { return "TCSpinEdit"; }
  int Value() const;
  void SetValue(int value);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int value) { FMinValue = value; }
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int value) { FMaxValue = value; }
  int Increment() const { return FIncrement; }
  void SetIncrement(int value) { FIncrement = value; }
  QString Text() const { return text(); }
  void SetText(const QString& value);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool value) { setReadOnly(value); }
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  TCSpinButton* Button() const { return FButton; }
  void UpClick();
  void DownClick();
  void SelectAll() { selectAll(); }
  TNotifyEvent OnChange;

protected:
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void DoExit() override;
  void Resized() override;

private:
  int CheckValue(long long value) const;
  void Change();
  TCSpinButton* FButton;
  int FMinValue = 0;
  int FMaxValue = 0;
  int FIncrement = 1;
  bool FAutoSelect = true;
};
