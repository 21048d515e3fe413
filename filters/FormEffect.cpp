/*
 * Runs a dialog with a single slider for 23 effects, told apart by the id the main form holds when
 * the dialog is built. The id picks a row of kEffects, which gives the slider's range, the form's
 * slot for the value and the pixel filter. Moving the slider rewrites the value label and asks for
 * a new preview, and RunFilter applies the row's filter at the current position. Gamma alone shows
 * a converted number, so its list rows have to be turned back into positions before use.
 */
#include "filters/FormEffect.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "app/EffectNames.h"
#include "filters/EffectNumbers.h"
#include "filters/pixels/ArtisticFilters.h"
#include "filters/pixels/DisplaceFilters.h"
#include "filters/pixels/DistortFilters.h"
#include "filters/pixels/FractalFilter.h"
#include "filters/pixels/StylizeFilters.h"
#include "filters/pixels/TileFilters.h"
#include "filters/pixels/ToneFilters.h"
#include "platform/SysUtils.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>
#include <iterator>

namespace {

// Both ids are selectors in the command table as well as row positions in kEffects, so moving
// either row means changing all three places.
constexpr int kGammaId = 4;
constexpr int kTileId = 1;

struct OneSliderEffect {
  int Min, Max; // Max of the tile effect depends on the image
  // Set for the tile effect and for ranges that end at 50 or below; the ranges that end at 90 or
  // above go without marks.
  bool Ticks;
  int TFilterParamSlots::*Slot;
  void (*Filter)(TBitmap&, int);
};

// By effect id.
const OneSliderEffect kEffects[] = {
    {1, 10, true, &TFilterParamSlots::FTraceValue, FilterTrace},
    {1, 0, true, &TFilterParamSlots::FTileValue, FilterTile},
    {1, 255, false, &TFilterParamSlots::FSolorizedValue, FilterSolorized},
    {1, 255, false, &TFilterParamSlots::FPosterizedValue, FilterPosterized},
    {0, 48, true, &TFilterParamSlots::FGammaValue, FilterGamma},
    {1, 180, false, &TFilterParamSlots::FMoireValue, FilterMoire},
    {1, 25, true, &TFilterParamSlots::FPixelateValue, FilterPixelate},
    {0, 180, false, &TFilterParamSlots::FSwirlValue, FilterSwirl},
    {0, 180, false, &TFilterParamSlots::FWarpValue, FilterWarp},
    {0, 50, true, &TFilterParamSlots::FAntiAliasValue, FilterAntiAlias},
    {0, 50, true, &TFilterParamSlots::FWindValue, FilterWind},
    {0, 5, true, &TFilterParamSlots::FGaussBlurValue, FilterGaussBlur},
    {1, 300, false, &TFilterParamSlots::FTwistValue, FilterTwist},
    {1, 10, true, &TFilterParamSlots::FCylinderValue, FilterCylinder},
    {1, 30, true, &TFilterParamSlots::FIllusionValue, FilterIllusion},
    {0, 255, false, &TFilterParamSlots::FThresholdValue, FilterThreshold},
    {0, 255, false, &TFilterParamSlots::FSepiaValue, FilterSepia},
    {0, 200, false, &TFilterParamSlots::FContrastValue, FilterContrast},
    {0, 255, false, &TFilterParamSlots::FLightnessValue, FilterLightness},
    {0, 255, false, &TFilterParamSlots::FSaturationValue, FilterSaturation},
    {1, 10, true, &TFilterParamSlots::FSplitLightValue, FilterSplitLight},
    {1, 10, true, &TFilterParamSlots::FFractalValue, FilterFractal},
    {1, 90, false, &TFilterParamSlots::FBlurRadialValue, FilterBlurRadial},
};
constexpr int kEffectCount = static_cast<int>(std::size(kEffects));

// Gives null for an id outside the table, which the callers test, so an unknown id leaves the
// slider, the image and the slots alone.
const OneSliderEffect* Effect(int id) { return id >= 0 && id < kEffectCount ? &kEffects[id] : nullptr; }

QString EffectName(int id)
{
  const auto names = EffectNames();
  // A negative id may wrap round in this cast, but the test of id below comes first and keeps such
  // an index from being used.
  const size_t index = static_cast<size_t>(EffectNamesOneSlider + id);
  return id >= 0 && id < kEffectCount && index < names.size() ? names[index] : QString();
}

} // namespace

TFormEffect::TFormEffect(QWidget* owner, TAVIForm& form) : TEffectDialog(owner, form), FId(form.FEffectId)
{
  CreateControls();
  BuildSource(EffectName(FId), ssUnchanged, lsNarrow);
  // With OnChange empty, the range and start value can be set without TrackBar1Change running on a
  // half-prepared slider. The handler goes back on before FinishBuild.
  DetachHandlers();
  SetUpSlider();
  AttachHandlers();
  FinishBuild();
}

