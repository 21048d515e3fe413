/*
 * Adds the blend's two parameters, range and step, to the shared transition window and makes
 * frames from them. A click on either radio group stores the number in FBlendRange or FBlendStep,
 * refreshes the counter and sets FFramesDirty, because frames already made no longer fit the
 * parameters. Frame making passes both pictures, picture 1's placement and the two numbers to
 * MakeTweenFrames and moves the results into FFrames. The log lines read the same two fields.
 */
#include "morph/FormTween.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "morph/render/TweenBlend.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

TFormTween* FormTween = nullptr;

namespace {

// Builds five choices in one row, numbered first + i * step: 50 and 50 give 50, 100, 150, 200,
// 250. The click handlers repeat this formula with their own constants, so both places must change
// together.
TRadioGroup* MakeChoices(TPanel* parent, const char* name, const char* captionKey, int top, int first, int step)
{
  auto* group = MakeControl<TRadioGroup>(parent, name, 8, top, 250, 44);
  group->SetCaption(Txt(captionKey));
  group->SetColumns(5);
  for (int i = 0; i < 5; ++i)
    group->Items()->Add(QString::number(first + i * step));
  // Item 1 is 100 for the range and 10 for the step, the values the constructor stores in the
  // fields.
  group->SetItemIndexSilently(1);
  return group;
}

} // namespace

TFormTween::TFormTween(QWidget* owner) : TTransitionForm(owner)
{
  setObjectName(QStringLiteral("FormTween"));
  SetCaption(Txt("TweenCaption"));
  RadioGroup1 = MakeChoices(PanelParams, "RadioGroup1", "TweenRange", 2, 50, 50);
  RadioGroup2 = MakeChoices(PanelParams, "RadioGroup2", "TweenStep", 48, 5, 5);
  GroupBox1->SetCaption(Txt("TweenFrames"));
  Panel5 = MakeControl<TPanel>(GroupBox1, "Panel5", 8, 20, 80, 26);
  Panel5->SetColor(clWhite);
  Panel5->SetBevelOuter(bvLowered);
  FBlendRange = 100;
  FBlendStep = 10;
  ShowCounter();
  RadioGroup1->OnClick = [this](TObject* Sender) { RadioGroup1Click(Sender); };
  RadioGroup2->OnClick = [this](TObject* Sender) { RadioGroup2Click(Sender); };
  // Called here and not in the base constructor, where the function is still pure virtual.
  SetParameterControlsEnabled(false);
}

void TFormTween::ShowCounter() { Panel5->SetCaption(QString::number(TweenCounter(FBlendRange, FBlendStep))); }

void TFormTween::ShowParameters() { ShowCounter(); }

void TFormTween::RadioGroup1Click(TObject*)
{
  FBlendRange = RadioGroup1->ItemIndex() * 50 + 50;
  ShowCounter();
  FFramesDirty = true;
  Panel5->Repaint();
}

void TFormTween::RadioGroup2Click(TObject*)
{
  // Index 0 gives 5 and index 4 gives 25. IncludeLogLines divides by this value, so it must not
  // become 0.
  FBlendStep = RadioGroup2->ItemIndex() * 5 + 5;
  ShowCounter();
  FFramesDirty = true;
  Panel5->Repaint();
}

void TFormTween::SetParameterControlsEnabled(bool enabled)
{
  RadioGroup1->SetEnabled(enabled);
  RadioGroup2->SetEnabled(enabled);
  CSpinEdit1->SetEnabled(enabled);
}

void TFormTween::GenerateTweenFrames()
{
  std::vector<std::unique_ptr<TBitmap>> frames =
      MakeTweenFrames(*FPicture1, *FPicture2, FPicture1Left, FPicture1Top, FBlendRange, FBlendStep);
  for (std::unique_ptr<TBitmap>& frame : frames)
    FFrames.push_back(std::move(frame));
  PaintBox3->SetBounds(0, 0, FPicture2->Width(), FPicture2->Height());
  FFramesDirty = false;
}

QString TFormTween::IncludeBaseName() const
{
  return IsEnglishEdition() ? QStringLiteral("Morphing1") : QStringLiteral("Tween");
}

QStringList TFormTween::SaveLogLines(bool, int duration) const
{
  QStringList lines = IncludeLogLines(duration);
  // Replaces the include heading, so IncludeLogLines must keep its heading as the first line.
  lines[0] = Txt("TweenLogSaveTo") + AVIForm->FOutputFileName;
  return lines;
}

QStringList TFormTween::IncludeLogLines(int duration) const
{
  // The count is range div step, also when the blend made one frame more.
  return {Txt("TweenLogInclude"),
          PositionLogLine(),
          Txt("TweenLogRate") + QString::number(duration) + QStringLiteral(" msec"),
          Txt("TweenLogRange") + QString::number(FBlendRange),
          Txt("TweenLogStep") + QString::number(FBlendStep),
          Txt("TweenLogCount") + QString::number(FBlendRange / FBlendStep)};
}
