// The wipe transition tool: its own controls, names and texts on the shared
// transition window, its settings capture and its preview counter. The
// frames are made in MorphFrames.cpp.
#include "morph/FormMorfing2.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "morph/render/TransitionFrame.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"

#include <algorithm>

TFormMorfing2* FormMorfing2 = nullptr;

namespace {

constexpr int kWindowWidth = 881;
constexpr int kWindowHeight = 611;
constexpr int kCounterWidth = 41;
// The parameter row at rest: the frame counter, 22 high, and its margins.
constexpr int kParamsRowHeight = 24;

} // namespace

TFormMorfing2::TFormMorfing2(QWidget* owner) : TTransitionForm(owner)
{
  setObjectName(QStringLiteral("FormMorfing2"));
  SetCaption(Txt("Morfing2Caption"));
  SetWidth(kWindowWidth);
  SetHeight(kWindowHeight);
  FLogKeys.Drag = "Morph2LogDrag";
  FLogKeys.Fit1 = "Morph2LogFit1";
  FLogKeys.Fit2 = "Morph2LogFit2";
  FLogKeys.Size1 = "TweenLogFirst";
  FLogKeys.Size2 = "TweenLogSecond";
  FLogKeys.SetSize1 = "Morph2LogSetSize1";
  FLogKeys.SetSize2 = "Morph2LogSetSize2";
  FLogKeys.Restore1 = "Morph2LogRestore1";
  FLogKeys.Restore2 = "Morph2LogRestore2";
  FLogKeys.Order = "Morph2LogOrder";
  RenameComponents();
  CreateParameters();

  Timer1->SetEnabled(false);
  ComboBox1->SetItemIndex(0);
  CSpinEdit2->SetValue(10);
  CSpinEdit1->SetValue(100);
  SetParameterControlsEnabled(false);
}

void TFormMorfing2::RenameComponents()
{
  ActionTweenSave->SetName(QStringLiteral("ActionSave"));
  ActionTweenSave->SetCaption(Txt("Morph2SaveAction"));
  ActionTweenSave->SetHint(Txt("Morph2SaveHint"));
  ActionInclude->SetCaption(Txt("Morph2IncludeAction"));
  ActionInclude->SetHint(Txt("TweenIncludeItem"));
  ActionTweenStart->SetName(QStringLiteral("ActionStart"));
  ActionTweenStop->SetName(QStringLiteral("ActionStop"));
  ActionTweenStop->OnExecute = [this](TObject* Sender) { ActionStopExecute(Sender); };
  Save1->SetCaption(Txt("TweenSave"));
  Include1->SetCaption(Txt("TweenIncludeItem"));
  Exit1->SetName(QStringLiteral("Close1"));
  ItemSetSize1->SetName(QStringLiteral("ItemSize1"));
  ItemSetSize2->SetName(QStringLiteral("ItemSize2"));
  ItemFix2->SetCaption(Txt("Morph2Fix2"));
  ItemSaveTxt->SetCaption(Txt("Morph2LogSaveText"));
  ItemCopyText->SetCaption(Txt("Morph2LogCopyText"));
  ItemCopyAll->SetCaption(Txt("Morph2LogCopyAll"));
  ItemClear->SetCaption(Txt("Morph2LogClear"));
  SpeedButton1->SetHint(Txt("Morph2LoadFirstHint"));
  SpeedButton2->SetHint(Txt("Morph2LoadSecondHint"));
}

void TFormMorfing2::CreateParameters()
{
  // Frame count and method sit in the tool bar beside the frame time; the
  // area below holds only the break button and the progress bar.
  // Each at its place unless the control before it (a caption wider in
  // one edition than in the other) would reach it: then just clear of it.
  auto after = [](TControl* before, int gap, int place) { return std::max(place, before->Left() + before->Width() + gap); };
  Label2 = MakeControl<TLabel>(PanelTool, "Label2", 392, 8, 130, 18);
  Label2->SetCaption(Txt("Morph2FrameCount"));
  Label2->SetLeft(after(CSpinEdit1, 12, 392));
  CSpinEdit2 = MakeControl<TCSpinEdit>(PanelTool, "CSpinEdit2", after(Label2, 4, 524), 5, 56, 22);
  CSpinEdit2->SetMinValue(5);
  CSpinEdit2->SetMaxValue(50);
  CSpinEdit2->SetIncrement(1);
  Label3 = MakeControl<TLabel>(PanelTool, "Label3", after(CSpinEdit2, 8, 588), 8, 56, 18);
  Label3->SetCaption(Txt("Morph2Method"));
  ComboBox1 = MakeControl<TComboBox>(PanelTool, "ComboBox1", after(Label3, 4, 646), 5, 210, 22);
  ComboBox1->SetStyle(csDropDownList);
  for (const QString& name : WipeMethodNames())
    ComboBox1->Items()->Add(name);
  ComboBox1->SetDropDownCount(kWipeMethodCount);

  // The row is as tall as the frame counter, and as tall as the break
  // button's group only while that shows: an empty band would push the
  // preview down for nothing.
  PanelParams->SetHeight(kParamsRowHeight);
  GroupBox1->SetCaption(QString());
  GroupBox1->SetBounds(4, 2, 420, 62);
  XiButton1->SetBounds(8, 22, 80, 26);
  // Without a running save or include the group would be an empty frame.
  GroupBox1->SetVisible(false);

  // In the parameter row's right corner, clear of the break button's group.
  Panel7 = MakeControl<TPanel>(PanelParams, "Panel7", PanelParams->Width() - kCounterWidth - 1, 1, kCounterWidth, 22);
  Panel7->SetColor(clWhite);
  Panel7->SetBevelOuter(bvLowered);
  Panel7->SetHint(Txt("Morph2CurrentFrame"));
  Panel7->SetShowHint(true);
  Panel7->SetCaption(QStringLiteral("0"));

  CSpinEdit2->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit2KeyPress(Sender, Key); };
  CSpinEdit2->OnClick = [this](TObject* Sender) { CSpinEdit2Click(Sender); };
}

