/*
 * Builds the PNG options dialog in code and carries the settings between its controls and the main
 * form. The constructor lays out the controls, wires the handlers and then loads the form's
 * current values. Edits live in the controls alone until the confirming button's handler copies
 * them back, so cancelling needs no undo.
 */
#include "output/PNGForm.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "output/PreviewLayout.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

TPNGForm::TPNGForm(QWidget* owner, TAVIForm& form) : TForm(owner), FForm(form)
{
  setObjectName(QStringLiteral("PNGForm"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(480);
  SetClientHeight(300);
  XPGroupBox1 = MakeGroup(this, "PngInterlace", 8, 8, 464, 52);
  XPCheckBox2 = MakeChoice<TXPCheckBox>(XPGroupBox1, "XPCheckBox2", Txt("PngInterlaceSet"), 14, 22, 200);
  XPGroupBox2 = MakeGroup(this, "PngLevel", 8, 68, 464, 96);
  CSpinEdit1 = MakeControl<TCSpinEdit>(XPGroupBox2, "CSpinEdit1", 14, 24, 60, 24);
  CSpinEdit1->SetMinValue(0);
  CSpinEdit1->SetMaxValue(9);
  CSpinEdit1->SetValue(9);
  Label1 = MakeControl<TLabel>(XPGroupBox2, "Label1", 84, 24, 372, 18);
  Label1->SetCaption(Txt("PngLevelMax"));
  Label2 = MakeControl<TLabel>(XPGroupBox2, "Label2", 84, 50, 372, 18);
  Label2->SetCaption(Txt("PngLevelMin"));
  XPGroupBox3 = MakeGroup(this, "PngTransparent", 8, 172, 464, 72);
  Panel1 = MakeControl<TPanel>(XPGroupBox3, "Panel1", 14, 22, 40, 40);
  Panel1->SetCaption(QString());
  Panel1->SetColor(clWhite);
  XiButton4 = MakeControl<TXiButton>(XPGroupBox3, "XiButton4", 64, 30, 28, 24);
  XiButton4->SetCaption(QStringLiteral("..."));
  XiButton4->SetHint(Txt("PngSelectColor"));
  XiButton4->SetShowHint(true);
  // The row starts at 262, below the last group's end at 172 + 72 = 244; its 28-pixel buttons end
  // at 290, inside the client height of 300.
  const TOptionButtons row = TOptionButtons::Make(this, 262, "XiButton1", "XiButton3", "XiButton2", Txt("SaveOptSave"),
                                                  Txt("SaveOptShowAlways"));
  XiButton1 = row.Defaults;
  XPCheckBox1 = row.ShowAlways;
  XiButton3 = row.Confirm;
  XiButton2 = row.Cancel;

  CSpinEdit1->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit1KeyPress(Sender, Key); };
  // XiButton2 gets no handler here: the mrCancel result it received in TOptionButtons::Make is
  // enough, as there is nothing to restore.
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  XiButton4->OnClick = [this](TObject* Sender) { XiButton4Click(Sender); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };

  // The level box takes digits only (the spin edit refuses anything else).
  SetCaption(form.FSaveFileName);
  // From here the stored settings replace the values given during layout, such as white and level
  // 9.
  Panel1->SetColor(form.FPngTransparentColor);
  XPCheckBox2->SetCheckedSilently(form.FPngInterlaced);
  XPCheckBox1->SetCheckedSilently(form.FShowPngOptions);
  CSpinEdit1->SetValue(form.FPngCompression);
  SetActiveControl(XiButton3);
}

TPNGForm::~TPNGForm() = default;

void TPNGForm::CSpinEdit1KeyPress(TObject*, char16_t& Key) { FocusButtonsOnEnterEscape(Key, XiButton3, XiButton2); }

void TPNGForm::XiButton4Click(TObject*)
{
  // The colour dialog belongs to the main form, so it is set to the panel's colour before each use
  // instead of opening at whatever it last held.
  FForm.ColorDialog1->SetColor(Panel1->Color());
  if (FForm.ColorDialog1->Execute())
    Panel1->SetColor(FForm.ColorDialog1->Color());
  XiButton3->SetFocus();
}

// Only stores the values; the closing comes from the mrOk result that TOptionButtons::Make put on
// this button.
void TPNGForm::XiButton3Click(TObject*)
{
  FForm.FPngTransparentColor = Panel1->Color();
  FForm.FPngInterlaced = XPCheckBox2->Checked();
  FForm.FShowPngOptions = XPCheckBox1->Checked();
  FForm.FPngCompression = CSpinEdit1->Value();
}

// Resets the controls but not the main form, so a cancel afterwards still keeps the stored
// settings.
void TPNGForm::XiButton1Click(TObject*)
{
  XPCheckBox2->SetCheckedSilently(false);
  XPCheckBox1->SetCheckedSilently(true);
  CSpinEdit1->SetValue(9);
  Panel1->SetColor(clWhite);
  XiButton3->SetFocus();
}
