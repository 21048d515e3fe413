/*
 * Edits three numbers for one of four colour or tile effects, with the effect picked by a mode
 * copied from the main form at construction. A table gives each mode its slider ranges, labels and
 * main form slots, so one set of controls serves them all. Slider positions are the working
 * values: they go unconverted to the filters, the slots and the parameter lists, while FormatValue
 * makes the offsets that the user reads. Rows carry both forms, the texts in their cells and the
 * positions in a number array owned by the dialog.
 */
#include "filters/FormRGB.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "app/EffectNames.h"
#include "filters/EffectNumbers.h"
#include "filters/pixels/ColorModelFilters.h"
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

// The values index kModes and are added to EffectNamesRgb to find the title, so the order here, in
// the table and in the name list must stay the same.
enum TMode { mdRGB, mdHLS, mdColorTone, mdTileReflection };

// Min and Max are raw slider positions, while MinLabel and MaxLabel are the numbers written at the
// ends. They differ where the user sees an offset: hue runs over 0 to 30 but is labelled -150 to
// 150.
struct SliderSetup {
  const char* Name; // text key
  int Min, Max;
  int MinLabel, MaxLabel;
};

// Slots holds member pointers in slider order. Applied to the main form, they let SetUpSliders
// read and StoreSlots write the right fields without a switch on the mode.
struct ColorMode {
  SliderSetup Sliders[3];
  int TFilterParamSlots::*Slots[3];
};

// By mode.
const ColorMode kModes[] = {
    {{{"RgbRed", -255, 255, -255, 255}, {"RgbGreen", -255, 255, -255, 255}, {"RgbBlue", -255, 255, -255, 255}},
     {&TFilterParamSlots::FRGBRed, &TFilterParamSlots::FRGBGreen, &TFilterParamSlots::FRGBBlue}},
    {{{"RgbHue", 0, 30, -150, 150}, {"RgbLightness", 0, 20, -1, 1}, {"RgbSaturation", 0, 20, -1, 1}},
     {&TFilterParamSlots::FHLSValue1, &TFilterParamSlots::FHLSValue2, &TFilterParamSlots::FHLSValue3}},
    {{{"RgbRed", 0, 255, 0, 255}, {"RgbGreen", 0, 255, 0, 255}, {"RgbBlue", 0, 255, 0, 255}},
     {&TFilterParamSlots::FColorToneRed, &TFilterParamSlots::FColorToneGreen, &TFilterParamSlots::FColorToneBlue}},
    {{{"RgbAngle", 0, 90, -45, 45}, {"RgbSize", 2, 100, 2, 100}, {"RgbCurvature", 0, 40, -20, 20}},
     {&TFilterParamSlots::FTileReflectionParam1, &TFilterParamSlots::FTileReflectionParam2,
      &TFilterParamSlots::FTileReflectionParam3}},
};
constexpr int kModeCount = static_cast<int>(std::size(kModes));

// Gives null for a mode outside the table, and callers must test for it before using the entry.
const ColorMode* Mode(int mode) { return mode >= 0 && mode < kModeCount ? &kModes[mode] : nullptr; }

QString ModeName(int mode)
{
  const auto names = EffectNames();
  const size_t index = static_cast<size_t>(EffectNamesRgb + mode);
  // The index may have wrapped for a negative mode, but the range tests come first, so it is used
  // only when valid. Otherwise the title is empty.
  return mode >= 0 && mode < kModeCount && index < names.size() ? names[index] : QString();
}

// The tone colour of three positions, red in the low byte.
int ToneColor(int red, int green, int blue) { return (red & 0xFF) + (green & 0xFF) * 256 + (blue & 0xFF) * 65536; }

} // namespace

TFormRGB::TFormRGB(QWidget* owner, TAVIForm& form) : TEffectDialog(owner, form), FMode(form.FRgbEffectMode)
{
  CreateControls();
  BuildSource(ModeName(FMode), ssNormal);
  DetachHandlers();
  SetUpSliders();
  AttachHandlers();
  FinishBuild();
}

TFormRGB::~TFormRGB() = default;

