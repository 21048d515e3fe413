/*
 * Builds the controls of the four new-project wizard pages, with their positions, ranges and
 * starting values. Each constructor makes one group box and places the controls in it, so
 * coordinates count from the group's corner, not the page's. No handlers are connected here; the
 * wizard reaches the controls through the public pointers.
 */
#include "app/WizardPages.h"

#include "app/DialogLayout.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

namespace {

// Makes a number box and then gives it its starting value, which should lie within min and max.
TCSpinEdit* NumberBox(QWidget* parent, const char* name, int left, int top, int min, int max, int step, int value)
{
  TCSpinEdit* box = MakeNumberBox(parent, name, left, top, min, max, step);
  box->SetValue(value);
  return box;
}

void Label(QWidget* parent, const char* name, const char* textKey, int left, int top)
{
  // The width of 70 fits the columns of the size page: a label at 16 ends at 86, before the box at
  // 90, and one at 200 ends at 270, before the box at 274.
  auto* label = MakeControl<TLabel>(parent, name, left, top, 70, 20);
  label->SetCaption(Txt(textKey));
}

} // namespace

TFrameTypeFile::TFrameTypeFile(QWidget* parent) : TFrame(parent)
{
  setObjectName(QStringLiteral("FrameTypeFile1"));
  QWidget* group = MakeGroup(this, "WizardTypeGroup", 8, 8, 500, 90);
  XPRadioButton1 = MakeChoice<TXPRadioButton>(group, "XPRadioButton1", QStringLiteral("AVI"), 16, 24, 200);
  XPRadioButton2 = MakeChoice<TXPRadioButton>(group, "XPRadioButton2", Txt("WizardTypeGif"), 16, 52, 200);
  // AVI is preselected, so the page starts with a choice made.
  XPRadioButton1->SetCheckedSilently(true);
}

TFrameSizeOfFrame::TFrameSizeOfFrame(QWidget* parent) : TFrame(parent)
{
  setObjectName(QStringLiteral("FrameSizeOfFrame1"));
  QWidget* group = MakeGroup(this, "WizardSizeGroup", 8, 8, 500, 130);
  Label(group, "Label1", "WizardWidth", 16, 26);
  CSpinEdit1 = NumberBox(group, "CSpinEdit1", 90, 24, 2, 10000, 1, 100);
  Label(group, "Label2", "WizardHeight", 200, 26);
  CSpinEdit2 = NumberBox(group, "CSpinEdit2", 274, 24, 2, 10000, 1, 100);
  XPCheckBox1 = MakeChoice<TXPCheckBox>(group, "XPCheckBox1", Txt("WizardAutoSize"), 16, 60, 460);
  XPCheckBox2 = MakeChoice<TXPCheckBox>(group, "XPCheckBox2", Txt("WizardStretch"), 16, 90, 460);
}

TFrameTimeOfFrame::TFrameTimeOfFrame(QWidget* parent) : TFrame(parent)
{
  setObjectName(QStringLiteral("FrameTime1"));
  QWidget* group = MakeGroup(this, "WizardTimeGroup", 8, 8, 500, 64);
  // The time runs from 10 to 32000 milliseconds in steps of 20 and starts at 500.
  CSpinEdit1 = NumberBox(group, "CSpinEdit1", 16, 26, 10, 32000, 20, 500);
}

TFrameAdd::TFrameAdd(QWidget* parent) : TFrame(parent)
{
  setObjectName(QStringLiteral("FrameAdd1"));
  // This group is 510 wide, not 500, to hold the list: 8 + 494 leaves a margin of 8.
  QWidget* group = MakeGroup(this, "WizardFilesGroup", 8, 8, 510, 250);
  ListView1 = MakeControl<TListView>(group, "ListView1", 8, 20, 494, 188);
  ListView1->SetViewStyle(vsReport);
  ListView1->SetMultiSelect(true);
  ListView1->SetRowSelect(true);
  TListColumn* column = ListView1->Columns()->Add();
  column->SetCaption(Txt("WizardFilesColumn"));
  column->SetMinWidth(100);
  column->SetMaxWidth(700);
  column->SetWidth(490);
  XiButton1 = MakeControl<TXiButton>(group, "XiButton1", 8, 214, 100, 28);
  XiButton1->SetCaption(Txt("WizardAdd"));
  XiButton2 = MakeControl<TXiButton>(group, "XiButton2", 116, 214, 100, 28);
  XiButton2->SetCaption(Txt("WizardRemove"));
  // The list starts empty, so there is nothing to remove until a row is selected.
  XiButton2->SetEnabled(false);
}
