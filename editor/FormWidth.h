#pragma once

#include "platform/ui/Form.h"

class TCSpinEdit;

// The paint editor's pen-width window: a small stay-on-top tool window with
// one number box, 1 to 20, that writes the pen width at every change.
class TFormWidth : public TForm {
  Q_OBJECT
public:
  explicit TFormWidth(QWidget* owner);
  const char* ClassName() const override { return "TFormWidth"; }

  void FormShow(TObject* Sender);
  void CSpinEdit1Change(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

  TCSpinEdit* CSpinEdit1 = nullptr;

protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};

extern TFormWidth* FormWidth;
