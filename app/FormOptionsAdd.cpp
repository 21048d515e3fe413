/*
 * Lets the user edit a handful of settings in a dialog whose controls are a working copy. The
 * constructor builds the controls and loads them from the settings, and the OK handler writes them
 * back, so Cancel leaves the settings as they were. The settings are held by reference and must
 * outlive the dialog. A new option has to be added both to the loading and to the storing.
 */
#include "app/FormOptionsAdd.h"

#include "app/DialogLayout.h"
#include "app/MainFormState.h"
#include "platform/Texts.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

namespace {

// At left 8 and 344 px wide, a group leaves the same 8 px margin on both sides of the 360 px
// client area.
TXPGroupBox* Group(QWidget* parent, const char* textKey, int top, int height)
{
  return MakeGroup(parent, textKey, 8, top, 344, height);
}

} // namespace

TFormOptionsAdd::TFormOptionsAdd(QWidget* owner, TMainFormState& settings) : TForm(owner), FSettings(settings)
{
  setObjectName(QStringLiteral("FormOptionsAdd"));
  SetCaption(Txt("AddOptionsCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(360);
  SetClientHeight(330);

  QWidget* limit = Group(this, "AddOptionsGroupLimit", 8, 52);
  CSpinEdit1 = MakeControl<TCSpinEdit>(limit, "CSpinEdit1", 12, 22, 100, 22);
  CSpinEdit1->SetMinValue(0);
  CSpinEdit1->SetMaxValue(1000000);

  QWidget* action = Group(this, "AddOptionsGroupAction", 66, 70);
  RadioAddFiles = MakeChoice<TXPRadioButton>(action, "RadioAddFiles", Txt("AddOptionsFiles"), 12, 22, 320);
  RadioAddFolder = MakeChoice<TXPRadioButton>(action, "RadioAddFolder", Txt("AddOptionsFolder"), 12, 44, 320);

  QWidget* kinds = Group(this, "AddOptionsGroupKinds", 142, 72);
  // Both arrays must keep the same order, as entry i of one names the control stored through the
  // other. For i = 6, "emf", the column is 2 and the row 1, so the box goes to 12 + 164 = 176 and
  // 22 + 24 = 46. The width of 76 stays within the 82 px column step.
  TXPCheckBox** boxes[8] = {&CheckJpeg, &CheckBmp, &CheckJpg, &CheckGif, &CheckPng, &CheckIco, &CheckEmf, &CheckWmf};
  const char* names[8] = {"jpeg", "bmp", "jpg", "gif", "png", "ico", "emf", "wmf"};
  for (int i = 0; i < 8; ++i)
    *boxes[i] = MakeChoice<TXPCheckBox>(kinds, names[i], QString::fromLatin1(names[i]), 12 + (i % 4) * 82,
                                        22 + (i / 4) * 24, 76);

  QWidget* names2 = Group(this, "AddOptionsGroupNames", 218, 70);
  RadioNameFull = MakeChoice<TXPRadioButton>(names2, "RadioNameFull", Txt("AddOptionsNameFull"), 12, 20, 150);
  RadioNameShort = MakeChoice<TXPRadioButton>(names2, "RadioNameShort", Txt("AddOptionsNameShort"), 12, 44, 320);
  RadioNameOnly = MakeChoice<TXPRadioButton>(names2, "RadioNameOnly", Txt("AddOptionsNameOnly"), 170, 20, 160);

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 168, 294, 88, 28);
  XiButton1->SetCaption(Txt("ButtonOK"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 264, 294, 88, 28);
  XiButton2->SetCaption(Txt("EnvCancel"));
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);

  CSpinEdit1->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit1KeyPress(Sender, Key); };

  (settings.FAddFromFolder ? RadioAddFolder : RadioAddFiles)->SetCheckedSilently(true);
  CSpinEdit1->SetValue(settings.FMaxPanelFrames);
  CheckJpeg->SetCheckedSilently(settings.FAddJpeg);
  CheckBmp->SetCheckedSilently(settings.FAddBmp);
  CheckJpg->SetCheckedSilently(settings.FAddJpg);
  CheckGif->SetCheckedSilently(settings.FAddGif);
  CheckPng->SetCheckedSilently(settings.FAddPng);
  CheckIco->SetCheckedSilently(settings.FAddIco);
  CheckEmf->SetCheckedSilently(settings.FAddEmf);
  CheckWmf->SetCheckedSilently(settings.FAddWmf);
  (settings.FListNameMode == 0   ? RadioNameFull
   : settings.FListNameMode == 1 ? RadioNameShort
                                 : RadioNameOnly)
      ->SetCheckedSilently(true);
}

void TFormOptionsAdd::XiButton1Click(TObject*)
{
  TMainFormState& s = FSettings;
  s.FAddFromFolder = RadioAddFolder->Checked();
  s.FMaxPanelFrames = CSpinEdit1->Value();
  s.FAddJpeg = CheckJpeg->Checked();
  s.FAddBmp = CheckBmp->Checked();
  s.FAddJpg = CheckJpg->Checked();
  s.FAddGif = CheckGif->Checked();
  s.FAddPng = CheckPng->Checked();
  s.FAddIco = CheckIco->Checked();
  s.FAddEmf = CheckEmf->Checked();
  s.FAddWmf = CheckWmf->Checked();
  // The reverse of the choice made in the constructor. There any mode other than 0 or 1 selects
  // the third button, so a stored 5 comes back as 2 after OK.
  s.FListNameMode = RadioNameFull->Checked() ? 0 : RadioNameShort->Checked() ? 1 : 2;
}

void TFormOptionsAdd::CSpinEdit1KeyPress(TObject*, char16_t& Key)
{
  // Key is passed on by reference, which lets the helper use the key up.
  FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2);
}
