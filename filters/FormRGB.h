#pragma once

#include "filters/EffectDialog.h"

#include <array>
#include <vector>

class TLabel;
class TPanel;
class TXiTrackBar;

// The parameter dialog of the colour filters that take three values (RGB
// offsets, HLS offsets, colour tone, tile reflection), chosen by the main
// form's FRgbEffectMode. A list row shows the three values as the dialog
// shows them and keeps the three slider positions as numbers, which OK
// feeds to FEffectParams1..3 (negative offsets included).
class TFormRGB : public TEffectDialog {
  Q_OBJECT
public:
  TFormRGB(QWidget* owner, TAVIForm& form);
  ~TFormRGB() override;
  const char* ClassName() const override { return "TFormRGB"; }

  // Bound to the three sliders.
  void TrackBar1Change(TObject* Sender);

  // The value texts the panels show, one per slider.
  const QString& ValueText(int slider) const { return FValueTexts.at(slider); }
  // How many rows' numbers the dialog holds.
  int RowNumberCount() const { return static_cast<int>(FRowNumbers.size()); }

  TPanel* Panel1 = nullptr;
  TXiPanel* XiPanel1 = nullptr;
  TXiTrackBar* TrackBar1 = nullptr;
  TXiTrackBar* TrackBar2 = nullptr;
  TXiTrackBar* TrackBar3 = nullptr;
  TLabel* Label1 = nullptr; // slider names
  TLabel* Label2 = nullptr;
  TLabel* Label7 = nullptr;
  TLabel* Label3 = nullptr; // range labels, minimum left, maximum right
  TLabel* Label4 = nullptr;
  TLabel* Label5 = nullptr;
  TLabel* Label6 = nullptr;
  TLabel* Label8 = nullptr;
  TLabel* Label9 = nullptr;
  TPanel* Panel3 = nullptr; // value panels
  TPanel* Panel4 = nullptr;
  TPanel* Panel5 = nullptr;
  TPanel* Panel2 = nullptr; // the tone colour's swatch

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
  void FillRow(TListItem* item) override;
  void ReleaseRow(TListItem* item) override;

private:
  using TRowNumbers = std::array<int, 3>;

  void CreateControls();
  void SetUpSliders();
  std::array<TXiTrackBar*, 3> Sliders() const { return {TrackBar1, TrackBar2, TrackBar3}; }
  TRowNumbers Positions() const;
  QString FormatValue(int slider) const;
  void ShowSwatch();

  int FMode = 0;
  std::array<QString, 3> FValueTexts;
  std::vector<std::unique_ptr<TRowNumbers>> FRowNumbers;
};
