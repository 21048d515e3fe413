#pragma once

#include "filters/EffectDialog.h"

class TLabel;
class TXiTrackBar;

// The background overlay filter's dialog: the pattern laid over the image
// (a picture file or a plain colour square), its amount and an invert flag.
// The filter always makes one frame, so there is no list; OK keeps the
// pattern in the main form's FBackBitmap and the amount and flag in its
// slots, in both contexts.
class TFormPattern : public TEffectDialog {
  Q_OBJECT
public:
  TFormPattern(QWidget* owner, TAVIForm& form);
  const char* ClassName() const override { return "TFormPattern"; }

  // Bound to the slider and to the invert box's clicks.
  void TrackBar1Change(TObject* Sender);
  // A click on the pattern box: a colour pattern.
  void PaintBoxPatternClick(TObject* Sender);
  void PaintBoxPatternPaint(TObject* Sender);
  // The picture pattern.
  void XiButton3Click(TObject* Sender);

  // The pattern being chosen.
  const TBitmap* PatternBitmap() const { return FPatternBitmap.get(); }

  TXiPanel* XiPanel1 = nullptr;
  TLabel* Label1 = nullptr; // amount
  TLabel* Label3 = nullptr; // amount range
  TLabel* Label4 = nullptr;
  TXiTrackBar* TrackBar1 = nullptr;
  TCheckBox* XPCheckBox2 = nullptr; // invert
  TXiButton* XiButton3 = nullptr;
  TScrollBox* ScrollBox2 = nullptr;
  TPaintBox* PaintBoxPattern = nullptr;
  TCheckBox* XPCheckBox1 = nullptr; // the replace box

protected:
  void ChangeHandler(TObject* Sender) override { TrackBar1Change(Sender); }
  void DetachHandlers() override;
  void AttachHandlers() override;
  void RunFilter(TBitmap& image) override;
  // No list: one set of values, handed over through the slots.
  QStringList CurrentRow() const override { return {}; }
  bool ShowRow(TListItem*) override { return false; }
  void StoreSlots() override;
  void PushCurrent() override {}
  void PushRow(TListItem*) override {}

private:
  void CreateControls();
  // Takes a new pattern, shows it and redraws the preview.
  void ShowPattern(std::unique_ptr<TBitmap> pattern);
  // The pattern from a picture file, or null (the user was told why).
  std::unique_ptr<TBitmap> LoadPattern(const QString& path);

  std::unique_ptr<TBitmap> FPatternBitmap;
};
