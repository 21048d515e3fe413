/*
 * Offers six colour depths as radio buttons and stores the chosen one in the main form's settings
 * on OK. One index ties each button to its depth and its pixel format, both when the stored depth
 * is shown and when the choice is written back.
 */
#include "output/FormSetPixel.h"

#include "app/DialogLayout.h"
#include "app/MainFormState.h"
#include "platform/Texts.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

namespace {
// The two tables run in parallel: index 4 is 24 bits and pf24bit. A change to one needs the same
// change in the other and in the loops' count of six.
constexpr int kDepths[6] = {1, 4, 8, 16, 24, 32};
constexpr TPixelFormat kFormats[6] = {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit};
} // namespace

TFormSetPixel::TFormSetPixel(QWidget* owner, TMainFormState& settings) : TForm(owner), FSettings(settings)
{
  setObjectName(QStringLiteral("FormSetPixel"));
  SetCaption(Txt("SetPixelCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(200);
  SetClientHeight(200);
  for (int i = 0; i < 6; ++i) {
    const QByteArray name = "RadioButton" + QByteArray::number(i + 1);
    // Fills two columns of three, top to bottom: index 4 lands at left 106, top 46.
    RadioButtons[i] = MakeChoice<TXPRadioButton>(this, name.constData(), QString::number(kDepths[i]), 16 + (i / 3) * 90,
                                                 16 + (i % 3) * 30, 80);
  }
  // "24" stands when the stored depth is none of these.
  RadioButtons[4]->SetCheckedSilently(true);
  for (int i = 0; i < 6; ++i)
    if (kDepths[i] == settings.FAviBitsPerPixel)
      RadioButtons[i]->SetCheckedSilently(true);

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 8, 160, 88, 28);
  XiButton1->SetCaption(Txt("ButtonOK"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 104, 160, 88, 28);
  XiButton2->SetCaption(Txt("EnvCancel"));
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);
}

// Depth and pixel format are written together so that they cannot disagree. Cancel has no handler
// here, so it leaves both unchanged.
void TFormSetPixel::XiButton1Click(TObject*)
{
  for (int i = 0; i < 6; ++i) {
    if (RadioButtons[i]->Checked()) {
      FSettings.FAviBitsPerPixel = kDepths[i];
      FSettings.FAviPixelFormat = kFormats[i];
      return;
    }
  }
}
