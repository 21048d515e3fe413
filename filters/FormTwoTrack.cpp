/*
 * Edits two numbers for one of nine effects, with the effect picked by an id copied from the main
 * form at construction. A table entry supplies the slider ranges, the start rule, the two main
 * form slots and the filter function, so adding an effect is mostly a matter of adding a row. The
 * constructor must build the source image before ranging the sliders, since some limits are the
 * image's width or height. After that the slider positions feed the preview, the slots and the
 * parameter lists, while list rows are made from the captions and read back as numbers.
 */
#include "filters/FormTwoTrack.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "app/EffectNames.h"
#include "filters/pixels/ArtisticFilters.h"
#include "filters/pixels/DisplaceFilters.h"
#include "filters/pixels/DistortFilters.h"
#include "filters/pixels/LensFlare.h"
#include "filters/pixels/TileFilters.h"
#include "platform/SysUtils.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// How a slider's maximum and start follow the filtered image.
enum TRangeKind {
  rkFixed,     // the table's range, the slot as start
  rkWidth,     // 1..W or 0..W
  rkHeight,    // 1..H or 0..H
  rkLargerSide // 0..max(W, H)
};

// How the start positions of the image-sized sliders are limited.
enum TStartKind { skSlot, skHalfMax, skMax };

// In the image-sized rows of the table Max is 0 only as a filler, as SetUpSlider replaces it with
// the image's measure.
struct SliderSetup {
  int Min, Max;
  TRangeKind Range;
  bool Ticks;       // ticks; for image-sized ranges only when the maximum is 50 or less
  const char* Hint; // text key, or nullptr for "X" / "Y"
};

// Everything that differs between effects. The slots are member pointers applied to the main form,
// and Filter takes the two slider positions in order, so the methods below need no switch on the
// effect.
struct TwoTrackEffect {
  SliderSetup First, Second;
  TStartKind Start;
  int TFilterParamSlots::*Slot1;
  int TFilterParamSlots::*Slot2;
  void (*Filter)(TBitmap&, int, int);
};

// Adapts the oil filter to the table's common signature. The narrowing loses nothing, because the
// table limits the second slider to 1 to 5.
void OilPaint(TBitmap& image, int levels, int width) { FilterOilPaint(image, levels, static_cast<uint8_t>(width)); }

// By effect id.
const TwoTrackEffect kEffects[] = {
    {{1, 0, rkWidth, true, nullptr},
     {1, 0, rkHeight, true, nullptr},
     skHalfMax,
     &TFilterParamSlots::FTailorParam1,
     &TFilterParamSlots::FTailorParam2,
     FilterTailor},
    {{1, 0, rkWidth, true, nullptr},
     {1, 0, rkHeight, true, nullptr},
     skMax,
     &TFilterParamSlots::FSphereParam1,
     &TFilterParamSlots::FSphereParam2,
     FilterSphere},
    {{1, 0, rkWidth, true, nullptr},
     {1, 0, rkHeight, true, nullptr},
     skMax,
     &TFilterParamSlots::FPuzzleParam1,
     &TFilterParamSlots::FPuzzleParam2,
     FilterPuzzle},
    {{1, 255, rkFixed, false, "TwoTrackSmoothness"},
     {1, 5, rkFixed, true, "TwoTrackPenWidth"},
     skSlot,
     &TFilterParamSlots::FOilParam1,
     &TFilterParamSlots::FOilParam2,
     OilPaint},
    {{1, 255, rkFixed, false, "TwoTrackDropCount"},
     {2, 50, rkFixed, true, "TwoTrackDropSize"},
     skSlot,
     &TFilterParamSlots::FRainParam1,
     &TFilterParamSlots::FRainParam2,
     FilterRainDrops},
    {{0, 100, rkFixed, false, "TwoTrackWidth"},
     {0, 100, rkFixed, false, "TwoTrackFrequency"},
     skSlot,
     &TFilterParamSlots::FRibbonParam1,
     &TFilterParamSlots::FRibbonParam2,
     FilterRibbon},
    {{0, 0, rkLargerSide, true, "TwoTrackGridStep"},
     {0, 255, rkFixed, false, "TwoTrackTransparency"},
     skSlot,
     &TFilterParamSlots::F3DGridParam1,
     &TFilterParamSlots::F3DGridParam2,
     Filter3DGrid},
    {{2, 100, rkFixed, false, nullptr},
     {2, 100, rkFixed, false, nullptr},
     skSlot,
     &TFilterParamSlots::FGlassTileParam1,
     &TFilterParamSlots::FGlassTileParam2,
     FilterGlassTile},
    {{0, 0, rkWidth, false, nullptr},
     {0, 0, rkHeight, false, nullptr},
     skSlot,
     &TFilterParamSlots::FLensFireParam1,
     &TFilterParamSlots::FLensFireParam2,
     FilterLensFire},
};
constexpr int kEffectCount = static_cast<int>(std::size(kEffects));

