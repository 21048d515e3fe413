/*
 * Runs the sound and background-colour controls as an editing copy of the project's settings.
 * Build must come first, then Show loads a TMainFormState into the controls. ChooseFile and
 * ChooseColor change only the controls and DurationMs, Differs compares them with the state, and
 * Store writes them back.
 */
#include "output/SoundPart.h"

#include "app/DialogLayout.h"
#include "app/MainFormState.h"
#include "output/WavDuration.h"
#include "output/WavDurationText.h"
#include "platform/Paths.h"
#include "platform/SoundPlayer.h"
#include "platform/Texts.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/XPControls.h"

SoundPart::SoundPart(QWidget* owner) : OpenDialog(std::make_unique<TOpenDialog>(owner))
{
  OpenDialog->SetFilter(QStringLiteral("Audio files (*.wav)|*.wav"));
}

SoundPart::~SoundPart() = default;

void SoundPart::Build(QWidget* soundGroup, QWidget* colorGroup, int colorX, int colorY, const char* checkName,
                      const char* editName, const char* durationName, const char* colorName)
{
  AddCheck = MakeChoice<TXPCheckBox>(soundGroup, checkName, Txt("SoundAdd"), 12, 22, 120);
  PathEdit = MakeControl<TXPEdit>(soundGroup, editName, 12, 46, 262, 22);
  ChooseButton = MakeControl<TSpeedButton>(soundGroup, "SpeedButton1", 278, 46, 24, 22);
  ChooseButton->SetCaption(QStringLiteral("..."));
  DurationPanel = MakeControl<TPanel>(soundGroup, durationName, 12, 74, 262, 22);
  DurationPanel->SetBevelOuter(bvLowered);
  PlayButton = MakeControl<TSpeedButton>(soundGroup, "SpeedButton2", 278, 74, 24, 22);
  PlayButton->SetCaption(QStringLiteral("\u25B6"));
  // Off until Show or ChooseFile has a file with a known duration.
  PlayButton->SetEnabled(false);
  if (!colorGroup)
    return;
  ColorPanel = MakeControl<TPanel>(colorGroup, colorName, colorX, colorY, 60, 24);
  ColorPanel->SetBevelOuter(bvLowered);
  ColorPanel->SetHint(Txt("SoundHintCurrentColor"));
}

void SoundPart::Show(const TMainFormState& s, int durationMs)
{
  ColorPanel->SetColor(s.FAviBackColor);
  // The check needs a file that still exists and a positive stored duration. If FAddSound is set
  // but the file is gone, the box shows clear and Differs reports a change.
  AddCheck->SetCheckedSilently(s.FAddSound && FileExists(s.FWavFile) && s.FWavDurationMs > 0);
  PathEdit->SetText(s.FWavFile);
  DurationMs = durationMs;
  ShowDuration();
  PlayButton->SetEnabled(PathExists() && DurationMs > 0);
}

void SoundPart::ShowDuration() { DurationPanel->SetCaption(WavDurationText(DurationMs)); }

bool SoundPart::PathExists() const { return FileExists(PathEdit->Text()); }

void SoundPart::StopIfFile() const
{
  if (PathExists())
    PlaySound(QString(), SND_PURGE);
}

// The path box still holds the earlier file when StopIfFile tests it. The stop comes before the
// new file is read, so a file that is then refused has already ended the playback.
void SoundPart::ChooseFile(const char* notStandardKey, bool stopOnlyWhenAdding)
{
  if (!OpenDialog->Execute())
    return;
  if (!stopOnlyWhenAdding || AddCheck->Checked())
    StopIfFile();
  const QString chosen = OpenDialog->FileName();
  // A negative value marks an unreadable file, so an exception and a negative result from
  // GetWavDurationMs end in the same message.
  int ms = -1;
  try {
    ms = GetWavDurationMs(chosen);
  } catch (const std::exception&) {
    ms = -1;
  }
  if (ms < 0) {
    ShowMessage(chosen + Txt(notStandardKey));
    return;
  }
  // Path and duration change together, after the checks, so a refused file leaves the earlier pair
  // intact.
  PathEdit->SetText(chosen);
  DurationMs = ms;
  ShowDuration();
  PlayButton->SetEnabled(true);
}

// SND_ASYNC returns while the sound is still playing, which is why StopIfFile exists.
bool SoundPart::Play() const { return PlaySound(PathEdit->Text(), SND_ASYNC | SND_FILENAME); }

void SoundPart::ChooseColor(TColorDialog& dialog) const
{
  dialog.SetColor(ColorPanel->Color());
  if (dialog.Execute())
    ColorPanel->SetColor(dialog.Color());
}

// The duration is not compared, so a file whose length alone changed does not count as a
// difference.
bool SoundPart::Differs(const TMainFormState& s) const
{
  return AddCheck->Checked() != s.FAddSound || PathEdit->Text() != s.FWavFile || ColorPanel->Color() != s.FAviBackColor;
}

void SoundPart::Store(TMainFormState& s) const
{
  s.FAviBackColor = ColorPanel->Color();
  s.FWavFile = PathEdit->Text();
  // Reads the path stored on the line above, so that order matters. A ticked box with a missing
  // file or a duration of 0 is stored as false, while the path itself is kept.
  s.FAddSound = AddCheck->Checked() && FileExists(s.FWavFile) && DurationMs > 0;
  s.FWavDurationMs = DurationMs;
}
