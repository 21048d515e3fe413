#pragma once

#include "platform/ui/Form.h"

class TComboBox;
class TXiButton;

// The paint editor's fill kinds: a stay-on-top tool window with the list
// of kinds (solid, gradient, similar colour) and the button that opens the
// chosen kind's settings.
class TFormSelectFill : public TForm {
  Q_OBJECT
public:
  explicit TFormSelectFill(QWidget* owner);
  const char* ClassName() const override { return "TFormSelectFill"; }

  void FormShow(TObject* Sender);
  void ComboBox1Change(TObject* Sender);
  void XiButton1Click(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

  TComboBox* ComboBox1 = nullptr;
  TXiButton* XiButton1 = nullptr;

protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};

extern TFormSelectFill* FormSelectFill;

// The editor's status text for a fill kind (the English edition names the
// tolerance of the similar-colour kind).
QString FillKindStatus(int kind, int tolerance);
