#pragma once

#include "filters/EffectDialog.h"

class TLabel;
class TPanel;
class TXiTrackBar;

// The parameter dialog of the filters that take one value, chosen by the
// main form's FEffectId. A list row holds the slider position as decimal
// text, or for the gamma filter the gamma it stands for; OK feeds
// FEffectParams1 only (the gamma filter gets positions, not gammas).
class TFormEffect : public TEffectDialog {
  Q_OBJECT
public:
  TFormEffect(QWidget* owner, TAVIForm& form);
  const char* ClassName() const override { return "TFormEffect"; }

  void TrackBar1Change(TObject* Sender);

  TPanel* Panel1 = nullptr;
  TXiPanel* XiPanel1 = nullptr;
  TLabel* Label1 = nullptr; // value
  TLabel* Label3 = nullptr; // minimum
  TLabel* Label4 = nullptr; // maximum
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
  void SetUpSlider();
  QString ValueText() const;
  // A row's position, -1 when the row holds none.
  int RowPosition(TListItem* item) const;

  int FId = 0;
};
