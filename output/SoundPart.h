#pragma once

#include <QString>

#include <memory>

class QWidget;
class TColorDialog;
class TOpenDialog;
class TPanel;
class TSpeedButton;
class TXPCheckBox;
class TXPEdit;
struct TMainFormState;

// The sound and background-colour controls both AVI dialogs share, and
// what they do with them: the WAV file, its duration, playing it, and what
// OK stores.
class SoundPart {
public:
  TXPCheckBox* AddCheck = nullptr; // "добавить"
  TXPEdit* PathEdit = nullptr;
  TPanel* DurationPanel = nullptr;
  TSpeedButton* PlayButton = nullptr;
  TPanel* ColorPanel = nullptr;
  // The duration of the file in the path box as last read, in ms.
  int DurationMs = 0;

  explicit SoundPart(QWidget* owner);
  // Makes the controls: the check, path box, choose button, duration panel
  // and play button in soundGroup; the colour panel in colorGroup at (x, y),
  // none without a colorGroup (Show, ChooseColor, Differs and Store need it).
  void Build(QWidget* soundGroup, QWidget* colorGroup, int colorX, int colorY, const char* checkName,
             const char* editName, const char* durationName, const char* colorName);
  TSpeedButton* ChooseButton = nullptr;
  ~SoundPart();

  // The stored settings onto the controls; the check is set silently.
  void Show(const TMainFormState& s, int durationMs);
  void ShowDuration();
  bool PathExists() const;
  // Stops the sound when the path box names an existing file.
  void StopIfFile() const;
  // The open dialog; a readable WAV replaces the path and the duration,
  // any other file gets path + notStandardKey's text and changes nothing.
  // Once a file is chosen the sound stops (only while "добавить" is set
  // when stopOnlyWhenAdding).
  void ChooseFile(const char* notStandardKey, bool stopOnlyWhenAdding);
  // Plays the path box's file; false when the player refuses.
  bool Play() const;
  // The colour dialog starting at the panel's colour; OK sets the panel.
  void ChooseColor(TColorDialog& dialog) const;
  // Whether OK changes a project setting. The path is compared exactly:
  // two names that differ only in case are two files here.
  bool Differs(const TMainFormState& s) const;
  // OK: the sound settings and the colour into s.
  void Store(TMainFormState& s) const;

  std::unique_ptr<TOpenDialog> OpenDialog;
};
