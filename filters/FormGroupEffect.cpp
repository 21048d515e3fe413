/*
 * Serves a whole family of filters with one dialog driven by a table. The effect number taken from
 * the main form picks a row of kEffects, and that row supplies the radio items, the slider's
 * range, the slots where the settings are kept and the function that draws. The radio group's
 * index and the slider's position are the two values passed to that function, written to list
 * rows, stored and pushed to the parameter lists. For a number without a filter Effect returns
 * null, and set-up, drawing and storing then leave the slider's range, the image and the slots
 * alone.
 */
#include "filters/FormGroupEffect.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "app/EffectNames.h"
#include "filters/pixels/ArtisticFilters.h"
#include "filters/pixels/ConvolutionFilters.h"
#include "filters/pixels/DisplaceFilters.h"
#include "filters/pixels/EdgeFilters.h"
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

// How the slider's maximum and start follow the filtered image.
enum TRangeKind {
  rkFixed,        // the table's range; the slot, clamped by the slider
  rkFixedLimited, // the table's range; the smaller of the slot and the maximum
  rkHalfWidth     // up to half the image's width, ticks when that is 50 or less
};

using TGroupFilter = void (*)(TBitmap&, int type, int value);

// Describes one effect as data, so that the dialog's methods need no branch per filter. The two
// slots are pointers to members, applied as FForm.*effect->TypeSlot, which lets the same line read
// or write a different field for each effect. The type slot holds the radio index counted from 0,
// so the order of Items has to match the type numbers the filter expects.
struct GroupEffect {
  const char* Caption;  // text key of the radio group's caption
  const char* Items[7]; // the radio items, up to the first null
  bool ItemsAreKeys;    // items are text keys, not texts
  int Columns, RadioHeight;
  int Min, Max;
  bool Ticks;
  TRangeKind Range;
  int TFilterParamSlots::*TypeSlot;
  int TFilterParamSlots::*ValueSlot;
  TGroupFilter Filter;
};

// Picks the drawing function by radio index, so the table has to keep the order of the items
// upleft, downleft, upright, downright: type 1 draws with FilterShadowDownLeft. The range check
// covers an index of -1, which a radio group gives when no item is selected; the image then stays
// unchanged.
void Shadow(TBitmap& image, int type, int distance)
{
  constexpr void (*kByType[])(TBitmap&, int) = {FilterShadowUpLeft, FilterShadowDownLeft, FilterShadowUpRight,
                                                FilterShadowDownRight};
  if (type >= 0 && type < static_cast<int>(std::size(kByType)))
    kByType[type](image, distance);
}

// Works as Shadow does, in the order tooth, triangle, random1, random2; type 2 draws with
// FilterRippleRandom1.
void Ripple(TBitmap& image, int type, int amplitude)
{
  constexpr void (*kByType[])(TBitmap&, int) = {FilterRippleTooth, FilterRippleTriangle, FilterRippleRandom1,
                                                FilterRippleRandom2};
  if (type >= 0 && type < static_cast<int>(std::size(kByType)))
    kByType[type](image, amplitude);
}

// The number still needs its row in kEffects, because the id is the array index: without that row
// the video effect would move from 7 to 6 and the later ones would shift with it.
constexpr int kUnusedId = 6;

// By effect id; number 6 serves no filter and is never set up.
const GroupEffect kEffects[] = {
    {"GroupType",
     {"overlap", "tile"},
     false,
     2,
     48,
     2,
     0,
     true,
     rkHalfWidth,
     &TFilterParamSlots::FTextureType,
     &TFilterParamSlots::FTextureValue,
     FilterTexture},
    {"GroupType",
     {"1", "2", "3", "4", "box blur", "triangle blur"},
     false,
     3,
     68,
     1,
     120,
     false,
     rkFixed,
     &TFilterParamSlots::FSoftenType,
     &TFilterParamSlots::FSoftenValue,
     FilterSoften},
    {"GroupType",
     {"best", "color", "mono"},
     false,
     3,
     48,
     1,
     250,
     false,
     rkFixed,
     &TFilterParamSlots::FNoiseType,
     &TFilterParamSlots::FNoiseValue,
     FilterNoise},
    {"GroupDirection",
     {"GroupHorizontal", "GroupVertical"},
     true,
     2,
     48,
     0,
     50,
     true,
     rkFixed,
     &TFilterParamSlots::FShakeDirection,
     &TFilterParamSlots::FShakeValue,
     FilterShake},
    {"GroupDirection",
     {"upleft", "downleft", "upright", "downright"},
     false,
     2,
     64,
     0,
     5,
     true,
     rkFixedLimited,
     &TFilterParamSlots::FShadowDirection,
     &TFilterParamSlots::FShadowValue,
     Shadow},
    {"GroupType",
     {"tooth", "triangle", "random1", "random2"},
     false,
     2,
     64,
     0,
     50,
     true,
     rkFixed,
     &TFilterParamSlots::FRippleType,
     &TFilterParamSlots::FRippleValue,
     Ripple},
    {nullptr, {}, false, 1, 48, 0, 10, false, rkFixed, nullptr, nullptr, nullptr},
    {"GroupType",
     {"1", "2", "3", "4"},
     false,
     4,
     48,
     0,
     255,
     false,
     rkFixed,
     &TFilterParamSlots::FVideoType,
     &TFilterParamSlots::FVideoValue,
     FilterVideo},
    {"GroupType",
     {"1", "2", "3", "4", "5", "6", "7"},
     false,
     7,
     48,
     0,
     0,
     true,
     rkHalfWidth,
     &TFilterParamSlots::FFigureType,
     &TFilterParamSlots::FFigureValue,
     FilterFigure},
    {"GroupType",
     {"1", "2", "3", "4"},
     false,
     4,
     48,
     0,
     50,
     false,
     rkFixed,
     &TFilterParamSlots::FSharpnessType,
     &TFilterParamSlots::FSharpnessValue,
     FilterSharpness},
    {"GroupType",
     {"1", "2", "3", "4", "5", "6"},
     false,
     6,
     48,
     0,
     255,
     false,
     rkFixed,
     &TFilterParamSlots::FEmbossType,
     &TFilterParamSlots::FEmbossValue,
     FilterEmboss},
    {"GroupType",
     {"1", "2", "3", "4"},
     false,
     4,
     48,
     0,
     255,
     false,
     rkFixed,
     &TFilterParamSlots::FDetectEdgeType,
     &TFilterParamSlots::FDetectEdgeValue,
     FilterDetectEdge},
    {"GroupType",
     {"GroupPixelate", "GroupInterpolation"},
     true,
     2,
     48,
     1,
     10,
     true,
     rkFixed,
     &TFilterParamSlots::FIncreaseType,
     &TFilterParamSlots::FIncreaseValue,
     FilterIncrease},
};
// The table has 13 rows, so ids run from 0 to 12.
constexpr int kEffectCount = static_cast<int>(std::size(kEffects));

