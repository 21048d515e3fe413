/*
 * Edits one number from 0 to 255 with a slider and shows it in a panel beside it. The constructor
 * loads the slider from FormEditor->FTolerance, each move only changes the panel's text, and the
 * OK handler writes the position back. Cancelling therefore keeps the old tolerance.
 */
#include "editor/FormMagic.h"

#include "app/DialogLayout.h"
#include "editor/FormEditor.h"
#include "editor/FormSelectFill.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/XiControls.h"

namespace {

constexpr int kMaxTolerance = 255;

} // namespace

TFormMagic::TFormMagic(QWidget* owner) : TForm(owner)
{
  setObjectName(QStringLiteral("FormMagic"));
  SetCaption(Txt("MagicCaption"));
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientWidth(300);
  SetClientHeight(84);

  XiTrackBar1 = MakeControl<TXiTrackBar>(this, "XiTrackBar1", 8, 8, 220, 32);
  XiTrackBar1->SetMin(0);
  XiTrackBar1->SetMax(kMaxTolerance);
  XiPanel2 = MakeControl<TXiPanel>(this, "XiPanel2", 236, 8, 56, 28);
  XiPanel2->SetBevelOuter(bvLowered);
  // 1. Redrawn off screen, so the number does not flicker while it moves.
  XiPanel2->SetDoubleBuffered(true);
  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 8, 50, 110, 26);
  XiButton1->SetCaption(Txt("GradOk"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 128, 50, 110, 26);
  XiButton2->SetCaption(Txt("GradCancel"));
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);

  if (FormEditor)
    XiTrackBar1->SetPositionSilently(FormEditor->FTolerance);
  XiTrackBar1->OnChange = [this](TObject* Sender) { XiTrackBar1Change(Sender); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  // Loading the slider ran no handler, so the handler is called directly here. Without this call
  // the panel would show no number until the first move.
  XiTrackBar1Change(XiTrackBar1);
}

void TFormMagic::XiTrackBar1Change(TObject*)
{
  // 2. The value shows at once, not at the next paint.
  XiPanel2->SetCaption(QString::number(XiTrackBar1->Position()));
  XiPanel2->Update();
}

void TFormMagic::XiButton1Click(TObject*)
{
  if (!FormEditor)
    return;
  // The slider's limits already keep the value within 0 to 255. Status panel 5 describes the fill
  // kind in use, so it is rewritten only while that kind is 2; otherwise the text of another kind
  // would be replaced.
  FormEditor->FTolerance = XiTrackBar1->Position();
  // The English status names the tolerance of the similar-colour fill.
  if (IsEnglishEdition() && FormEditor->FFillKind == 2)
    FormEditor->StatusBar1->Panels()->Items(5)->SetText(FillKindStatus(2, FormEditor->FTolerance));
}
