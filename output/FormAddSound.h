#pragma once

#include "output/SoundPart.h"
#include "platform/ui/Form.h"

#include <memory>

class TColorDialog;
class TXiButton;
struct TMainFormState;

// The project's AVI background colour and WAV sound track on their own.
// OK stores them and marks the project changed when one differs.
class TFormAddSound : public TForm {
  Q_OBJECT
public:
  TFormAddSound(QWidget* owner, TMainFormState& settings);
  ~TFormAddSound() override;
  const char* ClassName() const override { return "TFormAddSound"; }

  void SpeedButton1Click(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void XiButton1Click(TObject* Sender);
  void XiButton3Click(TObject* Sender);
  void XPCheckBox1Click(TObject* Sender);

  TXiButton* XiButton3 = nullptr; // colour
  TXiButton* XiButton1 = nullptr; // OK
  TXiButton* XiButton2 = nullptr; // "Отменить"
  SoundPart Sound;
  std::unique_ptr<TColorDialog> ColorDialog1;

private:
  TMainFormState& FSettings;
};
