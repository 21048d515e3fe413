#pragma once

#include "platform/ui/Form.h"

class TCSpinEdit;
class TLabel;
class TXiButton;
struct TMainFormState;

// Asks for a width and a height. It starts from the main form's
// FSetSizeWidth and FSetSizeHeight and writes the entered values back on OK;
// Cancel leaves them as they were.
class TFormSetSize : public TForm {
  Q_OBJECT
public:
  TFormSetSize(QWidget* owner, TMainFormState& settings);
  const char* ClassName() const override { return "TFormSetSize"; }

  void XiButton1Click(TObject* Sender);
  // Both boxes: Enter moves to OK, Escape to Cancel, and the key is used up.
  void CSpinEdit1KeyPress(TObject* Sender, char16_t& Key);

  TLabel* Label1 = nullptr;
  TCSpinEdit* CSpinEdit1 = nullptr; // width
  TLabel* Label2 = nullptr;
  TCSpinEdit* CSpinEdit2 = nullptr; // height
  TXiButton* XiButton1 = nullptr;   // OK
  TXiButton* XiButton2 = nullptr;   // Cancel

private:
  TMainFormState& FSettings;
};