void TFormRGB::CreateControls()
{
  setObjectName(QStringLiteral("FormRGB"));
  SetClientWidth(400);
  SetClientHeight(528);
  Panel1 = MakeControl<TPanel>(this, "Panel1", 0, 0, 400, 491);
  Panel1->SetCaption(QString());
  Panel1->SetColor(clInfoBk);
  MakePreviewBox(Panel1, 1, 1, 398, 309);
  XiPanel1 = MakeControl<TXiPanel>(Panel1, "XiPanel1", 1, 310, 398, 180);
  XiPanel1->SetCaption(QString());

  const char* const names[3] = {"Label1", "Label2", "Label7"};
  const char* const minima[3] = {"Label3", "Label5", "Label8"};
  const char* const maxima[3] = {"Label4", "Label6", "Label9"};
  const char* const sliders[3] = {"TrackBar1", "TrackBar2", "TrackBar3"};
  const char* const panels[3] = {"Panel3", "Panel4", "Panel5"};
  // Addresses of the member fields, so the loop can assign each new control to its own member. The
  // third slider's labels are numbered 7 to 9, which is why the names are listed and not computed.
  TLabel** nameLabels[3] = {&Label1, &Label2, &Label7};
  TLabel** minLabels[3] = {&Label3, &Label5, &Label8};
  TLabel** maxLabels[3] = {&Label4, &Label6, &Label9};
  TXiTrackBar** trackBars[3] = {&TrackBar1, &TrackBar2, &TrackBar3};
  TPanel** valuePanels[3] = {&Panel3, &Panel4, &Panel5};
  for (int i = 0; i < 3; ++i) {
    // Each slider takes a band 58 pixels high, so the bands start at 2, 60 and 118.
    const int top = 2 + 58 * i;
    *nameLabels[i] = MakeControl<TLabel>(XiPanel1, names[i], 8, top + 2, 90, 14);
    // Right of the longest slider name ("Насыщенность").
    *valuePanels[i] = MakeControl<TPanel>(XiPanel1, panels[i], 108, top, 56, 18);
    (*valuePanels[i])->SetBevelOuter(bvLowered);
    *minLabels[i] = MakeControl<TLabel>(XiPanel1, minima[i], 2, top + 26, 34, 14);
    (*minLabels[i])->SetAlignment(taRightJustify);
    *trackBars[i] = MakeControl<TXiTrackBar>(XiPanel1, sliders[i], 38, top + 20, 206, 28);
    (*trackBars[i])->SetTickStyle(tsNone);
    *maxLabels[i] = MakeControl<TLabel>(XiPanel1, maxima[i], 248, top + 26, 34, 14);
  }
  Panel2 = MakeControl<TPanel>(XiPanel1, "Panel2", 168, 2, 76, 18);
  Panel2->SetCaption(QString());
  Panel2->SetBevelOuter(bvLowered);
  Panel2->Hide();

  MakeListPanel(XiPanel1, "XiPanel2", 287, 1, 110, 178, 3);
  XiButAdd->SetHint(Txt("RgbHintAdd"));
  XiButInsert->SetHint(Txt("RgbHintInsert"));
  XiButRemove->SetHint(Txt("RgbHintRemove"));
  XiButClear->SetHint(Txt("RgbHintClear"));
  MakeButtons(496);
}

void TFormRGB::SetUpSliders()
{
  // Done before the table lookup, so that the swatch is also hidden for an unknown mode.
  Panel2->SetVisible(FMode == mdColorTone);
  const ColorMode* mode = Mode(FMode);
  if (!mode)
    return;
  TLabel* const names[3] = {Label1, Label2, Label7};
  TLabel* const minima[3] = {Label3, Label5, Label8};
  TLabel* const maxima[3] = {Label4, Label6, Label9};
  const auto sliders = Sliders();
  for (int i = 0; i < 3; ++i) {
    const SliderSetup& setup = mode->Sliders[i];
    // The range goes in before the position, so that the stored value meets this mode's limits and
    // not those of a new control.
    sliders[i]->SetMin(setup.Min);
    minima[i]->SetCaption(IntToStr(setup.MinLabel));
    sliders[i]->SetMax(setup.Max);
    maxima[i]->SetCaption(IntToStr(setup.MaxLabel));
    names[i]->SetCaption(Txt(setup.Name));
    // The slot holds a raw position, as StoreSlots writes it, and not the offset shown to the
    // user.
    sliders[i]->SetPosition(FForm.*mode->Slots[i]);
  }
  // The change handler is detached while the positions are set, so the swatch gets its first
  // colour directly from the slots. For example, 255, 128, 0 packs to 255 + 128 * 256 = 33023.
  if (FMode == mdColorTone)
    Panel2->SetColor(ToneColor(FForm.FColorToneRed, FForm.FColorToneGreen, FForm.FColorToneBlue));
}

void TFormRGB::DetachHandlers()
{
  for (TXiTrackBar* slider : Sliders())
    slider->OnChange = nullptr;
}

void TFormRGB::AttachHandlers()
{
  for (TXiTrackBar* slider : Sliders())
    slider->OnChange = [this](TObject* Sender) { TrackBar1Change(Sender); };
}

TFormRGB::TRowNumbers TFormRGB::Positions() const
{
  return {TrackBar1->Position(), TrackBar2->Position(), TrackBar3->Position()};
}

