#pragma once

#include "morph/TransitionForm.h"

class TPanel;
class TRadioGroup;

// The blend transition tool: the part of picture 2 under picture 1 turns
// into picture 1 over blend passes of range R and step S. One of the windows
// made at start-up, alive until the program ends.
class TFormTween : public TTransitionForm {
  Q_OBJECT
public:
  explicit TFormTween(QWidget* owner);
  const char* ClassName() const override { return "TFormTween"; }

  void RadioGroup1Click(TObject* Sender);
  void RadioGroup2Click(TObject* Sender);
  void GenerateTweenFrames();

  void GenerateFrames() override { GenerateTweenFrames(); }
  void SetParameterControlsEnabled(bool enabled) override;

  // Blend range R (50..250) and step S (5..25).
  int FBlendRange = 100;
  int FBlendStep = 10;

  TRadioGroup* RadioGroup1 = nullptr; // range
  TRadioGroup* RadioGroup2 = nullptr; // step
  TPanel* Panel5 = nullptr;           // the frame counter

protected:
  void ShowParameters() override;
  QString IncludeBaseName() const override;
  QStringList SaveLogLines(bool avi, int duration) const override;
  QStringList IncludeLogLines(int duration) const override;

private:
  void ShowCounter();
};

extern TFormTween* FormTween;
