/*
 * Shows the frame size, pixel format, codec and driver held in the main form's settings and lets
 * the user pick another codec. The constructor fills the labels, and the codec button hands the
 * same labels and settings to ChooseAviCodec. Both steps work on one shared settings object, held
 * by reference, so it must outlive the dialog.
 */
#include "output/FormSelCodec.h"

#include "app/DialogLayout.h"
#include "app/MainFormState.h"
#include "output/CodecBitmapInfo.h"
#include "output/CodecChoice.h"
#include "platform/Texts.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

TFormSelCodec::TFormSelCodec(QWidget* owner, TMainFormState& settings) : TForm(owner), FSettings(settings)
{
  setObjectName(QStringLiteral("FormSelCodec"));
  SetCaption(Txt("SelCodecCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(330);
  SetClientHeight(280);

  QWidget* codec = MakeGroup(this, "AviOptGroupCodec", 8, 8, 314, 132);
  LabelSize = MakeControl<TLabel>(codec, "LabelSize", 12, 22, 290, 18);
  LabelPixelFormat = MakeControl<TLabel>(codec, "LabelPixelFormat", 12, 42, 290, 18);
  LabelCodec = MakeControl<TLabel>(codec, "LabelCodec", 12, 62, 290, 18);
  LabelDriver = MakeControl<TLabel>(codec, "LabelDriver", 12, 82, 290, 18);
  XiButton4 = MakeControl<TXiButton>(codec, "XiButton4", 200, 100, 100, 26);
  XiButton4->SetCaption(Txt("AviOptCodecButton"));
  Memo1 = MakeControl<TMemo>(this, "Memo1", 8, 146, 314, 90);
  Memo1->SetReadOnly(true);
  Memo1->SetText(Txt("AviOptInfo"));
  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 138, 244, 88, 28);
  XiButton1->SetCaption(Txt("ButtonOK"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 234, 244, 88, 28);
  XiButton2->SetCaption(Txt("EnvCancel"));
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);
  // Enter accepts, as OK is the default; a focused "Кодек..." would take it instead.
  SetActiveControl(XiButton1);

  // The same call is made again in FormCloseQuery, so the dialog's work with the codec lies
  // between the two.
  FreeCodecBitmapInfo();
  // A width of 640 and a height of 480 end the caption with "640x480".
  LabelSize->SetCaption(Txt("AviOptSize") + QString::number(settings.FAviOptionsWidth) + QStringLiteral("x") +
                        QString::number(settings.FAviOptionsHeight));
  ShowCodecLabels(settings, {LabelPixelFormat, LabelCodec, LabelDriver});
  XiButton4->OnClick = [this](TObject* Sender) { XiButton4Click(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

// Runs the clean-up whichever button closes the dialog, and never refuses the closing.
void TFormSelCodec::FormCloseQuery(TObject*, bool& CanClose)
{
  FreeCodecBitmapInfo();
  CanClose = true;
}

void TFormSelCodec::XiButton4Click(TObject*)
{
  // The frame time comes straight from the settings because this dialog has no field for it.
  ChooseAviCodec(*this, FSettings, {LabelPixelFormat, LabelCodec, LabelDriver}, FSettings.FAviFrameTime);
}