QString TFormRGB::FormatValue(int slider) const
{
  const int position = Sliders()[slider]->Position();
  switch (FMode) {
  case mdHLS:
    return slider == 0   ? WholeText(HlsHueOffset(position))
           : slider == 1 ? OneDecimalText(HlsLightnessOffset(position))
                         : OneDecimalText(HlsSaturationOffset(position));
  // Angle and curvature are centred on zero for display: position 60 reads as 15 for the angle,
  // and position 5 reads as -15 for the curvature. Size is shown as it is.
  case mdTileReflection: return IntToStr(slider == 0 ? position - 45 : slider == 2 ? position - 20 : position);
  default: return IntToStr(position);
  }
}

void TFormRGB::ShowSwatch()
{
  Panel2->SetColor(ToneColor(TrackBar1->Position(), TrackBar2->Position(), TrackBar3->Position()));
}

void TFormRGB::TrackBar1Change(TObject* Sender)
{
  // The colour depends on all three positions, so it is refreshed whichever slider moved.
  if (FMode == mdColorTone)
    ShowSwatch();
  const auto sliders = Sliders();
  TPanel* const panels[3] = {Panel3, Panel4, Panel5};
  for (int i = 0; i < 3; ++i) {
    // A null Sender refreshes all three values; a slider as Sender refreshes only its own.
    if (Sender && Sender != sliders[i])
      continue;
    // Kept as well as shown, because CurrentRow builds a new list row from these texts.
    FValueTexts[i] = FormatValue(i);
    panels[i]->SetCaption(FValueTexts[i]);
    panels[i]->Repaint();
  }
  UpdatePreview();
}

void TFormRGB::RunFilter(TBitmap& image)
{
  // The filters get raw positions, so a tile angle shown as 15 arrives here as 60. An unknown mode
  // leaves the image unchanged.
  const TRowNumbers p = Positions();
  switch (FMode) {
  case mdRGB: FilterRGB(image, p[0], p[1], p[2]); break;
  case mdHLS: FilterHLS(image, p[0], p[1], p[2]); break;
  case mdColorTone: FilterColorTone(image, ToneColor(p[0], p[1], p[2])); break;
  case mdTileReflection: FilterTileReflection(image, p[0], p[1], p[2]); break;
  default: break;
  }
}

QStringList TFormRGB::CurrentRow() const { return {FValueTexts[0], FValueTexts[1], FValueTexts[2]}; }

void TFormRGB::FillRow(TListItem* item)
{
  TEffectDialog::FillRow(item);
  // Each array has its own heap block, so the raw pointer given to the item stays valid when the
  // vector grows or other rows are erased.
  FRowNumbers.push_back(std::make_unique<TRowNumbers>(Positions()));
  item->SetData(FRowNumbers.back().get());
}

void TFormRGB::ReleaseRow(TListItem* item)
{
  // The owner is found by address, so two rows with equal numbers are not confused.
  const auto owned =
      std::find_if(FRowNumbers.begin(), FRowNumbers.end(),
                   [item](const std::unique_ptr<TRowNumbers>& numbers) { return numbers.get() == item->Data(); });
  if (owned != FRowNumbers.end())
    FRowNumbers.erase(owned);
  // Cleared because the numbers are gone; ShowRow and PushRow take null as a row without values.
  item->SetData(nullptr);
}

bool TFormRGB::ShowRow(TListItem* item)
{
  // The positions come from the row's data and not its texts, which hold converted offsets that
  // would first have to be turned back.
  const auto* numbers = static_cast<const TRowNumbers*>(item->Data());
  if (!numbers)
    return false;
  const auto sliders = Sliders();
  for (int i = 0; i < 3; ++i)
    sliders[i]->SetPosition((*numbers)[i]);
  return true;
}

void TFormRGB::StoreSlots()
{
  if (const ColorMode* mode = Mode(FMode)) {
    const TRowNumbers p = Positions();
    for (int i = 0; i < 3; ++i)
      FForm.*mode->Slots[i] = p[i];
  }
}

void TFormRGB::PushCurrent()
{
  const TRowNumbers p = Positions();
  FForm.FEffectParams1.push_back(p[0]);
  FForm.FEffectParams2.push_back(p[1]);
  FForm.FEffectParams3.push_back(p[2]);
}

void TFormRGB::PushRow(TListItem* item)
{
  const auto* numbers = static_cast<const TRowNumbers*>(item->Data());
  // Leaving before the first push keeps the three lists the same length, so that one index still
  // means one row in each.
  if (!numbers)
    return;
  FForm.FEffectParams1.push_back((*numbers)[0]);
  FForm.FEffectParams2.push_back((*numbers)[1]);
  FForm.FEffectParams3.push_back((*numbers)[2]);
}
