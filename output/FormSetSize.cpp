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
  SetClientWidth(208);
  SetClientHeight(120);
  MakeControl<TLabel>(this, "Label1", 12, 16, 80, 16)->SetCaption(Txt("SetSizeWidth"));
  MakeControl<TLabel>(this, "Label2", 12, 48, 80, 16)->SetCaption(Txt("SetSizeHeight"));
  CSpinEdit1 = MakeControl<TCSpinEdit>(this, "CSpinEdit1", 100, 12, 96, 22);
  CSpinEdit2 = MakeControl<TCSpinEdit>(this, "CSpinEdit2", 100, 44, 96, 22);
  for (TCSpinEdit* spin : {CSpinEdit1, CSpinEdit2}) {
    // Equal limits: none.
    spin->SetMinValue(0);
    spin->SetMaxValue(0);
    spin->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit1KeyPress(Sender, Key); };
  }
  CSpinEdit1->SetValue(settings.FSetSizeWidth);
  CSpinEdit2->SetValue(settings.FSetSizeHeight);

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 12, 82, 88, 28);
  XiButton1->SetCaption(Txt("ButtonOK"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 108, 82, 88, 28);
  XiButton2->SetCaption(Txt("EnvCancel"));
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);
}

void TFormSetSize::XiButton1Click(TObject*)
{
  FSettings.FSetSizeWidth = CSpinEdit1->Value();
  FSettings.FSetSizeHeight = CSpinEdit2->Value();
}

void TFormSetSize::CSpinEdit1KeyPress(TObject*, char16_t& Key) { FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2); }
