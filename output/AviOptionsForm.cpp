/*
 * Builds the options dialog in code, fills it from the main form's settings and writes the answers
 * back. The constructor makes the controls, then loads their values, and connects the handlers
 * last, so loading calls none of them. The settings are shared by reference: frame time, check box
 * and sound are stored by XiButton1Click, while ChooseAviCodec is handed the settings directly.
 * Sound runs the sound and colour controls. FreeCodecBitmapInfo is called both when the dialog is
 * made and when it closes.
 */
#include "output/AviOptionsForm.h"

#include "app/DialogLayout.h"
#include "app/MainFormState.h"
#include "output/CodecBitmapInfo.h"
#include "output/CodecChoice.h"
#include "platform/Texts.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>

TAviOptionsForm::TAviOptionsForm(QWidget* owner, TMainFormState& settings, TColorDialog& colorDialog)
    : TForm(owner), Sound(this), FSettings(settings), FColorDialog(colorDialog)
{
  setObjectName(QStringLiteral("AviOptionsForm"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(640);
  SetClientHeight(330);

  // The numbers are left, top, width and height. The left column runs from 8 to 320 and the right
  // one from 328 to 632 of the 640 wide client area; both end at 264, above the row of buttons.
  QWidget* frames = MakeGroup(this, "AviOptGroupFrames", 8, 8, 312, 56);
  auto* timeLabel = MakeControl<TLabel>(frames, "LabelFrameTime", 12, 24, 180, 18);
  timeLabel->SetCaption(Txt("AviOptFrameTime"));
  CSpinEdit1 = MakeControl<TCSpinEdit>(frames, "CSpinEdit1", 200, 22, 96, 22);
  CSpinEdit1->SetMinValue(10);
  CSpinEdit1->SetMaxValue(10000);
  CSpinEdit1->SetIncrement(10);

  QWidget* codec = MakeGroup(this, "AviOptGroupCodec", 8, 70, 312, 132);
  LabelSize = MakeControl<TLabel>(codec, "LabelSize", 12, 22, 290, 18);
  LabelPixelFormat = MakeControl<TLabel>(codec, "LabelPixelFormat", 12, 42, 290, 18);
  LabelCodec = MakeControl<TLabel>(codec, "LabelCodec", 12, 62, 290, 18);
  LabelDriver = MakeControl<TLabel>(codec, "LabelDriver", 12, 82, 290, 18);
  XiButton4 = MakeControl<TXiButton>(codec, "XiButton4", 200, 100, 100, 26);
  XiButton4->SetCaption(Txt("AviOptCodecButton"));

  QWidget* color = MakeGroup(this, "SoundGroupColor", 8, 208, 312, 56);
  XiButton3 = MakeControl<TXiButton>(color, "XiButton3", 12, 22, 120, 26);
  XiButton3->SetCaption(Txt("SoundColorButton"));
  XiButton3->SetHint(Txt("SoundHintChooseColor"));
  QWidget* sound = MakeGroup(this, "SoundGroupSound", 328, 8, 304, 104);
  // The sound part gets both groups because it also handles the background colour. Build comes
  // before its buttons are used, for the hints here and the click handlers below.
  Sound.Build(sound, color, 140, 23, "XPCheckBox3", "XPEdit1", "Panel3", "Panel4");
  Sound.ChooseButton->SetHint(Txt("AviOptHintChoose"));
  Sound.PlayButton->SetHint(Txt("AviOptHintTest"));

  Memo1 = MakeControl<TMemo>(this, "Memo1", 328, 118, 304, 146);
  Memo1->SetReadOnly(true);
  Memo1->SetText(Txt("AviOptInfo"));

  XPCheckBox1 = MakeChoice<TXPCheckBox>(this, "XPCheckBox1", Txt("AviOptShowAlways"), 8, 296, 200);
  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 448, 292, 88, 28);
  XiButton1->SetCaption(Txt("AviOptCreate"));
  // The modal result closes the dialog and the click handler set below stores the answers.
  // XiButton2 has only a modal result, so cancelling never reaches XiButton1Click.
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 544, 292, 88, 28);
  XiButton2->SetCaption(Txt("EnvCancel"));
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);

  // The codec format is made only when a codec is chosen.
  FreeCodecBitmapInfo();
  SetCaption(settings.FSaveFileName);
  CSpinEdit1->SetValue(settings.FAviFrameTime);
  XPCheckBox1->SetCheckedSilently(settings.FShowAviOptions);
  // A negative duration is shown as 0.
  Sound.Show(settings, std::max(settings.FWavDurationMs, 0));
  LabelSize->SetCaption(Txt("AviOptSize") + QString::number(settings.FAviOptionsWidth) + QStringLiteral("x") +
                        QString::number(settings.FAviOptionsHeight));
  ShowCodecLabels(settings, {LabelPixelFormat, LabelCodec, LabelDriver});

  CSpinEdit1->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit1KeyPress(Sender, Key); };
  Sound.ChooseButton->OnClick = [this](TObject* Sender) { SpeedButton1Click(Sender); };
  Sound.PlayButton->OnClick = [this](TObject* Sender) { SpeedButton2Click(Sender); };
  Sound.AddCheck->OnClick = [this](TObject* Sender) { XPCheckBox3Click(Sender); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  XiButton4->OnClick = [this](TObject* Sender) { XiButton4Click(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

TAviOptionsForm::~TAviOptionsForm() = default;

void TAviOptionsForm::SpeedButton1Click(TObject*) { Sound.ChooseFile("AviOptNotStandardWav", false); }

void TAviOptionsForm::SpeedButton2Click(TObject*) { Sound.Play(); }

void TAviOptionsForm::CSpinEdit1KeyPress(TObject*, char16_t& Key)
{
  FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2);
}

void TAviOptionsForm::FormCloseQuery(TObject*, bool& CanClose)
{
  // A click on the box has already called StopIfFile, so closing calls it only while the box is
  // ticked.
  if (Sound.AddCheck->Checked())
    Sound.StopIfFile();
  FreeCodecBitmapInfo();
  CanClose = true;
}

void TAviOptionsForm::XiButton1Click(TObject*)
{
  TMainFormState& s = FSettings;
  // Compared before the values are stored, since afterwards nothing would differ: a stored 100
  // against 120 in the box marks the project changed. The check box is left out, so changing it
  // alone does not mark the project, and FChanged is never cleared here.
  if (CSpinEdit1->Value() != s.FAviFrameTime || Sound.Differs(s))
    s.FChanged = true;
  s.FAviFrameTime = CSpinEdit1->Value();
  s.FShowAviOptions = XPCheckBox1->Checked();
  Sound.Store(s);
}

void TAviOptionsForm::XiButton3Click(TObject*)
{
  Sound.ChooseColor(FColorDialog);
  // Puts the focus on the create button once a colour has been dealt with.
  XiButton1->SetFocus();
}

void TAviOptionsForm::XiButton4Click(TObject*)
{
  // Passes the frame time now in the box, not the stored one, which stays old until
  // XiButton1Click: with 100 stored and 40 typed, the codec choice gets 40.
  ChooseAviCodec(*this, FSettings, {LabelPixelFormat, LabelCodec, LabelDriver}, CSpinEdit1->Value());
}

void TAviOptionsForm::XPCheckBox3Click(TObject*) { Sound.StopIfFile(); }