void TFormMorfing2::SetParameterControlsEnabled(bool enabled)
{
  CSpinEdit1->SetEnabled(enabled);
  CSpinEdit2->SetEnabled(enabled);
  ComboBox1->SetEnabled(enabled);
}

void TFormMorfing2::ShowBreakButton(bool shown)
{
  PanelParams->SetHeight(shown ? GroupBox1->Top() + GroupBox1->Height() + 4 : kParamsRowHeight);
  GroupBox1->SetVisible(shown);
  TTransitionForm::ShowBreakButton(shown);
}

void TFormMorfing2::SetBuildControlsEnabled(bool enabled) { CSpinEdit1->SetEnabled(enabled); }

void TFormMorfing2::FormShow(TObject* Sender)
{
  // The frames stay as they are; the captured settings are forgotten, so
  // the next capture finds them changed.
  const bool dirty = FFramesDirty;
  TTransitionForm::FormShow(Sender);
  FFramesDirty = dirty;
  FStepCount = 0;
  FFrameTime = 0;
  FMethod = -1;
}

void TFormMorfing2::ShowParameters() { Panel7->SetCaption(QStringLiteral("0")); }

void TFormMorfing2::CaptureSettings()
{
  const int steps = CSpinEdit2->Value() - 2;
  const int frameTime = CSpinEdit1->Value();
  const int method = ComboBox1->ItemIndex();
  if (!FFramesDirty)
    FFramesDirty = steps != FStepCount || frameTime != FFrameTime || method != FMethod;
  FStepCount = steps;
  FFrameTime = frameTime;
  FMethod = method;
}

void TFormMorfing2::PrepareFrames()
{
  CaptureSettings();
  TTransitionForm::PrepareFrames();
}

void TFormMorfing2::ActionStopExecute(TObject* Sender)
{
  if (Timer1->Enabled())
    ActionTweenStopExecute(Sender);
}

void TFormMorfing2::Timer1Timer(TObject* Sender)
{
  // Numbered from 1; the last number stays when the preview ends.
  if (FPlayIndex < FFrames.size()) {
    Panel7->SetCaption(QString::number(FPlayIndex + 1));
    Panel7->Repaint();
  }
  TTransitionForm::Timer1Timer(Sender);
}

void TFormMorfing2::FocusToolBar(char16_t& Key)
{
  if (Key == u'\r' || Key == u'\x1b') {
    Key = 0;
    ToolBar1->SetFocus();
  }
}

void TFormMorfing2::CSpinEdit1Change(TObject*) { ToolBar1->SetFocus(); }

void TFormMorfing2::CSpinEdit1KeyPress(TObject*, char16_t& Key) { FocusToolBar(Key); }

void TFormMorfing2::CSpinEdit2KeyPress(TObject*, char16_t& Key) { FocusToolBar(Key); }

void TFormMorfing2::CSpinEdit2Click(TObject*) { ToolBar1->SetFocus(); }

QStringList TFormMorfing2::SaveLogLines(bool avi, int duration) const
{
  return {Txt("Morph2LogSaveTo") + AVIForm->FOutputFileName, PositionLogLine(),
          Txt("Morph2LogRate") + QString::number(duration) + (avi ? QStringLiteral(" msec") : Txt("Morph2LogMsec")),
          Txt("Morph2LogCount") + QString::number(FStepCount + 2)};
}

QStringList TFormMorfing2::IncludeLogLines(int duration) const
{
  return {Txt("TweenLogInclude"), PositionLogLine(),
          Txt("Morph2LogRate") + QString::number(duration) + QStringLiteral(" msec"),
          Txt("Morph2LogCount") + QString::number(FStepCount + 2)};
}
