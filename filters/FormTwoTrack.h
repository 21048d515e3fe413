#pragma once

#include "filters/EffectDialog.h"

class TLabel;
class TPanel;
class TXiTrackBar;

// The parameter dialog of the filters that take two values, chosen by the
// main form's FTwoTrackEffectId. A list row holds the two positions; OK
// feeds FEffectParams1 and FEffectParams2.
class TFormTwoTrack : public TEffectDialog {
  Q_OBJECT
public:
  TFormTwoTrack(QWidget* owner, TAVIForm& form);
  const char* ClassName() const override { return "TFormTwoTrack"; }

  // Bound to both sliders.
  void TrackBar1Change(TObject* Sender);

  TPanel* Panel1 = nullptr;
  TXiPanel* XiPanel1 = nullptr;
  TLabel* Label1 = nullptr; // first value
  TLabel* Label2 = nullptr; // second value
  TLabel* Label3 = nullptr; // first slider's minimum
  TLabel* Label4 = nullptr; // first slider's maximum
  TLabel* Label5 = nullptr; // second slider's minimum
  TLabel* Label6 = nullptr; // second slider's maximum
  TXiTrackBar* TrackBar1 = nullptr;
  TXiTrackBar* TrackBar2 = nullptr;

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
  void SetUpSliders();

  int FId = 0;
};
