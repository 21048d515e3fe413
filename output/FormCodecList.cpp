/*
 * Offers a list of encoders and the settings to use with them, and answers the caller's questions
 * straight from the controls. No result is stored on OK, so the getters must be called while the
 * form still exists. The list position links everything: it picks the entry of FEncoders, the code
 * label and whether OK can be pressed.
 */
#include "output/FormCodecList.h"

#include "app/DialogLayout.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include "output/CodecChoose.h"

TFormCodecList::TFormCodecList(QWidget* owner, const QString& title, std::vector<AviEncoderInfo> encoders,
                               unsigned flags)
    : TForm(owner), FEncoders(std::move(encoders))
{
  setObjectName(QStringLiteral("FormCodecList"));
  SetCaption(title);
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(330);

  ListBox1 = MakeControl<TListBox>(this, "ListBox1", 8, 8, 404, 150);
  // Entries are added in vector order, so list item i is FEncoders[i]. Chosen and SelectHandler
  // rely on this; sorting the list box alone would make them pick the wrong encoder.
  for (const AviEncoderInfo& e : FEncoders)
    ListBox1->Items()->Add(e.Description);
  LabelCode = MakeControl<TLabel>(this, "LabelCode", 8, 164, 404, 18);

  CheckKeyFrames = MakeChoice<TXPCheckBox>(this, "CheckKeyFrames", Txt("CodecListKeyFrames"), 8, 190, 200);
  SpinKeyFrames = MakeControl<TCSpinEdit>(this, "SpinKeyFrames", 212, 188, 70, 22);
  SpinKeyFrames->SetMinValue(1);
  SpinKeyFrames->SetMaxValue(600);
  SpinKeyFrames->SetValue(15);
  // Ticked even when the flags disable it further down, which is why KeyFrames checks Enabled as
  // well.
  CheckKeyFrames->SetCheckedSilently(true);

  LabelQuality = MakeControl<TLabel>(this, "LabelQuality", 8, 220, 200, 18);
  TrackBar1 = MakeControl<TTrackBar>(this, "TrackBar1", 8, 238, 404, 26);
  TrackBar1->SetMin(0);
  TrackBar1->SetMax(100);
  TrackBar1->SetPositionSilently(75);
  TrackBar1->OnChange = [this](TObject* Sender) { TrackBar1Change(Sender); };

  CheckDataRate = MakeChoice<TXPCheckBox>(this, "CheckDataRate", Txt("CodecListDataRate"), 8, 270, 200);
  SpinDataRate = MakeControl<TCSpinEdit>(this, "SpinDataRate", 212, 268, 70, 22);
  SpinDataRate->SetMinValue(1);
  SpinDataRate->SetMaxValue(1000000);
  SpinDataRate->SetValue(300);

  // Each pair of controls follows its own flag bit: without the bit, both the box and its number
  // field are disabled and the matching getter returns 0.
  for (TControl* c : {static_cast<TControl*>(CheckKeyFrames), static_cast<TControl*>(SpinKeyFrames)})
    c->SetEnabled(flags & ICMF_CHOOSE_KEYFRAME);
  for (TControl* c : {static_cast<TControl*>(CheckDataRate), static_cast<TControl*>(SpinDataRate)})
    c->SetEnabled(flags & ICMF_CHOOSE_DATARATE);

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 228, 298, 88, 28);
  XiButton1->SetCaption(Txt("ButtonOK"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 324, 298, 88, 28);
  XiButton2->SetCaption(Txt("EnvCancel"));
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);

  ListBox1->OnClick = [this](TObject* Sender) { ListBox1Click(Sender); };
  for (TCSpinEdit* box : {SpinKeyFrames, SpinDataRate})
    box->OnKeyPress = [this](TObject* Sender, char16_t& Key) { SpinKeyPress(Sender, Key); };
  // An empty list keeps no selection. The direct calls that follow bring the labels and the OK
  // button into line with the starting state without waiting for a user event.
  if (!FEncoders.empty())
    ListBox1->SetItemIndex(0);
  ListBox1Click(nullptr);
  TrackBar1Change(nullptr);
}

bool TFormCodecList::SelectHandler(uint32_t handler)
{
  // The first match wins if several encoders share a code. When none matches, the current
  // selection stays as it was.
  for (size_t i = 0; i < FEncoders.size(); ++i) {
    if (FEncoders[i].Handler == handler) {
      ListBox1->SetItemIndex(static_cast<int>(i));
      ListBox1Click(nullptr);
      return true;
    }
  }
  return false;
}

const AviEncoderInfo* TFormCodecList::Chosen() const
{
  const int i = ListBox1->ItemIndex();
  // No selection, or a position outside the vector, gives null. Otherwise the pointer leads into
  // FEncoders and is valid only as long as this form.
  return i >= 0 && i < static_cast<int>(FEncoders.size()) ? &FEncoders[static_cast<size_t>(i)] : nullptr;
}

int TFormCodecList::KeyFrames() const
{
  // With the box enabled and ticked, the starting value gives 15; disabled or unticked gives 0
  // whatever the field shows.
  return CheckKeyFrames->Enabled() && CheckKeyFrames->Checked() ? SpinKeyFrames->Value() : 0;
}

int TFormCodecList::DataRate() const
{
  return CheckDataRate->Enabled() && CheckDataRate->Checked() ? SpinDataRate->Value() : 0;
}

// Scales the track bar's 0 to 100 by 100: the starting position 75 gives 7500.
int TFormCodecList::Quality() const { return TrackBar1->Position() * 100; }

void TFormCodecList::ListBox1Click(TObject*)
{
  const AviEncoderInfo* e = Chosen();
  LabelCode->SetCaption(e ? Txt("CodecListCode") + FourCCText(e->Handler) + QStringLiteral("   ") + e->Driver
                          : QString());
  // OK is usable only with an encoder selected, so accepting an empty list is not possible through
  // this button.
  XiButton1->SetEnabled(e != nullptr);
}

void TFormCodecList::TrackBar1Change(TObject*)
{
  LabelQuality->SetCaption(Txt("CodecListQuality") + QString::number(TrackBar1->Position()));
}

void TFormCodecList::SpinKeyPress(TObject*, char16_t& Key) { FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2); }
