#pragma once

#include "output/SoundPart.h"
#include "platform/ui/Form.h"

class TCSpinEdit;
class TColorDialog;
class TLabel;
class TMemo;
class TXiButton;
class TXPCheckBox;
struct TMainFormState;

// The AVI options before a file is written: frame time, codec, background
// colour and sound. OK ("Создать") stores them into the settings and marks
// the project changed when a project setting differs; the codec choice is
// stored as soon as it is made.
class TAviOptionsForm : public TForm {
  Q_OBJECT
public:
  // colorDialog: the main form's colour dialog.
  TAviOptionsForm(QWidget* owner, TMainFormState& settings, TColorDialog& colorDialog);
  ~TAviOptionsForm() override;
  const char* ClassName() const override { return "TAviOptionsForm"; }

  void SpeedButton1Click(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);
  void CSpinEdit1KeyPress(TObject* Sender, char16_t& Key);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void XiButton1Click(TObject* Sender);
  void XiButton3Click(TObject* Sender);
  void XiButton4Click(TObject* Sender);
  void XPCheckBox3Click(TObject* Sender);

  TCSpinEdit* CSpinEdit1 = nullptr;   // frame time, ms
  TXPCheckBox* XPCheckBox1 = nullptr; // "показывать всегда"
  TLabel* LabelSize = nullptr;
  TLabel* LabelPixelFormat = nullptr;
  TLabel* LabelCodec = nullptr;
  TLabel* LabelDriver = nullptr;
  TXiButton* XiButton4 = nullptr; // "Кодек..."
  TXiButton* XiButton3 = nullptr; // colour
  TMemo* Memo1 = nullptr;         // information
  TXiButton* XiButton1 = nullptr; // "Создать"
  TXiButton* XiButton2 = nullptr; // "Отменить"
  SoundPart Sound;

private:
  TMainFormState& FSettings;
  TColorDialog& FColorDialog;
};
