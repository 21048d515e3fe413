/*
 * Previews a wave distortion and collects its four values, which OK or the list then hands on as
 * filter parameters. The constructor builds the controls and fills them from the main form's
 * stored values while the handlers are off, then attaches them. From then on a slider move or
 * button click arrives in TrackBar2Change, which refreshes the preview, and RunFilter reads the
 * controls directly. Rows and pushed sets share one order, amplitude, frequency, form, axis, so
 * the methods that write and read them must change together.
 */
#include "filters/FormWater.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "filters/SliderRange.h"
#include "filters/pixels/DisplaceFilters.h"
#include "platform/SysUtils.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>

// SetUpControls needs the controls to exist and takes its amplitude limit from FilteredImage(), so
// it follows CreateControls and BuildSource. It runs between detach and attach so that filling in
// the sliders cannot reach TrackBar2Change.
TFormWater::TFormWater(QWidget* owner, TAVIForm& form) : TEffectDialog(owner, form)
{
  CreateControls();
  BuildSource(Txt("WaterName"), ssNormal);
  DetachHandlers();
  SetUpControls();
  AttachHandlers();
  FinishBuild();
}

void TFormWater::CreateControls()
{
  setObjectName(QStringLiteral("FormWater"));
  SetClientWidth(487);
  SetClientHeight(514);
  MakePreviewBox(this, 1, 1, 485, 309, "PaintWater");
  // A second pointer to the base class's preview box, not another control.
  PaintWater = PaintEffect;
  XiPanel1 = MakeControl<TXiPanel>(this, "XiPanel1", 1, 311, 485, 168);
  XiPanel1->SetCaption(QString());
  XPGroupBox1 = MakeControl<TXPGroupBox>(XiPanel1, "XPGroupBox1", 4, 2, 170, 62);
  XPRadioButton1 = MakeChoice<TXPRadioButton>(XPGroupBox1, "XPRadioButton1", QStringLiteral("sin"), 8, 14, 156);
  XPRadioButton2 = MakeChoice<TXPRadioButton>(XPGroupBox1, "XPRadioButton2", QStringLiteral("cos"), 8, 36, 156);
  XPGroupBox2 = MakeControl<TXPGroupBox>(XiPanel1, "XPGroupBox2", 180, 2, 170, 62);
  XPRadioButton3 = MakeChoice<TXPRadioButton>(XPGroupBox2, "XPRadioButton3", Txt("WaterXWave"), 8, 14, 156);
  XPRadioButton4 = MakeChoice<TXPRadioButton>(XPGroupBox2, "XPRadioButton4", Txt("WaterYWave"), 8, 36, 156);
  Label1 = MakeControl<TLabel>(XiPanel1, "Label1", 40, 68, 120, 16);
  Label1->SetCaption(Txt("WaterAmplitude"));
  Label3 = MakeControl<TLabel>(XiPanel1, "Label3", 4, 90, 28, 16);
  Label3->SetAlignment(taRightJustify);
  TrackBar1 = MakeControl<TXiTrackBar>(XiPanel1, "TrackBar1", 36, 84, 270, 30);
  Label4 = MakeControl<TLabel>(XiPanel1, "Label4", 310, 90, 34, 16);
  Label2 = MakeControl<TLabel>(XiPanel1, "Label2", 40, 116, 120, 16);
  Label2->SetCaption(Txt("WaterFrequency"));
  Label5 = MakeControl<TLabel>(XiPanel1, "Label5", 4, 138, 28, 16);
  Label5->SetAlignment(taRightJustify);
  TrackBar2 = MakeControl<TXiTrackBar>(XiPanel1, "TrackBar2", 36, 132, 270, 30);
  Label6 = MakeControl<TLabel>(XiPanel1, "Label6", 310, 138, 34, 16);
  TrackBar1->SetTickStyle(tsNone);
  // The frequency range is fixed, unlike the amplitude's, which waits for the image height in
  // SetUpControls.
  TrackBar2->SetMin(0);
  TrackBar2->SetMax(10);
  TrackBar2->SetTickStyle(tsAuto);
  MakeListPanel(XiPanel1, "XiPanel3", 352, 1, 132, 166, 4);
  MakeButtons(482, "XPCheckBox1");
  XPCheckBox1 = CheckBox1;
}