// Gives null for an id outside the table. Callers test for it and then leave the image, sliders or
// slots as they are.
const TwoTrackEffect* Effect(int id) { return id >= 0 && id < kEffectCount ? &kEffects[id] : nullptr; }

QString EffectName(int id)
{
  const auto names = EffectNames();
  const size_t index = static_cast<size_t>(EffectNamesTwoTrack + id);
  // The id is tested before the index is used, since a negative id could have wrapped in the cast.
  // An unknown id gives an empty title.
  return id >= 0 && id < kEffectCount && index < names.size() ? names[index] : QString();
}

// Sets one slider from its row of the table: range, ticks, start, hint.
void SetUpSlider(TXiTrackBar* slider, const SliderSetup& setup, TStartKind startKind, int slot, const TBitmap& image,
                 const char* axis)
{
  int max = setup.Max;
  switch (setup.Range) {
  case rkFixed: break;
  case rkWidth: max = image.Width(); break;
  case rkHeight: max = image.Height(); break;
  case rkLargerSide: max = std::max(image.Width(), image.Height()); break;
  }
  // Automatic ticks would crowd on a long range, so an image-sized slider gets them only up to 50:
  // a width of 40 shows ticks and 320 does not.
  const bool ticks = setup.Range == rkFixed ? setup.Ticks : setup.Ticks && max <= 50;
  int start = slot;
  // Keeps a value stored for a larger image inside this one. With a width of 320, a slot of 300
  // starts at 160 under skHalfMax and stays 300 under skMax, where 400 would become 320. Under
  // skSlot the slot is passed on unchanged.
  if (startKind == skHalfMax)
    start = std::min(slot, max / 2);
  else if (startKind == skMax)
    start = std::min(slot, max);
  // Both limits are set before the position, so that the start value is not held to the slider's
  // earlier range of 1 to 10.
  slider->SetMin(setup.Min);
  slider->SetMax(max);
  slider->SetTickStyle(ticks ? tsAuto : tsNone);
  slider->SetPosition(start);
  slider->SetHint(setup.Hint ? Txt(setup.Hint) : QString::fromLatin1(axis));
}

} // namespace

TFormTwoTrack::TFormTwoTrack(QWidget* owner, TAVIForm& form) : TEffectDialog(owner, form), FId(form.FTwoTrackEffectId)
{
  CreateControls();
  // Must come before SetUpSliders, which measures the image through FilteredImage.
  BuildSource(EffectName(FId), ssUnchanged);
  // Handlers stay off while the ranges and positions change, so that no preview is drawn from a
  // half-configured pair of sliders.
  DetachHandlers();
  SetUpSliders();
  AttachHandlers();
  FinishBuild();
}

void TFormTwoTrack::CreateControls()
{
  setObjectName(QStringLiteral("FormTwoTrack"));
  SetClientWidth(400);
  SetClientHeight(468);
  Panel1 = MakeControl<TPanel>(this, "Panel1", 0, 0, 400, 431);
  Panel1->SetCaption(QString());
  Panel1->SetColor(clInfoBk);
  MakePreviewBox(Panel1, 1, 1, 398, 309);
  XiPanel1 = MakeControl<TXiPanel>(Panel1, "XiPanel1", 1, 310, 398, 120);
  XiPanel1->SetCaption(QString());
  Label1 = MakeControl<TLabel>(XiPanel1, "Label1", 120, 4, 60, 16);
  Label3 = MakeControl<TLabel>(XiPanel1, "Label3", 4, 28, 28, 16);
  Label3->SetAlignment(taRightJustify);
  TrackBar1 = MakeControl<TXiTrackBar>(XiPanel1, "TrackBar1", 36, 20, 210, 30);
  Label4 = MakeControl<TLabel>(XiPanel1, "Label4", 250, 28, 34, 16);
  Label2 = MakeControl<TLabel>(XiPanel1, "Label2", 120, 60, 60, 16);
  Label5 = MakeControl<TLabel>(XiPanel1, "Label5", 4, 84, 28, 16);
  Label5->SetAlignment(taRightJustify);
  TrackBar2 = MakeControl<TXiTrackBar>(XiPanel1, "TrackBar2", 36, 76, 210, 30);
  Label6 = MakeControl<TLabel>(XiPanel1, "Label6", 250, 84, 34, 16);
  // A plain starting range, which remains in force if the effect id is not in the table.
  for (TXiTrackBar* slider : {TrackBar1, TrackBar2}) {
    slider->SetMin(1);
    slider->SetMax(10);
    slider->SetPosition(1);
    slider->SetTickStyle(tsNone);
    slider->SetShowHint(true);
  }
  MakeListPanel(XiPanel1, "XiPanel2", 287, 1, 110, 118, 2);
  MakeButtons(436);
}

