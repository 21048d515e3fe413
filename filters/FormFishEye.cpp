/*
 * Runs the fish-eye parameter dialog, from stored settings to preview, list rows and filter
 * parameters. The constructor builds the controls and fills them from the main form's slots; after
 * that a change in a control refreshes the numbers and the preview, which is drawn through
 * RunFilter. The three values travel in one order (zoom, radius, invert) through CurrentRow,
 * ShowRow, PushCurrent and PushRow, so a new order has to be made in all four.
 */
#include "filters/FormFishEye.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "filters/SliderRange.h"
#include "filters/pixels/DistortFilters.h"
#include "platform/SysUtils.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>

TFormFishEye::TFormFishEye(QWidget* owner, TAVIForm& form) : TEffectDialog(owner, form)
{
  // Remove leaves Clear as it is: rows may remain after it.
  FRemoveKeepsClear = true;
  CreateControls();
  BuildSource(Txt("FishEyeName"), ssUnchanged);
  // With the handlers off, filling the controls from the slots does not set off TrackBar1Change.
  DetachHandlers();
  // SetUpControls measures the filtered image, so it has to follow BuildSource.
  SetUpControls();
  AttachHandlers();
  FinishBuild();
}

void TFormFishEye::CreateControls()
{
  setObjectName(QStringLiteral("FormFishEye"));
  SetClientWidth(420);
  SetClientHeight(490);
  MakePreviewBox(this, 1, 1, 418, 309);
  XiPanel1 = MakeControl<TXiPanel>(this, "XiPanel1", 1, 311, 418, 140);
  XiPanel1->SetCaption(QString());
  Label1 = MakeControl<TLabel>(XiPanel1, "Label1", 130, 4, 60, 16);
  Label3 = MakeControl<TLabel>(XiPanel1, "Label3", 4, 28, 28, 16);
  Label3->SetAlignment(taRightJustify);
  TrackBar1 = MakeControl<TXiTrackBar>(XiPanel1, "TrackBar1", 36, 20, 222, 30);
  TrackBar1->SetHint(Txt("FishEyeZoom"));
  Label4 = MakeControl<TLabel>(XiPanel1, "Label4", 262, 28, 34, 16);
  Label2 = MakeControl<TLabel>(XiPanel1, "Label2", 130, 56, 60, 16);
  Label5 = MakeControl<TLabel>(XiPanel1, "Label5", 4, 80, 28, 16);
  Label5->SetAlignment(taRightJustify);
  TrackBar2 = MakeControl<TXiTrackBar>(XiPanel1, "TrackBar2", 36, 72, 222, 30);
  TrackBar2->SetHint(Txt("FishEyeRadius"));
  Label6 = MakeControl<TLabel>(XiPanel1, "Label6", 262, 80, 34, 16);
  for (TXiTrackBar* slider : {TrackBar1, TrackBar2}) {
    slider->SetTickStyle(tsNone);
    slider->SetShowHint(true);
  }
  CheckBox2 = MakeChoice<TCheckBox>(XiPanel1, "CheckBox2", Txt("FishEyeInvert"), 40, 110, 150);
  MakeListPanel(XiPanel1, "XiPanel2", 302, 1, 115, 138, 3);
  MakeButtons(458);
}

void TFormFishEye::SetUpControls()
{
  SetSliderRange(TrackBar1, Label3, 1, Label4, 200);
  TrackBar1->SetPosition(FForm.FFisheyeZoom);
  // The lens fits inside the image the preview filters.
  const TBitmap& image = FilteredImage();
  // A 320 by 240 image gives min(320, 240) / 2 = 120.
  const int radiusMax = std::min(image.Width(), image.Height()) / 2;
  SetSliderRange(TrackBar2, Label5, 4, Label6, radiusMax);
  // A radius kept from a larger image is cut to the new limit: 150 becomes 120 when the maximum is
  // 120.
  TrackBar2->SetPosition(std::min(FForm.FFisheyeRadius, radiusMax));
  CheckBox2->SetChecked(FForm.FFisheyeInvert != 0);
}

void TFormFishEye::DetachHandlers()
{
  TrackBar1->OnChange = nullptr;
  TrackBar2->OnChange = nullptr;
  CheckBox2->OnClick = nullptr;
}

void TFormFishEye::AttachHandlers()
{
  auto change = [this](TObject* Sender) { TrackBar1Change(Sender); };
  TrackBar1->OnChange = change;
  TrackBar2->OnChange = change;
  CheckBox2->OnClick = change;
}

void TFormFishEye::TrackBar1Change(TObject* Sender)
{
  ShowSliderValues(Sender, TrackBar1, Label1, TrackBar2, Label2);
  UpdatePreview();
}

void TFormFishEye::RunFilter(TBitmap& image)
{
  // The zoom slider's 1 to 200 reaches the filter as 0.001 to 0.2; position 50 gives 0.05.
  FilterFishEye(image, TrackBar2->Position(), TrackBar1->Position() * 0.001, CheckBox2->Checked());
}

QStringList TFormFishEye::CurrentRow() const
{
  return {IntToStr(TrackBar1->Position()), IntToStr(TrackBar2->Position()),
          CheckBox2->Checked() ? QStringLiteral("1") : QStringLiteral("0")};
}

bool TFormFishEye::ShowRow(TListItem* item)
{
  const std::vector<int> row = RowValues(item, 3);
  // An empty result leaves the controls as they are and reports false to the caller.
  if (row.empty())
    return false;
  TrackBar1->SetPosition(row[0]);
  TrackBar2->SetPosition(row[1]);
  // CurrentRow writes 1 or 0 in this cell; a value above 0 checks the box.
  CheckBox2->SetChecked(row[2] > 0);
  return true;
}

void TFormFishEye::StoreSlots()
{
  FForm.FFisheyeInvert = CheckBox2->Checked() ? 1 : 0;
  FForm.FFisheyeZoom = TrackBar1->Position();
  FForm.FFisheyeRadius = TrackBar2->Position();
}

void TFormFishEye::PushCurrent()
{
  PushValues({TrackBar1->Position(), TrackBar2->Position(), CheckBox2->Checked() ? 1 : 0});
}

// Takes the values from the row, not from the controls, so the sliders stay where they are; a row
// that yields no values adds nothing.
void TFormFishEye::PushRow(TListItem* item)
{
  if (const std::vector<int> row = RowValues(item, 3); !row.empty())
    PushValues({row[0], row[1], row[2]});
}
