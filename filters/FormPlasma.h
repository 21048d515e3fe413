#pragma once

#include "filters/EffectDialog.h"

class TLabel;
class TXiTrackBar;

// The plasma filter's dialog. The filter changes the current frame (the
// first selected) under the control of a second frame (the next selected),
// so the dialog works on the project's frames only, whatever the context,
// and previews the frame at its full size. A list row holds the scale and
// the turbulence; OK feeds FEffectParams1 and FEffectParams2.
class TFormPlasma : public TEffectDialog {
  Q_OBJECT
public:
  TFormPlasma(QWidget* owner, TAVIForm& form);
  const char* ClassName() const override { return "TFormPlasma"; }

  // Bound to both sliders.
  void TrackBar1Change(TObject* Sender);

  // The second frame, cut or padded to the current frame's size.
  const TBitmap* SecondFrameCopy() const { return FSecondFrameCopy.get(); }

  TXiPanel* XiPanel1 = nullptr;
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
  // The current frame's working bitmap as it is now, not a copy kept.
  const TBitmap* PreviewSource() const override;

private:
  void CreateControls();
  void CopySecondFrame();
  void SetUpSliders();

  int FFrameIndex = -1;
  std::unique_ptr<TBitmap> FSecondFrameCopy;
};