void TFormWater::SetUpControls()
{
  (FForm.FWaterSinCos != 0 ? XPRadioButton2 : XPRadioButton1)->SetCheckedSilently(true);
  (FForm.FWaterAxis != 0 ? XPRadioButton4 : XPRadioButton3)->SetCheckedSilently(true);
  // The wave stays inside the image the preview filters.
  const int amplitudeMax = FilteredImage().Height() / 2;
  // An image 90 high gives a slider from 1 to 45 with ticks; one 240 high gives 1 to 120 without,
  // as more than 50 steps get none.
  SetSliderRange(TrackBar1, Label3, 1, Label4, amplitudeMax);
  TrackBar1->SetTickStyle(amplitudeMax <= 50 ? tsAuto : tsNone);
  Label5->SetCaption(IntToStr(TrackBar2->Min()));
  Label6->SetCaption(IntToStr(TrackBar2->Max()));
  // The stored amplitude may come from a taller image: 150 becomes 120 when the image is 240 high.
  TrackBar1->SetPosition(std::min(FForm.FWaterAmplitude, amplitudeMax));
  TrackBar2->SetPosition(FForm.FWaterFrequency);
}

// Must clear the same six handlers that AttachHandlers sets, or a control left out would still
// call back during a silent update.
void TFormWater::DetachHandlers()
{
  for (TXPRadioButton* button : {XPRadioButton1, XPRadioButton2, XPRadioButton3, XPRadioButton4})
    button->OnClick = nullptr;
  TrackBar1->OnChange = nullptr;
  TrackBar2->OnChange = nullptr;
}

void TFormWater::AttachHandlers()
{
  auto change = [this](TObject* Sender) { TrackBar2Change(Sender); };
  for (TXPRadioButton* button : {XPRadioButton1, XPRadioButton2, XPRadioButton3, XPRadioButton4})
    button->OnClick = change;
  TrackBar1->OnChange = change;
  TrackBar2->OnChange = change;
}

// Amplitude 12 and frequency 3 read "12 * SIN ( 3 * X)", replacing the plain "sin" and "cos"
// captions from CreateControls.
void TFormWater::ShowFormula()
{
  const QString amplitude = IntToStr(TrackBar1->Position());
  const QString frequency = IntToStr(TrackBar2->Position());
  // The formula names X for both axes.
  XPRadioButton1->SetCaption(amplitude + " * SIN ( " + frequency + " * X)");
  XPRadioButton2->SetCaption(amplitude + " * COS ( " + frequency + " * X)");
}

void TFormWater::TrackBar2Change(TObject* Sender)
{
  // The captions depend on the sliders alone, so a button click skips them; a null Sender counts
  // as a slider change.
  if (!Sender || Sender == TrackBar1 || Sender == TrackBar2)
    ShowFormula();
  UpdatePreview();
}

// Looks at the sine button only, while RunFilter asks the cosine button; the two agree as long as
// exactly one of the pair is checked. Axis() works the same way.
int TFormWater::WaveForm() const { return XPRadioButton1->Checked() ? 0 : 1; }

int TFormWater::Axis() const { return XPRadioButton3->Checked() ? 0 : 1; }

void TFormWater::RunFilter(TBitmap& image)
{
  FilterWater(image, TrackBar1->Position(), TrackBar2->Position(), XPRadioButton2->Checked(),
              XPRadioButton4->Checked());
}

QStringList TFormWater::CurrentRow() const
{
  return {IntToStr(TrackBar1->Position()), IntToStr(TrackBar2->Position()), IntToStr(WaveForm()), IntToStr(Axis())};
}

bool TFormWater::ShowRow(TListItem* item)
{
  // An empty result means the row gave no usable values, and the controls then stay untouched.
  const std::vector<int> row = RowValues(item, 4);
  if (row.empty())
    return false;
  TrackBar1->SetPosition(row[0]);
  TrackBar2->SetPosition(row[1]);
  (row[2] != 0 ? XPRadioButton2 : XPRadioButton1)->SetCheckedSilently(true);
  (row[3] != 0 ? XPRadioButton4 : XPRadioButton3)->SetCheckedSilently(true);
  return true;
}

// Fills the same four fields that SetUpControls reads, so the next dialog opens with these values.
void TFormWater::StoreSlots()
{
  FForm.FWaterSinCos = WaveForm();
  FForm.FWaterAxis = Axis();
  FForm.FWaterAmplitude = TrackBar1->Position();
  FForm.FWaterFrequency = TrackBar2->Position();
}

void TFormWater::PushCurrent() { PushValues({TrackBar1->Position(), TrackBar2->Position(), WaveForm(), Axis()}); }

// Pushes the row's own values without moving the sliders or buttons; a row without usable values
// adds nothing.
void TFormWater::PushRow(TListItem* item)
{
  if (const std::vector<int> row = RowValues(item, 4); !row.empty())
    PushValues({row[0], row[1], row[2], row[3]});
}