void TFormTwoTrack::SetUpSliders()
{
  if (const TwoTrackEffect* effect = Effect(FId)) {
    const TBitmap& image = FilteredImage();
    SetUpSlider(TrackBar1, effect->First, effect->Start, FForm.*effect->Slot1, image, "X");
    SetUpSlider(TrackBar2, effect->Second, effect->Start, FForm.*effect->Slot2, image, "Y");
  }
  // The limits are read back from the sliders and not from the table, so the labels show the
  // measured image sizes and are also right when no table entry was applied.
  Label4->SetCaption(IntToStr(TrackBar1->Max()));
  Label6->SetCaption(IntToStr(TrackBar2->Max()));
  Label5->SetCaption(IntToStr(TrackBar2->Min()));
  Label3->SetCaption(IntToStr(TrackBar1->Min()));
}

void TFormTwoTrack::DetachHandlers()
{
  TrackBar1->OnChange = nullptr;
  TrackBar2->OnChange = nullptr;
}

void TFormTwoTrack::AttachHandlers()
{
  for (TXiTrackBar* slider : {TrackBar1, TrackBar2})
    slider->OnChange = [this](TObject* Sender) { TrackBar1Change(Sender); };
}

void TFormTwoTrack::TrackBar1Change(TObject* Sender)
{
  // Testing for the other slider, and not for this one, means that a null Sender updates both
  // captions.
  if (Sender != TrackBar2)
    Label1->SetCaption(IntToStr(TrackBar1->Position()));
  if (Sender != TrackBar1)
    Label2->SetCaption(IntToStr(TrackBar2->Position()));
  Label1->Repaint();
  Label2->Repaint();
  UpdatePreview();
}

void TFormTwoTrack::RunFilter(TBitmap& image)
{
  if (const TwoTrackEffect* effect = Effect(FId))
    effect->Filter(image, TrackBar1->Position(), TrackBar2->Position());
}

// The row is taken from the captions, so TrackBar1Change must have run since the last move for the
// row to match the sliders.
QStringList TFormTwoTrack::CurrentRow() const { return {Label1->Caption(), Label2->Caption()}; }

bool TFormTwoTrack::ShowRow(TListItem* item)
{
  const int first = CellValue(item, 0), second = CellValue(item, 1);
  // Negative marks an unusable cell. This cannot reject a real value, since no slider minimum here
  // is below zero. Both cells are checked before either slider moves, so a bad row does not change
  // just one of them.
  if (first < 0 || second < 0)
    return false;
  TrackBar1->SetPosition(first);
  TrackBar2->SetPosition(second);
  return true;
}

void TFormTwoTrack::StoreSlots()
{
  if (const TwoTrackEffect* effect = Effect(FId)) {
    // Positions are stored as they are, and SetUpSliders reads the same slots as start values when
    // the dialog is next built for this effect.
    FForm.*effect->Slot1 = TrackBar1->Position();
    FForm.*effect->Slot2 = TrackBar2->Position();
  }
}

void TFormTwoTrack::PushCurrent()
{
  // One value goes to each list, so that equal indexes in the two lists belong to the same step.
  FForm.FEffectParams1.push_back(TrackBar1->Position());
  FForm.FEffectParams2.push_back(TrackBar2->Position());
}

void TFormTwoTrack::PushRow(TListItem* item)
{
  const int first = CellValue(item, 0), second = CellValue(item, 1);
  // A row with either cell unusable is skipped in both lists, since pushing only one number would
  // shift the pairs after it.
  if (first < 0 || second < 0)
    return;
  FForm.FEffectParams1.push_back(first);
  FForm.FEffectParams2.push_back(second);
}
