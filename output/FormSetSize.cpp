/*
 * Lets the user enter a width and a height, starting from the values in the main form's settings.
 * The constructor fills the boxes and connects the handlers, and only the OK handler writes back.
 * The settings are held by reference, so they must outlive the dialog, and the caller finds the
 * result there.
 */
#include "output/FormSetSize.h"

#include "app/DialogLayout.h"
#include "app/MainFormState.h"
#include "platform/Texts.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

TFormSetSize::TFormSetSize(QWidget* owner, TMainFormState& settings) : TForm(owner), FSettings(settings)
{
  setObjectName(QStringLiteral("FormSetSize"));
  SetCaption(Txt("SetSizeCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(216);
  SetClientHeight(116);

  Label1 = MakeControl<TLabel>(this, "Label1", 16, 19, 80, 18);
  Label1->SetCaption(Txt("SetSizeWidth"));
  CSpinEdit1 = MakeControl<TCSpinEdit>(this, "CSpinEdit1", 104, 16, 96, 22);
  Label2 = MakeControl<TLabel>(this, "Label2", 16, 51, 80, 18);
  Label2->SetCaption(Txt("SetSizeHeight"));
  CSpinEdit2 = MakeControl<TCSpinEdit>(this, "CSpinEdit2", 104, 48, 96, 22);
  // No limits: the caller decides what it can use.
  CSpinEdit1->SetValue(settings.FSetSizeWidth);
  CSpinEdit2->SetValue(settings.FSetSizeHeight);

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 16, 80, 88, 28);
  XiButton1->SetCaption(Txt("SetSizeOk"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 112, 80, 88, 28);
  XiButton2->SetCaption(Txt("SetSizeCancel"));
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);

  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  // Both boxes share one key handler, which needs the two buttons, so they are created first.
  for (TCSpinEdit* box : {CSpinEdit1, CSpinEdit2})
    box->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit1KeyPress(Sender, Key); };
  // Typing can start in the width box at once.
  SetActiveControl(CSpinEdit1);
}

// Stores both numbers as the boxes return them, with no check here, so a caller must test the
// range it needs.
void TFormSetSize::XiButton1Click(TObject*)
{
  FSettings.FSetSizeWidth = CSpinEdit1->Value();
  FSettings.FSetSizeHeight = CSpinEdit2->Value();
}

void TFormSetSize::CSpinEdit1KeyPress(TObject*, char16_t& Key) { FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2); }
