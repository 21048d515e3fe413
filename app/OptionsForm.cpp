/*
 * Creates the options dialog's controls, loads them from the settings and copies them back when OK
 * is pressed. The constructor works in that order: controls first, then handlers, then values, and
 * last the enabled states that depend on those values. XPCheckBox8 governs the size boxes, and in
 * the English edition the two radio buttons govern the time boxes. Until XiButton1Click runs,
 * edits live in the controls alone, including those made by the defaults button. FSettings is a
 * reference to the caller's object, which must outlive the form.
 */
#include "app/OptionsForm.h"

#include "app/DialogLayout.h"
#include "app/MainFormState.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

TOptionsForm::TOptionsForm(QWidget* owner, TMainFormState& settings) : TForm(owner), FSettings(settings)
{
  setObjectName(QStringLiteral("OptionsForm"));
  SetCaption(Txt(settings.FNewProjectMode ? "OptionsCaptionNew" : "OptionsCaptionProject"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(392);

  QWidget* size = MakeGroup(this, "OptionsGroupSize", 8, 8, 404, 96);
  XPCheckBox8 = MakeChoice<TXPCheckBox>(size, "XPCheckBox8", Txt("OptionsAutoSize"), 12, 20, 250);
  Label1 = MakeControl<TLabel>(size, "Label1", 12, 46, 60, 20);
  Label1->SetCaption(Txt("OptionsWidth"));
  CSpinEdit2 = MakeNumberBox(size, "CSpinEdit2", 76, 44, 5, 10000, 1);
  Label2 = MakeControl<TLabel>(size, "Label2", 176, 46, 60, 20);
  Label2->SetCaption(Txt("OptionsHeight"));
  CSpinEdit3 = MakeNumberBox(size, "CSpinEdit3", 240, 44, 5, 10000, 1);
  XPCheckBox2 = MakeChoice<TXPCheckBox>(size, "XPCheckBox2", Txt("OptionsStretch"), 12, 70, 300);

  QWidget* type = MakeGroup(this, "OptionsGroupType", 8, 110, 404, 80);
  XPRadioButton1 = MakeChoice<TXPRadioButton>(type, "XPRadioButton1", Txt("OptionsAvi"), 12, 22, 180);
  CSpinEdit1 = MakeNumberBox(type, "CSpinEdit1", 240, 20, 10, 10000, 50);
  XPRadioButton2 = MakeChoice<TXPRadioButton>(type, "XPRadioButton2", Txt("OptionsAnimatedGif"), 12, 50, 180);
  CSpinEdit4 = MakeNumberBox(type, "CSpinEdit4", 240, 48, 10, 32000, 50);

  QWidget* filters = MakeControl<TXPGroupBox>(this, "GroupRemove", 8, 196, 404, 44);
  XPCheckBox9 = MakeChoice<TXPCheckBox>(filters, "XPCheckBox9", Txt("OptionsRemove"), 12, 16, 380);

  QWidget* show = MakeGroup(this, "OptionsGroupShow", 8, 246, 404, 96);
  XPCheckBox3 = MakeChoice<TXPCheckBox>(show, "XPCheckBox3", Txt("OptionsAnimatedGif"), 12, 20, 180);
  XPCheckBox1 = MakeChoice<TXPCheckBox>(show, "XPCheckBox1", QStringLiteral("AVI"), 12, 44, 180);
  XPCheckBox4 = MakeChoice<TXPCheckBox>(show, "XPCheckBox4", QStringLiteral("BMP"), 12, 68, 180);
  XPCheckBox6 = MakeChoice<TXPCheckBox>(show, "XPCheckBox6", QStringLiteral("JPG"), 210, 20, 180);
  XPCheckBox5 = MakeChoice<TXPCheckBox>(show, "XPCheckBox5", QStringLiteral("GIF"), 210, 44, 180);
  XPCheckBox7 = MakeChoice<TXPCheckBox>(show, "XPCheckBox7", QStringLiteral("PNG"), 210, 68, 180);

  XiButton3 = MakeControl<TXiButton>(this, "XiButton3", 8, 354, 32, 28);
  XiButton3->SetCaption(QStringLiteral("↺"));
  XiButton3->SetHint(Txt("OptionsDefaultsHint"));
  XiButton3->SetShowHint(true);
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 228, 354, 88, 28);
  XiButton1->SetCaption(Txt("ButtonOK"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  // The modal result gives the dialog's answer; the storing itself is done by this handler.
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 324, 354, 88, 28);
  XiButton2->SetCaption(Txt("EnvCancel"));
  // No OnClick is set here: nothing has been written to the settings before OK, so cancelling has
  // nothing to undo.
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);

  XPCheckBox8->OnClick = [this](TObject* Sender) { XPCheckBox8Click(Sender); };
  for (TCSpinEdit* box : {CSpinEdit1, CSpinEdit2, CSpinEdit3, CSpinEdit4})
    box->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit2KeyPress(Sender, Key); };
  if (IsEnglishEdition())
    for (TXPRadioButton* radio : {XPRadioButton1, XPRadioButton2})
      radio->OnClick = [this](TObject*) { TypeClick(); };

  // A new project, or one whose size the first picture is still to set,
  // starts from the defaults and may leave the size open.
  const bool fresh = settings.FNewProjectMode || settings.FAutoSize;
  // When the project already has a fixed size, fresh is false, which implies FAutoSize is false
  // too. The box is then unticked and disabled, so auto-size cannot be switched on again for that
  // project.
  XPCheckBox8->SetCheckedSilently(settings.FAutoSize);
  XPCheckBox8->SetEnabled(fresh);
  // An existing project of 320 x 240 shows 320 and 240. A fresh one shows the default size,
  // whatever FFrameWidth and FFrameHeight hold at that moment.
  CSpinEdit2->SetValue(fresh ? settings.FDefaultFrameWidth : settings.FFrameWidth);
  CSpinEdit3->SetValue(fresh ? settings.FDefaultFrameHeight : settings.FFrameHeight);
  XPCheckBox2->SetCheckedSilently(settings.FStretchNewFrames);
  (settings.FOutputType == 0 ? XPRadioButton1 : XPRadioButton2)->SetCheckedSilently(true);
  // FRateAvi and FRateGif are also what XiButton3Click puts back, so a fresh project opens with
  // the same times that the defaults button gives.
  CSpinEdit1->SetValue(fresh ? settings.FRateAvi : settings.FAviFrameTime);
  CSpinEdit4->SetValue(fresh ? settings.FRateGif : settings.FGifDelay);
  XPCheckBox9->SetCheckedSilently(settings.FReplaceFrame);
  XPCheckBox3->SetCheckedSilently(settings.FShowAnimGifOptions);
  XPCheckBox1->SetCheckedSilently(settings.FShowAviOptions);
  XPCheckBox4->SetCheckedSilently(settings.FShowBmpOptions);
  XPCheckBox6->SetCheckedSilently(settings.FShowJpgOptions);
  XPCheckBox5->SetCheckedSilently(settings.FShowGifOptions);
  XPCheckBox7->SetCheckedSilently(settings.FShowPngOptions);
  // The enabled states are derived from the values just loaded, so this call and TypeClick have to
  // stay after the loading.
  EnableSizeBoxes();
  if (IsEnglishEdition())
    TypeClick();
}