void TFormEffect::CreateControls()
{
  setObjectName(QStringLiteral("FormEffect"));
  SetClientWidth(400);
  SetClientHeight(438);
  Panel1 = MakeControl<TPanel>(this, "Panel1", 0, 0, 400, 395);
  Panel1->SetCaption(QString());
  Panel1->SetColor(clInfoBk);
  MakePreviewBox(Panel1, 1, 1, 398, 309);
  XiPanel1 = MakeControl<TXiPanel>(Panel1, "XiPanel1", 1, 310, 398, 84);
  XiPanel1->SetCaption(QString());
  Label1 = MakeControl<TLabel>(XiPanel1, "Label1", 130, 8, 60, 16);
  Label3 = MakeControl<TLabel>(XiPanel1, "Label3", 6, 38, 26, 16);
  Label3->SetAlignment(taRightJustify);
  TrackBar1 = MakeControl<TXiTrackBar>(XiPanel1, "TrackBar1", 36, 30, 236, 30);
  TrackBar1->SetMin(0);
  TrackBar1->SetMax(10);
  TrackBar1->SetPosition(0);
  TrackBar1->SetTickStyle(tsNone);
  Label4 = MakeControl<TLabel>(XiPanel1, "Label4", 276, 38, 36, 16);
  MakeListPanel(XiPanel1, "XiPanel2", 320, 1, 77, 82, 1);
  MakeButtons(404);
}

void TFormEffect::SetUpSlider()
{
  const OneSliderEffect* effect = Effect(FId);
  if (!effect)
    return;
  int max = effect->Max;
  int start = FForm.*effect->Slot;
  if (FId == kTileId) {
    const TBitmap& image = FilteredImage();
    // A tile setting may go up to a fifth of the shorter side: a 640 by 480 image gives min(96,
    // 128) = 96. A stored value of 120 from a larger image is then cut to 96.
    max = std::min(image.Height() / 5, image.Width() / 5);
    start = std::min(max, start);
  }
  // The range goes in before the position, because CreateControls left it at 0 to 10, which has no
  // room for a start value such as 48.
  TrackBar1->SetMin(effect->Min);
  TrackBar1->SetMax(max);
  TrackBar1->SetTickStyle(effect->Ticks ? tsAuto : tsNone);
  TrackBar1->SetPosition(start);
  Label3->SetCaption(IntToStr(TrackBar1->Min()));
  // Gamma's last position, 48, stands for (48 + 2) / 10 = 5, so the raw maximum would mislead
  // here.
  Label4->SetCaption(FId == kGammaId ? QStringLiteral("5") : IntToStr(TrackBar1->Max()));
}

void TFormEffect::DetachHandlers() { TrackBar1->OnChange = nullptr; }

void TFormEffect::AttachHandlers()
{
  TrackBar1->OnChange = [this](TObject* Sender) { TrackBar1Change(Sender); };
}

QString TFormEffect::ValueText() const
{
  return FId == kGammaId ? GammaText(TrackBar1->Position()) : IntToStr(TrackBar1->Position());
}

void TFormEffect::TrackBar1Change(TObject*)
{
  Label1->SetCaption(ValueText());
  // Draws the new number at once, ahead of the preview work that follows.
  Label1->Repaint();
  UpdatePreview();
}

void TFormEffect::RunFilter(TBitmap& image)
{
  if (const OneSliderEffect* effect = Effect(FId))
    effect->Filter(image, TrackBar1->Position());
}

QStringList TFormEffect::CurrentRow() const { return {ValueText()}; }

// Undoes ValueText for a list row: the gamma text "1,0" gives position 8, and other effects keep
// the position itself in the first cell. A negative result means the row has no usable value.
int TFormEffect::RowPosition(TListItem* item) const
{
  return FId == kGammaId ? GammaPosition(item->Caption()) : CellValue(item, 0);
}

bool TFormEffect::ShowRow(TListItem* item)
{
  // The row is checked before the slider is touched, so a refused row leaves the current setting
  // as it was.
  const int position = RowPosition(item);
  if (position < 0)
    return false;
  TrackBar1->SetPosition(position);
  return true;
}

// Writes to the same slot SetUpSlider reads, so the next dialog for this effect starts from this
// position.
void TFormEffect::StoreSlots()
{
  if (const OneSliderEffect* effect = Effect(FId))
    FForm.*effect->Slot = TrackBar1->Position();
}

// Queues the slider position, not the number shown: gamma "1,0" goes in as 8, the same unit
// RunFilter hands to the filter.
void TFormEffect::PushCurrent() { FForm.FEffectParams1.push_back(TrackBar1->Position()); }

void TFormEffect::PushRow(TListItem* item)
{
  const int position = RowPosition(item);
  // A row without a usable value is left out, so FEffectParams1 can end up with fewer entries than
  // the list has rows.
  if (position >= 0)
    FForm.FEffectParams1.push_back(position);
}
