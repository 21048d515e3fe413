#pragma once

#include "platform/ui/Form.h"

class TCSpinEdit;
class TXiButton;
class TXPCheckBox;
class TXPRadioButton;
struct TMainFormState;

// The add-options dialog: the thumbnail limit, what the add button adds,
// the picture kinds a folder gives and how the list view names frames.
// OK stores them into the settings in memory; nothing is written to disk.
class TFormOptionsAdd : public TForm {
  Q_OBJECT
public:
  TFormOptionsAdd(QWidget* owner, TMainFormState& settings);
  const char* ClassName() const override { return "TFormOptionsAdd"; }

  void XiButton1Click(TObject* Sender);
  // Enter goes to OK and Escape to Cancel; both keys are used up.
  void CSpinEdit1KeyPress(TObject* Sender, char16_t& Key);

  TCSpinEdit* CSpinEdit1 = nullptr;
  TXPRadioButton* RadioAddFiles = nullptr;
  TXPRadioButton* RadioAddFolder = nullptr;
  TXPCheckBox* CheckJpeg = nullptr;
  TXPCheckBox* CheckBmp = nullptr;
  TXPCheckBox* CheckJpg = nullptr;
  TXPCheckBox* CheckGif = nullptr;
  TXPCheckBox* CheckPng = nullptr;
  TXPCheckBox* CheckIco = nullptr;
  TXPCheckBox* CheckEmf = nullptr;
  TXPCheckBox* CheckWmf = nullptr;
  TXPRadioButton* RadioNameFull = nullptr;
  TXPRadioButton* RadioNameShort = nullptr;
  TXPRadioButton* RadioNameOnly = nullptr;
  TXiButton* XiButton1 = nullptr; // OK
  TXiButton* XiButton2 = nullptr; // Cancel

private:
  TMainFormState& FSettings;
};