// Looks only at whether auto-size is ticked, not at whether that box is enabled. A project with a
// fixed size has it unticked and therefore keeps editable size boxes.
void TOptionsForm::EnableSizeBoxes()
{
  const bool manual = !XPCheckBox8->Checked();
  CSpinEdit2->SetEnabled(manual);
  CSpinEdit3->SetEnabled(manual);
  Label1->SetEnabled(manual);
  Label2->SetEnabled(manual);
}

// Each time box takes the state of its own radio button: with AVI chosen, CSpinEdit1 is enabled
// and CSpinEdit4 is not. Callers test IsEnglishEdition first; in other editions both boxes are
// left as they were created.
void TOptionsForm::TypeClick()
{
  CSpinEdit1->SetEnabled(XPRadioButton1->Checked());
  CSpinEdit4->SetEnabled(XPRadioButton2->Checked());
}

void TOptionsForm::XPCheckBox8Click(TObject*) { EnableSizeBoxes(); }

void TOptionsForm::XiButton1Click(TObject*)
{
  TMainFormState& s = FSettings;
  // The constructor selects the first button for type 0 and the second for any other value, so a
  // stored type other than 0 or 1 comes back as 1.
  const int type = XPRadioButton1->Checked() ? 0 : 1;
  // Has to come before the assignments below, because it compares the controls with the old
  // settings; afterwards the new values would stand on both sides. Changing the width from 320 to
  // 400 makes it true. An option that should mark the project as changed needs its own term here.
  s.FChanged = CSpinEdit2->Value() != s.FFrameWidth || CSpinEdit3->Value() != s.FFrameHeight ||
               XPCheckBox2->Checked() != s.FStretchNewFrames || type != s.FOutputType ||
               XPCheckBox9->Checked() != s.FReplaceFrame;
  s.FReplaceFrame = XPCheckBox9->Checked();
  s.FStretchNewFrames = XPCheckBox2->Checked();
  s.FOutputType = type;
  s.FShowAnimGifOptions = XPCheckBox3->Checked();
  s.FShowAviOptions = XPCheckBox1->Checked();
  s.FShowBmpOptions = XPCheckBox4->Checked();
  s.FShowJpgOptions = XPCheckBox6->Checked();
  s.FShowGifOptions = XPCheckBox5->Checked();
  s.FShowPngOptions = XPCheckBox7->Checked();
  // A disabled box never turns auto-size on, so a project with a fixed size keeps it.
  s.FAutoSize = XPCheckBox8->Checked() && XPCheckBox8->Enabled();
  // With auto-size on, the numbers in the size boxes are ignored and the stored size stays as it
  // was.
  if (!s.FAutoSize) {
    s.FFrameWidth = CSpinEdit2->Value();
    s.FFrameHeight = CSpinEdit3->Value();
  }
  s.FAviFrameTime = CSpinEdit1->Value();
  // A uint16_t holds up to 65535, so the 32000 given to MakeNumberBox for this box fits.
  s.FGifDelay = static_cast<uint16_t>(CSpinEdit4->Value());
}

