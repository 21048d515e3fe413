/*
 * Lets the user pick two numbers for the plasma effect and shows the result on the current frame.
 * The constructor fixes the frame, has the base class build the preview, copies the second
 * selected frame and then ranges the sliders, in that order because the later steps need the
 * preview's size. From then on the two slider positions are the dialog's state: the preview, a new
 * list row, the main form's slots and the pushed parameters are read from them, and showing a row
 * writes them back.
 */
#include "filters/FormPlasma.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "filters/Bitmap24.h"
#include "filters/SliderRange.h"
#include "filters/pixels/TileFilters.h"
#include "platform/SysUtils.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>

TFormPlasma::TFormPlasma(QWidget* owner, TAVIForm& form) : TEffectDialog(owner, form)
{
  // Set before BuildSource, because PreviewSource reads this index. With nothing selected it stays
  // -1 and PreviewSource returns null.
  if (!form.FSelection.empty())
    FFrameIndex = form.FSelection.front();
  CreateControls();
  BuildSource(Txt("PlasmaName"), ssNone);
  // This step and SetUpSliders both read FPreviewBitmap's size, so they must follow BuildSource.
  CopySecondFrame();
  DetachHandlers();
  SetUpSliders();
  AttachHandlers();
  FinishBuild();
}

void TFormPlasma::CreateControls()
{
  setObjectName(QStringLiteral("FormPlasma"));
  SetClientWidth(466);
  SetClientHeight(476);
  MakePreviewBox(this, 1, 1, 464, 330);
  XiPanel1 = MakeControl<TXiPanel>(this, "XiPanel1", 1, 332, 464, 110);
  XiPanel1->SetCaption(QString());
  Label1 = MakeControl<TLabel>(XiPanel1, "Label1", 150, 4, 60, 16);
  Label3 = MakeControl<TLabel>(XiPanel1, "Label3", 4, 28, 28, 16);
  Label3->SetAlignment(taRightJustify);
  TrackBar1 = MakeControl<TXiTrackBar>(XiPanel1, "TrackBar1", 36, 20, 262, 30);
  Label4 = MakeControl<TLabel>(XiPanel1, "Label4", 302, 28, 34, 16);
  Label2 = MakeControl<TLabel>(XiPanel1, "Label2", 150, 56, 60, 16);
  Label5 = MakeControl<TLabel>(XiPanel1, "Label5", 4, 80, 28, 16);
  Label5->SetAlignment(taRightJustify);
  TrackBar2 = MakeControl<TXiTrackBar>(XiPanel1, "TrackBar2", 36, 72, 262, 30);
  Label6 = MakeControl<TLabel>(XiPanel1, "Label6", 302, 80, 34, 16);
  // The same hints in both editions.
  TrackBar1->SetHint(QStringLiteral("Scale"));
  TrackBar2->SetHint(QStringLiteral("Turbulence"));
  for (TXiTrackBar* slider : {TrackBar1, TrackBar2}) {
    slider->SetTickStyle(tsNone);
    slider->SetShowHint(true);
  }
  MakeListPanel(XiPanel1, "XiPanel2", 344, 1, 119, 108, 2);
  MakeButtons(446, "XPCheckBox1");
  XPCheckBox1 = CheckBox1;
}

const TBitmap* TFormPlasma::PreviewSource() const
{
  const auto& bitmaps = FForm.FFrameBitmaps;
  // The test for a negative index comes before the cast, which would turn -1 into a huge number.
  return FFrameIndex >= 0 && static_cast<size_t>(FFrameIndex) < bitmaps.size() ? bitmaps[FFrameIndex].get() : nullptr;
}

void TFormPlasma::CopySecondFrame()
{
  // A fresh bitmap is white; a smaller second frame leaves that showing.
  FSecondFrameCopy = std::make_unique<TBitmap>();
  FSecondFrameCopy->SetPixelFormat(pf24bit);
  // The size is the preview's, not the second frame's, so a larger second frame is cut at the
  // right and bottom.
  FSecondFrameCopy->SetSize(FPreviewBitmap->Width(), FPreviewBitmap->Height());
  if (FForm.FSelection.size() < 2)
    return;
  // A negative index becomes a huge size_t here and fails the bounds test below, which leaves the
  // copy blank.
  const size_t second = static_cast<size_t>(FForm.FSelection[1]);
  if (second < FForm.FFrameBitmaps.size() && FForm.FFrameBitmaps[second])
    Paste24(*FSecondFrameCopy, *Copy24(FForm.FFrameBitmaps[second].get()), 0, 0);
}

void TFormPlasma::SetUpSliders()
{
  const int width = FPreviewBitmap->Width();
  SetSliderRange(TrackBar1, Label3, 0, Label4, width + 5);
  SetSliderRange(TrackBar2, Label5, 0, Label6, width + 10);
  // A value stored for a wider frame is cut to this one's limit: 400 on a frame 320 wide starts at
  // 325 for scale and 330 for turbulence.
  TrackBar1->SetPosition(std::min(FForm.FPlasmaScale, width + 5));
  TrackBar2->SetPosition(std::min(FForm.FPlasmaTurbulence, width + 10));
}

void TFormPlasma::DetachHandlers()
{
  TrackBar1->OnChange = nullptr;
  TrackBar2->OnChange = nullptr;
}

void TFormPlasma::AttachHandlers()
{
  for (TXiTrackBar* slider : {TrackBar1, TrackBar2})
    slider->OnChange = [this](TObject* Sender) { TrackBar1Change(Sender); };
}

void TFormPlasma::TrackBar1Change(TObject* Sender)
{
  ShowSliderValues(Sender, TrackBar1, Label1, TrackBar2, Label2);
  UpdatePreview();
}

void TFormPlasma::RunFilter(TBitmap& image)
{
  FilterPlasma(image, *FSecondFrameCopy, TrackBar1->Position(), TrackBar2->Position());
}

QStringList TFormPlasma::CurrentRow() const
{
  return {IntToStr(TrackBar1->Position()), IntToStr(TrackBar2->Position())};
}

bool TFormPlasma::ShowRow(TListItem* item)
{
  // An empty result means that the row has no usable pair, so neither slider is moved.
  const std::vector<int> row = RowValues(item, 2);
  if (row.empty())
    return false;
  TrackBar1->SetPosition(row[0]);
  TrackBar2->SetPosition(row[1]);
  return true;
}

void TFormPlasma::StoreSlots()
{
  FForm.FPlasmaScale = TrackBar1->Position();
  FForm.FPlasmaTurbulence = TrackBar2->Position();
}

void TFormPlasma::PushCurrent() { PushValues({TrackBar1->Position(), TrackBar2->Position()}); }

void TFormPlasma::PushRow(TListItem* item)
{
  if (const std::vector<int> row = RowValues(item, 2); !row.empty())
    PushValues({row[0], row[1]});
}
