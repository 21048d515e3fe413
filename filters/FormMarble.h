#pragma once

#include "filters/EffectDialog.h"

#include <array>

class TLabel;
class TXiTrackBar;
class TXPGroupBox;
class TXPRadioButton;

// The marble filter's dialog: one of six marble types, a scale in tenths
// and a turbulence. A list row shows the scale, the turbulence and the type
// as the user counts it (1..6); OK feeds FEffectParams1..3, the type from 0.
class TFormMarble : public TEffectDialog {
  Q_OBJECT
public:
  TFormMarble(QWidget* owner, TAVIForm& form);
  const char* ClassName() const override { return "TFormMarble"; }

  // Bound to both sliders and to the six type buttons' clicks.
  void TrackBar1Change(TObject* Sender);

  // The type of the last drawn preview, 0..5.
  int Type() const { return FType; }

  TXiPanel* XiPanel1 = nullptr;
  TXPGroupBox* XPGroupBox1 = nullptr;
  TXPRadioButton* XPRadioButton1 = nullptr;
  TXPRadioButton* XPRadioButton2 = nullptr;
  TXPRadioButton* XPRadioButton3 = nullptr;
  TXPRadioButton* XPRadioButton4 = nullptr;
  TXPRadioButton* XPRadioButton5 = nullptr;
  TXPRadioButton* XPRadioButton6 = nullptr;
  TLabel* Label1 = nullptr; // scale
  TLabel* Label2 = nullptr; // turbulence
  TLabel* Label3 = nullptr; // scale range
  TLabel* Label4 = nullptr;
  TLabel* Label5 = nullptr; // turbulence range
  TLabel* Label6 = nullptr;
  TXiTrackBar* TrackBar1 = nullptr;
  TXiTrackBar* TrackBar2 = nullptr;
  TCheckBox* XPCheckBox1 = nullptr; // the replace box

protected:
  void ChangeHandler(TObject* Sender) override { TrackBar1Change(Sender); }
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
  std::array<TXPRadioButton*, 6> TypeButtons() const;
  void CheckType(int type);

  int FType = 0;
};
