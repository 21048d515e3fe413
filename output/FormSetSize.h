#pragma once

#include "platform/ui/Form.h"

class TCSpinEdit;
class TXiButton;
struct TMainFormState;

// Asks for a width and a height (FSetSizeWidth, FSetSizeHeight), for the
// frames the transition tools build. Only OK stores them.
class TFormSetSize : public TForm {
  Q_OBJECT
public:
  TFormSetSize(QWidget* owner, TMainFormState& settings);
  const char* ClassName() const override { return "TFormSetSize"; }

  void XiButton1Click(TObject* Sender);
  void CSpinEdit1KeyPress(TObject* Sender, char16_t& Key);

  TCSpinEdit* CSpinEdit1 = nullptr; // width
  TCSpinEdit* CSpinEdit2 = nullptr; // height
  TXiButton* XiButton1 = nullptr;   // OK
  TXiButton* XiButton2 = nullptr;   // Cancel

private:
  TMainFormState& FSettings;
};
