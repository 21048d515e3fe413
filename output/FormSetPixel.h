#pragma once

#include "platform/ui/Form.h"

class TXiButton;
class TXPRadioButton;
struct TMainFormState;

// Asks for the bits per pixel of the frames a codec will be given.
class TFormSetPixel : public TForm {
  Q_OBJECT
public:
  TFormSetPixel(QWidget* owner, TMainFormState& settings);
  const char* ClassName() const override { return "TFormSetPixel"; }

  void XiButton1Click(TObject* Sender);

  // "1", "4", "8", "16", "24", "32".
  TXPRadioButton* RadioButtons[6] = {};
  TXiButton* XiButton1 = nullptr; // OK
  TXiButton* XiButton2 = nullptr; // Cancel

private:
  TMainFormState& FSettings;
};