// Only controls change here; FSettings is read for the default times and size but not written, so
// Cancel still discards a reset.
void TOptionsForm::XiButton3Click(TObject*)
{
  XPRadioButton1->SetChecked(true);
  XPCheckBox1->SetChecked(true);
  XPCheckBox2->SetChecked(false);
  if (XPCheckBox8->Enabled())
    XPCheckBox8->SetCheckedSilently(false);
  for (TXPCheckBox* box : {XPCheckBox3, XPCheckBox4, XPCheckBox6, XPCheckBox5, XPCheckBox7})
    box->SetChecked(true);
  XPCheckBox9->SetChecked(false);
  CSpinEdit1->SetValue(FSettings.FRateAvi);
  CSpinEdit4->SetValue(FSettings.FRateGif);
  // After the reset auto-size is off in either case: it was just cleared, or the box was disabled
  // and already unticked. The size controls can therefore be enabled without asking
  // EnableSizeBoxes.
  for (TControl* control : std::initializer_list<TControl*>{CSpinEdit2, CSpinEdit3, Label1, Label2})
    control->SetEnabled(true);
  CSpinEdit2->SetValue(FSettings.FDefaultFrameWidth);
  CSpinEdit3->SetValue(FSettings.FDefaultFrameHeight);
  // AVI was selected above, so this leaves the AVI time box enabled and the GIF one disabled.
  if (IsEnglishEdition())
    TypeClick();
  XiButton1->SetFocus();
}

// Serves all four number boxes, not just the one in its name. Key is passed on by reference so
// that the helper can use it up.
void TOptionsForm::CSpinEdit2KeyPress(TObject*, char16_t& Key) { FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2); }