// The effects with a filter behind them.
const GroupEffect* Effect(int id) { return id >= 0 && id < kEffectCount && id != kUnusedId ? &kEffects[id] : nullptr; }

// Looks the name up in the shared list, where this family's names start at EffectNamesGroup. An id
// outside the table, or a list that is too short, gives an empty string.
QString EffectName(int id)
{
  const auto names = EffectNames();
  // A negative id could wrap to a huge index here, but the index is used only after id >= 0 has
  // been tested.
  const size_t index = static_cast<size_t>(EffectNamesGroup + id);
  return id >= 0 && id < kEffectCount && index < names.size() ? names[index] : QString();
}

} // namespace

TFormGroupEffect::TFormGroupEffect(QWidget* owner, TAVIForm& form)
    : TEffectDialog(owner, form), FId(form.FGroupEffectId)
{
  CreateControls();
  BuildSource(EffectName(FId), ssNormal);
  DetachHandlers();
  // This step may read the filtered image's width, so it comes after BuildSource, and it runs
  // between detaching and attaching so that filling the controls does not set off TrackBar1Change.
  SetUpControls();
  AttachHandlers();
  FinishBuild();
}

void TFormGroupEffect::CreateControls()
{
  setObjectName(QStringLiteral("FormGroupEffect"));
  SetClientWidth(407);
  SetClientHeight(464);
  MakePreviewBox(this, 1, 1, 405, 297);
  Panel2 = MakeControl<TPanel>(this, "Panel2", 0, 299, 407, 134);
  Panel2->SetCaption(QString());
  Panel2->SetColor(clInfoBk);
  Panel3 = MakeControl<TPanel>(Panel2, "Panel3", 1, 1, 291, 132);
  Panel3->SetCaption(QString());
  Panel3->SetBevelOuter(bvNone);
  RadioGroup1 = MakeControl<TRadioGroup>(Panel3, "RadioGroup1", 0, 0, 291, 48);
  RadioGroup1->SetAlign(alTop);
  RadioGroup1->SetColor(clInfoBk);
  XiPanel2 = MakeControl<TXiPanel>(Panel3, "XiPanel2", 0, 48, 291, 84);
  XiPanel2->SetAlign(alClient);
  XiPanel2->SetCaption(QString());
  TrackBar1 = MakeControl<TXiTrackBar>(XiPanel2, "TrackBar1", 34, 30, 222, 24);
  // This range stays in force when the id has no effect, since SetUpControls then sets none.
  TrackBar1->SetMin(0);
  TrackBar1->SetMax(10);
  TrackBar1->SetTickStyle(tsNone);
  Label1 = MakeControl<TLabel>(XiPanel2, "Label1", 120, 16, 60, 13);
  Label3 = MakeControl<TLabel>(XiPanel2, "Label3", 4, 63, 40, 13);
  Label4 = MakeControl<TLabel>(XiPanel2, "Label4", 236, 63, 50, 13);
  Label4->SetAlignment(taRightJustify);
  MakeListPanel(Panel2, "XiPanel1", 294, 2, 111, 130, 2);
  MakeButtons(437);
}

