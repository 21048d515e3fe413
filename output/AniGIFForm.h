#pragma once

#include "platform/ui/Form.h"

class TAVIForm;
class TCSpinEdit;
class TImage;
class TRadioGroup;
class TScrollBox;
class TXiButton;
class TXPCheckBox;
class TXPGroupBox;
class TXPRadioButton;

// The animated-GIF options dialog of the create command: colour method, one
// optimised colour map, merge and crop, interlacing, loop count, with the
// whole animation built into the main form's FGifImage and playing as its
// preview. "Сохранить" stores the options; the command builds again anyway.
class TAniGIFForm : public TForm {
  Q_OBJECT
public:
  TAniGIFForm(QWidget* owner, TAVIForm& form);
  ~TAniGIFForm() override;
  const char* ClassName() const override { return "TAniGIFForm"; }

  void XiButton1Click(TObject* Sender);
  void XiButton2Click(TObject* Sender);
  void XiButton3Click(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void XPRButton1Click(TObject* Sender);
  void RadioGroup1Click(TObject* Sender);
  void XPCheckBox1Click(TObject* Sender);
  void XPCheckBox7Click(TObject* Sender);
  void CSpinEdit1KeyPress(TObject* Sender, char16_t& Key);
  // Builds the animation with the boxes' options into FGifImage and shows
  // a copy of it, playing.
  void UpdateAniGifPreview();
  // 0 for "QuantizeWindows (Floyad)", 1 for "Quantize (Nearest)".
  int CheckedMethod() const;

  TXPGroupBox* GroupMethod = nullptr;
  TXPRadioButton* XPRButton1 = nullptr; // Russian edition
  TXPRadioButton* XPRButton2 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr; // English edition
  TXPGroupBox* GroupOptimize = nullptr;
  TXPCheckBox* XPCheckBox1 = nullptr; // one optimised colour map
  TXPCheckBox* XPCheckBox2 = nullptr; // merge
  TXPCheckBox* XPCheckBox3 = nullptr; // crop
  TXPCheckBox* XPCheckBox6 = nullptr; // interlaced
  TXPGroupBox* GroupLoop = nullptr;
  TXPCheckBox* XPCheckBox7 = nullptr; // loop for ever
  TCSpinEdit* CSpinEdit1 = nullptr;   // loop count
  TXPCheckBox* XPCheckBox5 = nullptr; // show always
  TXiButton* XiButton1 = nullptr;     // "Сохранить"
  TXiButton* XiButton2 = nullptr;     // "Отменить"
  TXiButton* XiButton3 = nullptr;     // defaults
  TScrollBox* ScrollBox1 = nullptr;
  TImage* Image1 = nullptr;

private:
  void StopPainting();
  void CheckMethod(int method);
  TAVIForm& FForm;
  // A build runs (it lets messages through once per frame), and a click
  // meanwhile asked for another.
  bool FBuilding = false;
  bool FBuildAgain = false;
};
