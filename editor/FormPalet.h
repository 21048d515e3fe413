#pragma once

#include "platform/ui/Form.h"

class TImage;

// The paint editor's palette: a stay-on-top tool window whose client area
// is exactly the palette picture; a click on a swatch makes its colour the
// current one.
class TFormPalet : public TForm {
  Q_OBJECT
public:
  explicit TFormPalet(QWidget* owner);
  const char* ClassName() const override { return "TFormPalet"; }

  void Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  TImage* Image1 = nullptr;
  // The colour of the picture's top-left pixel: the background, not a swatch.
  TColor FBackColor = 0;

protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};

extern TFormPalet* FormPalet;
