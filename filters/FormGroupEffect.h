#pragma once

#include "filters/EffectDialog.h"

class TLabel;
class TPanel;
class TRadioGroup;
class TXiTrackBar;

// The parameter dialog of the filters that take a type and an amount,
// chosen by the main form's FGroupEffectId. A list row holds the slider
// position and the type's number counted from 1; OK feeds the position to
// FEffectParams1 and the type (from 0) to FEffectParams2.
class TFormGroupEffect : public TEffectDialog {
  Q_OBJECT
public:
  TFormGroupEffect(QWidget* owner, TAVIForm& form);
  const char* ClassName() const override { return "TFormGroupEffect"; }

  // Bound to the slider and to the radio group's clicks.
  void TrackBar1Change(TObject* Sender);

  TPanel* Panel2 = nullptr;
  TPanel* Panel3 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;
  TXiPanel* XiPanel2 = nullptr; // the slider's panel
  TLabel* Label1 = nullptr;     // value
  TLabel* Label3 = nullptr;     // minimum
  TLabel* Label4 = nullptr;     // maximum
  TXiTrackBar* TrackBar1 = nullptr;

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
  void PlaceSlider();

  int FId = 0;
};
