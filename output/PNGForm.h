#pragma once

#include "platform/ui/Form.h"

class TAVIForm;
class TCSpinEdit;
class TLabel;
class TPanel;
class TXiButton;
class TXPCheckBox;
class TXPGroupBox;

// The PNG options dialog: interlace, compression level and the transparent
// colour, without a preview. "Сохранить" writes them and the show flag back
// into the main form.
class TPNGForm : public TForm {
  Q_OBJECT
public:
  TPNGForm(QWidget* owner, TAVIForm& form);
  ~TPNGForm() override;
  const char* ClassName() const override { return "TPNGForm"; }

  void CSpinEdit1KeyPress(TObject* Sender, char16_t& Key);
  void XiButton3Click(TObject* Sender);
  void XiButton4Click(TObject* Sender);
  void XiButton1Click(TObject* Sender);

  TXPGroupBox* XPGroupBox1 = nullptr; // interlace
  TXPCheckBox* XPCheckBox2 = nullptr; // "применить"
  TXPGroupBox* XPGroupBox2 = nullptr; // compression level
  TCSpinEdit* CSpinEdit1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TXPGroupBox* XPGroupBox3 = nullptr; // transparent colour
  TPanel* Panel1 = nullptr;           // the colour
  TXiButton* XiButton4 = nullptr;     // choose the colour
  TXiButton* XiButton1 = nullptr;     // defaults
  TXPCheckBox* XPCheckBox1 = nullptr; // "показывать всегда"
  TXiButton* XiButton3 = nullptr;     // "Сохранить"
  TXiButton* XiButton2 = nullptr;     // "Отменить"

private:
  TAVIForm& FForm;
};