// Applies the effect's table row to the controls, then lays the slider's panel out again. The
// layout runs even without an effect.
void TFormGroupEffect::SetUpControls()
{
  if (const GroupEffect* effect = Effect(FId)) {
    RadioGroup1->SetHeight(effect->RadioHeight);
    RadioGroup1->SetCaption(Txt(effect->Caption));
    RadioGroup1->SetColumns(effect->Columns);
    // Entries not listed in the table are null: an effect with two items leaves five nulls, which
    // are skipped.
    for (const char* item : effect->Items)
      if (item)
        RadioGroup1->Items()->Add(effect->ItemsAreKeys ? Txt(item) : QString::fromUtf8(item));
    RadioGroup1->SetItemIndex(FForm.*effect->TypeSlot);

    int max = effect->Max;
    bool ticks = effect->Ticks;
    int start = FForm.*effect->ValueSlot;
    // An image 90 pixels wide gives a maximum of 45 with ticks; one of 300 gives 150 without them.
    if (effect->Range == rkHalfWidth) {
      max = FilteredImage().Width() / 2;
      ticks = max <= 50;
    }
    // A stored value can exceed the maximum, for instance after a wider image: 80 becomes 45 when
    // the maximum is 45.
    if (effect->Range != rkFixed)
      start = std::min(start, max);
    // The range goes in before the position, because the slider clamps a position to the range it
    // has at that moment.
    TrackBar1->SetMin(effect->Min);
    TrackBar1->SetMax(max);
    TrackBar1->SetTickStyle(ticks ? tsAuto : tsNone);
    TrackBar1->SetPosition(start);
  }
  // The radio group's height may have changed, so the panel below it has to take its new height
  // before PlaceSlider measures it.
  Panel3->Realign();
  PlaceSlider();
}

// Centres the slider in its panel and sets the labels around it. With a panel 84 high and a slider
// 24 high the slider's top is (84 - 24) / 2 = 30, the value label's 16 and the range labels' 63.
// In a panel 64 high the slider's top is 20, and the range labels would land on 53; with labels 13
// high they are held at 51.
void TFormGroupEffect::PlaceSlider()
{
  Label3->SetCaption(IntToStr(TrackBar1->Min()));
  Label4->SetCaption(IntToStr(TrackBar1->Max()));
  TrackBar1->SetTop((XiPanel2->Height() - TrackBar1->Height()) / 2);
  Label1->SetTop(TrackBar1->Top() - 14);
  // Below the slider, but never past the panel's bottom edge.
  Label3->SetTop(std::min(TrackBar1->Top() + TrackBar1->Height() + 9, XiPanel2->Height() - Label3->Height()));
  Label4->SetTop(Label3->Top());
}

void TFormGroupEffect::DetachHandlers()
{
  TrackBar1->OnChange = nullptr;
  RadioGroup1->OnClick = nullptr;
}

void TFormGroupEffect::AttachHandlers()
{
  TrackBar1->OnChange = [this](TObject* Sender) { TrackBar1Change(Sender); };
  RadioGroup1->OnClick = [this](TObject* Sender) { TrackBar1Change(Sender); };
}

void TFormGroupEffect::TrackBar1Change(TObject* Sender)
{
  // A radio click leaves the number as it is; a null Sender asks for a full refresh and so counts
  // as the slider.
  if (Sender == TrackBar1 || !Sender) {
    Label1->SetCaption(IntToStr(TrackBar1->Position()));
    Label1->Repaint();
  }
  UpdatePreview();
}

void TFormGroupEffect::RunFilter(TBitmap& image)
{
  if (const GroupEffect* effect = Effect(FId))
    effect->Filter(image, RadioGroup1->ItemIndex(), TrackBar1->Position());
}

QStringList TFormGroupEffect::CurrentRow() const
{
  // The type is written counted from 1: radio index 0 appears as 1. ShowRow and PushRow subtract
  // the 1 again.
  return {IntToStr(TrackBar1->Position()), IntToStr(RadioGroup1->ItemIndex() + 1)};
}

bool TFormGroupEffect::ShowRow(TListItem* item)
{
  const int value = CellValue(item, 0), type = CellValue(item, 1);
  // Both cells are checked before a control is touched, so a rejected row changes neither the
  // slider nor the type.
  if (value < 0 || type < 0)
    return false;
  TrackBar1->SetPosition(value);
  RadioGroup1->SetItemIndex(type - 1);
  return true;
}

void TFormGroupEffect::StoreSlots()
{
  if (const GroupEffect* effect = Effect(FId)) {
    FForm.*effect->TypeSlot = RadioGroup1->ItemIndex();
    FForm.*effect->ValueSlot = TrackBar1->Position();
  }
}

// The two lists grow together, so that the same index in both belongs to one application of the
// filter.
void TFormGroupEffect::PushCurrent()
{
  FForm.FEffectParams1.push_back(TrackBar1->Position());
  FForm.FEffectParams2.push_back(RadioGroup1->ItemIndex());
}

void TFormGroupEffect::PushRow(TListItem* item)
{
  const int value = CellValue(item, 0), type = CellValue(item, 1);
  // Leaves before the first push, since adding a value without its type would put the two lists
  // out of step.
  if (value < 0 || type < 0)
    return;
  FForm.FEffectParams1.push_back(value);
  FForm.FEffectParams2.push_back(type - 1);
}
