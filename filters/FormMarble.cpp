/*
 * Runs the marble dialog: six type buttons and two sliders feed one of six drawing functions. A
 * change in a control leads to UpdatePreview, and RunFilter then finds the checked button and
 * notes its index in FType. CurrentRow, StoreSlots and PushCurrent read the type from FType and
 * not from the buttons, so a newly clicked type reaches them through a RunFilter call. Rows count
 * types from 1, while FType, the slot and the parameter lists count from 0.
 */
#include "filters/FormMarble.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "filters/SliderRange.h"
#include "filters/pixels/MarbleFilters.h"
#include "platform/SysUtils.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

namespace {

using TMarbleFilter = void (*)(TBitmap&, int turbulence, double scale);
// Indexed by type, in the same order as TypeButtons; RunFilter uses one index for both.
constexpr TMarbleFilter kMarbleFilters[] = {FilterMarble1, FilterMarble2, FilterMarble3,
                                            FilterMarble4, FilterMarble5, FilterMarble6};

} // namespace

TFormMarble::TFormMarble(QWidget* owner, TAVIForm& form) : TEffectDialog(owner, form)
{
  CreateControls();
  BuildSource(Txt("MarbleName"), ssNormal);
  // The handlers stay off while the stored values go into the sliders, so that this does not set
  // off TrackBar1Change.
  DetachHandlers();
  SetUpControls();
  AttachHandlers();
  FinishBuild();
}

void TFormMarble::CreateControls()
{
  setObjectName(QStringLiteral("FormMarble"));
  SetClientWidth(411);
  SetClientHeight(527);
  MakePreviewBox(this, 1, 1, 409, 309);
  XPGroupBox1 = MakeControl<TXPGroupBox>(this, "XPGroupBox1", 1, 311, 409, 40);
  XPGroupBox1->SetCaption(Txt("GroupType"));
  // The buttons sit below the group's title, not on it.
  TXPRadioButton** buttons[] = {&XPRadioButton1, &XPRadioButton2, &XPRadioButton3,
                                &XPRadioButton4, &XPRadioButton5, &XPRadioButton6};
  // The buttons stand 64 apart from left 12, so the sixth starts at 332 and, being 50 wide, ends
  // at 382 inside the box of 409.
  for (int i = 0; i < 6; ++i) {
    // Kept in a variable so that the text behind constData() lives through the call below.
    const QByteArray name = "XPRadioButton" + QByteArray::number(i + 1);
    *buttons[i] =
        MakeChoice<TXPRadioButton>(XPGroupBox1, name.constData(), QString::number(i + 1), 12 + 64 * i, 18, 50);
  }
  XiPanel1 = MakeControl<TXiPanel>(this, "XiPanel1", 1, 352, 409, 134);
  XiPanel1->SetCaption(QString());
  Label1 = MakeControl<TLabel>(XiPanel1, "Label1", 130, 4, 60, 16);
  Label3 = MakeControl<TLabel>(XiPanel1, "Label3", 4, 28, 28, 16);
  Label3->SetAlignment(taRightJustify);
  TrackBar1 = MakeControl<TXiTrackBar>(XiPanel1, "TrackBar1", 36, 20, 222, 30);
  TrackBar1->SetHint(Txt("MarbleScale"));
  Label4 = MakeControl<TLabel>(XiPanel1, "Label4", 262, 28, 34, 16);
  Label2 = MakeControl<TLabel>(XiPanel1, "Label2", 130, 64, 60, 16);
  Label5 = MakeControl<TLabel>(XiPanel1, "Label5", 4, 88, 28, 16);
  Label5->SetAlignment(taRightJustify);
  TrackBar2 = MakeControl<TXiTrackBar>(XiPanel1, "TrackBar2", 36, 80, 222, 30);
  TrackBar2->SetHint(Txt("MarbleTurbulence"));
  Label6 = MakeControl<TLabel>(XiPanel1, "Label6", 262, 88, 34, 16);
  for (TXiTrackBar* slider : {TrackBar1, TrackBar2})
    slider->SetShowHint(true);
  MakeListPanel(XiPanel1, "XiPanel2", 300, 1, 108, 132, 3);
  MakeButtons(494, "XPCheckBox1");
  // A second name for the same box, not another control.
  XPCheckBox1 = CheckBox1;
}

