/*
 * Sets up a dialog whose colour and sound controls live in one SoundPart, and most handlers just
 * forward to it. The constructor builds the controls, shows the stored settings and only then
 * attaches the handlers. FSettings refers to the caller's state and is written in the OK handler
 * alone, so leaving by Cancel keeps the stored values.
 */
#include "output/FormAddSound.h"

#include "app/DialogLayout.h"
#include "app/MainFormState.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

TFormAddSound::TFormAddSound(QWidget* owner, TMainFormState& settings)
    : TForm(owner), Sound(this), ColorDialog1(std::make_unique<TColorDialog>(this)), FSettings(settings)
{
  setObjectName(QStringLiteral("FormAddSound"));
  SetCaption(Txt("SoundCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(330);
  SetClientHeight(218);

  QWidget* color = MakeGroup(this, "SoundGroupColor", 8, 8, 314, 56);
  XiButton3 = MakeControl<TXiButton>(color, "XiButton3", 12, 22, 120, 26);
  XiButton3->SetCaption(Txt("SoundColorButton"));
  XiButton3->SetHint(Txt("SoundHintChooseColor"));
  QWidget* sound = MakeGroup(this, "SoundGroupSound", 8, 70, 314, 104);
  Sound.Build(sound, color, 140, 23, "XPCheckBox1", "XPEdit1", "Panel3", "Panel4");
  Sound.ChooseButton->SetHint(Txt("SoundHintChooseFile"));
  Sound.PlayButton->SetHint(Txt("SoundHintPlay"));

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 138, 182, 88, 28);
  XiButton1->SetCaption(Txt("ButtonOK"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 234, 182, 88, 28);
  XiButton2->SetCaption(Txt("EnvCancel"));
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);

  // A duration that is not above 0, or of a file that is gone, counts as none.
  const bool usable = settings.FWavDurationMs > 0 && FileExists(settings.FWavFile);
  // Runs before any handler below is assigned, so filling the controls cannot reach
  // XPCheckBox1Click.
  Sound.Show(settings, usable ? settings.FWavDurationMs : 0);

  Sound.ChooseButton->OnClick = [this](TObject* Sender) { SpeedButton1Click(Sender); };
  Sound.PlayButton->OnClick = [this](TObject* Sender) { SpeedButton2Click(Sender); };
  Sound.AddCheck->OnClick = [this](TObject* Sender) { XPCheckBox1Click(Sender); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

TFormAddSound::~TFormAddSound() = default;

void TFormAddSound::SpeedButton1Click(TObject*) { Sound.ChooseFile("SoundNotStandardWav", true); }

void TFormAddSound::SpeedButton2Click(TObject*)
{
  // On a false result the message names the path now in the edit box, which need not be the stored
  // one yet.
  if (!Sound.Play())
    ShowMessage(Txt("SoundPlayFailed") + QStringLiteral("\n") + Sound.PathEdit->Text());
}

void TFormAddSound::FormCloseQuery(TObject*, bool& CanClose)
{
  if (Sound.AddCheck->Checked())
    Sound.StopIfFile();
  CanClose = true;
}

void TFormAddSound::XiButton1Click(TObject*)
{
  // The comparison has to come before Store, which would overwrite the old values it needs.
  // FChanged is only ever raised here, so a change made elsewhere stays marked when nothing
  // differs.
  if (Sound.Differs(FSettings))
    FSettings.FChanged = true;
  Sound.Store(FSettings);
}

void TFormAddSound::XiButton3Click(TObject*)
{
  Sound.ChooseColor(*ColorDialog1);
  // Focus goes to OK whatever the colour dialog's outcome, as no result is looked at.
  XiButton1->SetFocus();
}

void TFormAddSound::XPCheckBox1Click(TObject*) { Sound.StopIfFile(); }
