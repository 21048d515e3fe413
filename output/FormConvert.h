#pragma once

#include "platform/ui/Form.h"

#include <QString>

#include <memory>

class SoundPart;
class TCSpinEdit;
class TLabel;
class TPanel;
class TSpeedButton;
class TXiButton;
class TXPCheckBox;
class TXPEdit;
class TXPGroupBox;
class TXPRadioButton;

// The export settings of the AVI converter ("Настройки сохранения"): which
// frames, their order, time and size, and per export kind the GIF
// optimisation, the sound track, or the picture kind, name prefix and
// folder. It reads its start values from the converter window and writes
// the choices back on OK; it starts nothing itself.
class TFormConvert : public TForm {
  Q_OBJECT
public:
  explicit TFormConvert(QWidget* owner);
  ~TFormConvert() override;
  const char* ClassName() const override { return "TFormConvert"; }

  void XiButton1Click(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void XPRadioButton5Click(TObject* Sender);
  void XPRadioButton6Click(TObject* Sender);
  void XPRadioButton7Click(TObject* Sender);
  void XPRadioButton1Click(TObject* Sender);
  void XPRadioButton2Click(TObject* Sender);
  void XPRadioButton3Click(TObject* Sender);
  void XPRadioButton4Click(TObject* Sender);
  void XPCheckBox1Click(TObject* Sender);
  void XPCheckBox2Click(TObject* Sender);
  void XPCheckBox4Click(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);
  void ButSetPathImagesClick(TObject* Sender);
  void CSpinEdit2KeyPress(TObject* Sender, char16_t& Key);

  TXPGroupBox* XPGroupBox9 = nullptr; // which frames
  TXPRadioButton* XPRadioButton5 = nullptr;
  TXPRadioButton* XPRadioButton6 = nullptr;
  TXPRadioButton* XPRadioButton7 = nullptr;
  TXPEdit* XPEdit1 = nullptr;
  TLabel* Label1 = nullptr;
  TXPEdit* XPEdit2 = nullptr;
  TXPGroupBox* XPGroupBox8 = nullptr; // order
  TXPRadioButton* XPRButton1 = nullptr;
  TXPRadioButton* XPRButton2 = nullptr;
  TXPRadioButton* XPRButton3 = nullptr;
  TXPGroupBox* XPGroupBox1 = nullptr; // frame time
  TCSpinEdit* CSpinEdit1 = nullptr;
  TXPGroupBox* XPGroupBox4 = nullptr; // new size
  TXPCheckBox* XPCheckBox5 = nullptr;
  TCSpinEdit* CSpinEdit2 = nullptr;
  TCSpinEdit* CSpinEdit3 = nullptr;
  TXPGroupBox* XPGroupBox2 = nullptr; // GIF optimisation
  TXPCheckBox* XPCheckBox1 = nullptr;
  TXPCheckBox* XPCheckBox2 = nullptr;
  TXPCheckBox* XPCheckBox3 = nullptr;
  TXPGroupBox* XPGroupBox3 = nullptr; // sound
  TXPCheckBox* XPCheckBox4 = nullptr;
  TXPEdit* XPEdit3 = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;
  TSpeedButton* SpeedButton2 = nullptr;
  TPanel* Panel3 = nullptr;
  TXPGroupBox* XPGroupBox7 = nullptr; // picture kind
  TXPRadioButton* XPRadioButton1 = nullptr;
  TXPRadioButton* XPRadioButton2 = nullptr;
  TXPRadioButton* XPRadioButton3 = nullptr;
  TXPRadioButton* XPRadioButton4 = nullptr;
  TXPGroupBox* XPGroupBox5 = nullptr; // prefix
  TXPEdit* XPEdit4 = nullptr;
  TLabel* Label3 = nullptr;
  TXPGroupBox* XPGroupBox6 = nullptr; // folder
  TXPEdit* XPEdit5 = nullptr;
  TSpeedButton* ButSetPathImages = nullptr;
  TXiButton* XiButton1 = nullptr; // OK
  TXiButton* XiButton2 = nullptr; // "Отменить"

private:
  void CreateGroups();
  void StackGroups(int mode);
  void ShowSettings(int mode);
  void ConnectHandlers();
  void RangeChoice(bool fieldsOn, bool asPickedOn);
  void ShowPictureKind(const char* ext);

  std::unique_ptr<SoundPart> FSound;
};

// A file-name prefix of the picture export: none of / \ : ; * ? " < > |.
bool IsValidFramePrefix(const QString& prefix);
