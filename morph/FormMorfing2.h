#pragma once

#include "morph/TransitionForm.h"

class TComboBox;
class TLabel;
class TPanel;

// The wipe transition tool: over the overlap of the two pictures, picture 1
// is revealed over picture 2 by one of the region-wipe methods in a chosen
// number of frames. One of the windows made at start-up, alive until the
// program ends. The shared window calls some of its commands and items by
// other names; the wipe tool's names refer to the same objects.
class TFormMorfing2 : public TTransitionForm {
  Q_OBJECT
public:
  explicit TFormMorfing2(QWidget* owner);
  const char* ClassName() const override { return "TFormMorfing2"; }

  void SpeedButton1Click(TObject* Sender) { OpenStart1Click(Sender); }
  void SpeedButton2Click(TObject* Sender) { OpenFinish1Click(Sender); }
  void ActionStartExecute(TObject* Sender) { ActionTweenStartExecute(Sender); }
  void ActionStopExecute(TObject* Sender);
  void ActionSaveExecute(TObject* Sender) { ActionTweenSaveExecute(Sender); }
  void Close1Click(TObject* Sender) { Exit1Click(Sender); }
  void Timer1Timer(TObject* Sender) override;
  void CSpinEdit1Change(TObject* Sender) override;
  void CSpinEdit1KeyPress(TObject* Sender, char16_t& Key) override;
  void CSpinEdit2KeyPress(TObject* Sender, char16_t& Key);
  void CSpinEdit2Click(TObject* Sender);
  void FormShow(TObject* Sender) override;
  // The break button's group holds nothing else here: it shows with it.
  void ShowBreakButton(bool shown) override;

  // Appends the N + 2 frames of the method to FFrames (the caller emptied
  // it), N = FStepCount.
  void GenerateMorphFrames();
  void GenerateFrames() override { GenerateMorphFrames(); }
  void SetParameterControlsEnabled(bool enabled) override;
  // Takes frame count, frame time and method from the controls; a change
  // since the frames were made makes them dirty.
  void CaptureSettings();

  int FMethod = -1;   // the method the frames were made with
  int FStepCount = 0; // N, the frame count minus 2
  int FFrameTime = 0; // ms

  TLabel* Label2 = nullptr; // "Кол-ство кадров:"
  TCSpinEdit* CSpinEdit2 = nullptr;
  TLabel* Label3 = nullptr; // "Метод:"
  TComboBox* ComboBox1 = nullptr;
  TPanel* Panel7 = nullptr; // the frame the preview shows

  TAction*& ActionSave = ActionTweenSave;
  TAction*& ActionStart = ActionTweenStart;
  TAction*& ActionStop = ActionTweenStop;
  TMenuItem*& Close1 = Exit1;
  TMenuItem*& ItemSize1 = ItemSetSize1;
  TMenuItem*& ItemSize2 = ItemSetSize2;

protected:
  bool ResetsPlacementOnLoad() const override { return true; }
  void PrepareFrames() override;
  void ShowParameters() override;
  int ProgressBarWidth() const override { return 300; }
  int ProgressBarHeight() const override { return 20; }
  void SetBuildControlsEnabled(bool enabled) override;
  QString IncludeBaseName() const override { return QStringLiteral("Morphing2"); }
  QStringList SaveLogLines(bool avi, int duration) const override;
  QStringList IncludeLogLines(int duration) const override;

private:
  void CreateParameters();
  void RenameComponents();
  void FocusToolBar(char16_t& Key);
};

extern TFormMorfing2* FormMorfing2;
