#pragma once

#include "filters/EffectDialog.h"

class TLabel;
class TXiTrackBar;
class TXPGroupBox;
class TXPRadioButton;

// The wave filter's dialog: a sine or cosine wave of an amplitude (at most
// half the filtered image's height) and a frequency, along X or Y. The
// wave-form buttons read as the formula applied. A list row holds amplitude,
// frequency, form (0 sine, 1 cosine) and axis (0 X, 1 Y); OK feeds all four
// parameter lists.
class TFormWater : public TEffectDialog {
  Q_OBJECT
public:
  TFormWater(QWidget* owner, TAVIForm& form);
  const char* ClassName() const override { return "TFormWater"; }

  // Bound to both sliders and to the four buttons' clicks.
  void TrackBar2Change(TObject* Sender);
  void PaintWaterPaint(TObject* Sender) { PaintEffectPaint(Sender); }

  TPaintBox* PaintWater = nullptr; // the preview
  TXPGroupBox* XPGroupBox1 = nullptr;
  TXPRadioButton* XPRadioButton1 = nullptr; // sine
  TXPRadioButton* XPRadioButton2 = nullptr; // cosine
  TXPGroupBox* XPGroupBox2 = nullptr;
  TXPRadioButton* XPRadioButton3 = nullptr; // X wave
  TXPRadioButton* XPRadioButton4 = nullptr; // Y wave
  TXiPanel* XiPanel1 = nullptr;
  TLabel* Label1 = nullptr; // "amplitude"
  TLabel* Label2 = nullptr; // "frequency"
  TLabel* Label3 = nullptr; // amplitude range
  TLabel* Label4 = nullptr;
  TLabel* Label5 = nullptr; // frequency range
  TLabel* Label6 = nullptr;
  TXiTrackBar* TrackBar1 = nullptr;
  TXiTrackBar* TrackBar2 = nullptr;
  TCheckBox* XPCheckBox1 = nullptr; // the replace box

protected:
  void ChangeHandler(TObject* Sender) override { TrackBar2Change(Sender); }
  void DetachHandlers() override;
  void AttachHandlers() override;
  void RunFilter(TBitmap& image) override;
  QStringList CurrentRow() const override;
  bool ShowRow(TListItem* item) override;
  void StoreSlots() override;
  void PushCurrent() override;
  void PushRow(TListItem* item) override;

private:
  void CreateControls();
  void SetUpControls();
  void ShowFormula();
  int WaveForm() const;
  int Axis() const;
};