// Gathers the buttons in type order, so index 0 is XPRadioButton1. The pointers are null until
// CreateControls has run.
std::array<TXPRadioButton*, 6> TFormMarble::TypeButtons() const
{
  return {XPRadioButton1, XPRadioButton2, XPRadioButton3, XPRadioButton4, XPRadioButton5, XPRadioButton6};
}

// Sets all six buttons, so the one checked before is cleared in the same pass.
void TFormMarble::CheckType(int type)
{
  const auto buttons = TypeButtons();
  for (int i = 0; i < 6; ++i)
    buttons[i]->SetCheckedSilently(i == type);
}

void TFormMarble::SetUpControls()
{
  SetSliderRange(TrackBar1, Label3, 1, Label4, 10);
  TrackBar1->SetTickStyle(tsAuto);
  TrackBar1->SetPosition(FForm.FMarbleScale);
  SetSliderRange(TrackBar2, Label5, 1, Label6, 20);
  TrackBar2->SetTickStyle(tsAuto);
  TrackBar2->SetPosition(FForm.FMarbleTurbulence);
  FType = FForm.FMarbleType;
  // A type outside the six checks no button.
  CheckType(FType);
}

void TFormMarble::DetachHandlers()
{
  TrackBar1->OnChange = nullptr;
  TrackBar2->OnChange = nullptr;
  for (TXPRadioButton* button : TypeButtons())
    button->OnClick = nullptr;
}

void TFormMarble::AttachHandlers()
{
  auto change = [this](TObject* Sender) { TrackBar1Change(Sender); };
  TrackBar1->OnChange = change;
  TrackBar2->OnChange = change;
  for (TXPRadioButton* button : TypeButtons())
    button->OnClick = change;
}

void TFormMarble::TrackBar1Change(TObject* Sender)
{
  // A null Sender refreshes both numbers; a type button's click changes neither, but still redraws
  // the preview.
  if (Sender == TrackBar1 || !Sender)
    Label1->SetCaption(IntToStr(TrackBar1->Position()));
  if (Sender == TrackBar2 || !Sender)
    Label2->SetCaption(IntToStr(TrackBar2->Position()));
  Label1->Repaint();
  Label2->Repaint();
  UpdatePreview();
}

void TFormMarble::RunFilter(TBitmap& image)
{
  // The first checked type draws; with none checked the image stays as it is.
  const auto buttons = TypeButtons();
  for (int i = 0; i < 6; ++i) {
    if (buttons[i]->Checked()) {
      // Written only when a checked button is found, so with none checked FType keeps its earlier
      // value.
      FType = i;
      // The slider's 1 to 10 becomes a scale of 0.1 to 1.0; position 7 gives about 0.7.
      kMarbleFilters[i](image, TrackBar2->Position(), TrackBar1->Position() * 0.1);
      return;
    }
  }
}

QStringList TFormMarble::CurrentRow() const
{
  return {IntToStr(TrackBar1->Position()), IntToStr(TrackBar2->Position()), IntToStr(FType + 1)};
}

bool TFormMarble::ShowRow(TListItem* item)
{
  const std::vector<int> row = RowValues(item, 3);
  if (row.empty())
    return false;
  TrackBar1->SetPosition(row[0]);
  TrackBar2->SetPosition(row[1]);
  // A row that shows type 3 sets FType to 2 and checks the third button.
  FType = row[2] - 1;
  if (row[2] >= 1 && row[2] <= 6)
    CheckType(FType);
  return true;
}

void TFormMarble::StoreSlots()
{
  FForm.FMarbleScale = TrackBar1->Position();
  FForm.FMarbleTurbulence = TrackBar2->Position();
  FForm.FMarbleType = FType;
}

// Sends scale, turbulence and type in the order PushRow uses, so both ways of filling the lists
// agree.
void TFormMarble::PushCurrent() { PushValues({TrackBar1->Position(), TrackBar2->Position(), FType}); }

void TFormMarble::PushRow(TListItem* item)
{
  // Rows show the type from 1; the lists carry it from 0.
  if (const std::vector<int> row = RowValues(item, 3); !row.empty())
    PushValues({row[0], row[1], row[2] - 1});
}
