#pragma once

#include "filters/EffectDialog.h"

class TLabel;
class TXiTrackBar;

// The fish-eye filter's dialog: a zoom in thousandths, a lens radius in
// pixels of at most half the filtered image's smaller side, and an invert
// flag. A list row holds the three values; OK feeds FEffectParams1..3.
class TFormFishEye : public TEffectDialog {
  Q_OBJECT
public:
  TFormFishEye(QWidget* owner, TAVIForm& form);
  const char* ClassName() const override { return "TFormFishEye"; }

  // Bound to both sliders and to the invert box's clicks.
  void TrackBar1Change(TObject* Sender);

  TXiPanel* XiPanel1 = nullptr;
  TLabel* Label1 = nullptr; // zoom
  TLabel* Label2 = nullptr; // radius
  TLabel* Label3 = nullptr; // zoom range
  TLabel* Label4 = nullptr;
  TLabel* Label5 = nullptr; // radius range
  TLabel* Label6 = nullptr;
  TXiTrackBar* TrackBar1 = nullptr;
  TXiTrackBar* TrackBar2 = nullptr;
  TCheckBox* CheckBox2 = nullptr; // invert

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
};
