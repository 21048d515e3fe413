#pragma once

#include "platform/ui/Form.h"

class TCSpinEdit;
class TLabel;
class TXiButton;
class TXPCheckBox;
class TXPRadioButton;
struct TMainFormState;

// The project options dialog, shared by the new-project and the project
// options commands (the settings' FNewProjectMode tells which one shows
// it). It reads its start values from the settings when it is made and
// stores the chosen ones on OK; Cancel leaves the settings alone.
class TOptionsForm : public TForm {
  Q_OBJECT
public:
  TOptionsForm(QWidget* owner, TMainFormState& settings);
  const char* ClassName() const override { return "TOptionsForm"; }

  // OK: FChanged, then the values into the settings.
  void XiButton1Click(TObject* Sender);
  // The built-in defaults into the controls.
  void XiButton3Click(TObject* Sender);
  // The size boxes follow the auto-size box.
  void XPCheckBox8Click(TObject* Sender);
  // Enter goes to OK and Escape to Cancel; both keys are used up.
  void CSpinEdit2KeyPress(TObject* Sender, char16_t& Key);

  TXPCheckBox* XPCheckBox8 = nullptr; // size set by the first picture
  TCSpinEdit* CSpinEdit2 = nullptr;   // width
  TCSpinEdit* CSpinEdit3 = nullptr;   // height
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TXPCheckBox* XPCheckBox2 = nullptr;       // stretch new frames
  TXPRadioButton* XPRadioButton1 = nullptr; // AVI
  TXPRadioButton* XPRadioButton2 = nullptr; // animated GIF
  TCSpinEdit* CSpinEdit1 = nullptr;         // AVI frame time
  TCSpinEdit* CSpinEdit4 = nullptr;         // GIF frame time
  TXPCheckBox* XPCheckBox9 = nullptr;       // remove the source frame after a filter
  TXPCheckBox* XPCheckBox3 = nullptr;       // show options: animated GIF
  TXPCheckBox* XPCheckBox1 = nullptr;       // AVI
  TXPCheckBox* XPCheckBox4 = nullptr;       // BMP
  TXPCheckBox* XPCheckBox6 = nullptr;       // JPG
  TXPCheckBox* XPCheckBox5 = nullptr;       // GIF
  TXPCheckBox* XPCheckBox7 = nullptr;       // PNG
  TXiButton* XiButton1 = nullptr;           // OK
  TXiButton* XiButton2 = nullptr;           // Cancel
  TXiButton* XiButton3 = nullptr;           // defaults

private:
  // The English edition offers only the time box of the chosen type.
  void TypeClick();
  void EnableSizeBoxes();

  TMainFormState& FSettings;
};
