#include "output/AniGIFForm.h"

#include "app/AVIForm.h"
#include "app/CloseRequest.h"
#include "app/DialogLayout.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

namespace {

// Copies of an image taken here do not start playing on their own.
class TNoAnimation {
public:
  TNoAnimation() { GIFImageDefaultDrawOptions &= static_cast<TGIFDrawOptions>(~GIFOption(goAnimate)); }
  ~TNoAnimation() { GIFImageDefaultDrawOptions |= GIFOption(goAnimate); }
  TNoAnimation(const TNoAnimation&) = delete;
  TNoAnimation& operator=(const TNoAnimation&) = delete;
};

} // namespace

TAniGIFForm::TAniGIFForm(QWidget* owner, TAVIForm& form) : TForm(owner), FForm(form)
{
  setObjectName(QStringLiteral("AniGIFForm"));
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);
  // The left column is wide enough for the longest option caption (the
  // English edition's), the preview takes the rest.
  constexpr int kColumn = 390;
  constexpr int kBox = kColumn - 16;
  SetClientWidth(820);
  SetClientHeight(430);

  // The two methods a line of 24 apart, as the radio buttons stand; the
  // English edition's radio group shares its height out among its items, so
  // its group grows by what that needs, and the groups below move with it.
  constexpr int kMethodPitch = 24;
  int methodHeight = 72;
  GroupMethod = MakeGroup(this, "AniGifMethod", 8, 8, kColumn, methodHeight);
  if (IsEnglishEdition()) {
    // Below the group's title, not on it.
    const int boxHeight = 2 * kMethodPitch + GroupMethod->fontMetrics().height() + 5;
    RadioGroup1 = MakeControl<TRadioGroup>(GroupMethod, "RadioGroup1", 8, 18, kBox, boxHeight);
    RadioGroup1->Items()->Add(QStringLiteral("QuantizeWindows (Floyad)"));
    RadioGroup1->Items()->Add(QStringLiteral("Quantize (Nearest)"));
    methodHeight = std::max(methodHeight, 18 + boxHeight + 4);
    GroupMethod->SetHeight(methodHeight);
  } else {
    XPRButton1 =
        MakeChoice<TXPRadioButton>(GroupMethod, "XPRButton1", QStringLiteral("QuantizeWindows (Floyad)"), 8, 20, kBox);
    XPRButton2 = MakeChoice<TXPRadioButton>(GroupMethod, "XPRButton2", QStringLiteral("Quantize (Nearest)"), 8,
                                            20 + kMethodPitch, kBox);
  }
  const int shift = methodHeight - 72;
  GroupOptimize = MakeGroup(this, "AniGifOptimize", 8, 88 + shift, kColumn, 124);
  XPCheckBox1 = MakeChoice<TXPCheckBox>(GroupOptimize, "XPCheckBox1", Txt("AniGifGlobalMap"), 8, 20, kBox);
  XPCheckBox2 = MakeChoice<TXPCheckBox>(GroupOptimize, "XPCheckBox2", Txt("AniGifMerge"), 8, 44, kBox);
  XPCheckBox3 = MakeChoice<TXPCheckBox>(GroupOptimize, "XPCheckBox3", Txt("AniGifCrop"), 8, 68, kBox);
  XPCheckBox6 = MakeChoice<TXPCheckBox>(GroupOptimize, "XPCheckBox6", Txt("AniGifInterlaced"), 8, 92, kBox);
  GroupLoop = MakeGroup(this, "AniGifLoop", 8, 220 + shift, kColumn, 76);
  XPCheckBox7 = MakeChoice<TXPCheckBox>(GroupLoop, "XPCheckBox7", Txt("AniGifForever"), 8, 20, kBox);
  MakeControl<TLabel>(GroupLoop, "Label1", 8, 48, 110, 16)->SetCaption(Txt("AniGifLoopCount"));
  CSpinEdit1 = MakeControl<TCSpinEdit>(GroupLoop, "CSpinEdit1", 124, 44, 80, 22);
  CSpinEdit1->SetMinValue(1);
  CSpinEdit1->SetMaxValue(255);
  XPCheckBox5 = MakeChoice<TXPCheckBox>(this, "XPCheckBox5", Txt("AniGifShowAlways"), 16, 304 + shift, kBox);

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 8, 390, 96, 28);
  XiButton1->SetCaption(Txt("AniGifSave"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 112, 390, 96, 28);
  XiButton2->SetCaption(Txt("EnvCancel"));
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);
  XiButton3 = MakeControl<TXiButton>(this, "XiButton3", 216, 390, 42, 28);
  ShowDefaultsGlyph(XiButton3);
  XiButton3->SetHint(Txt("AniGifDefaultsHint"));
  XiButton3->SetShowHint(true);

  ScrollBox1 = MakeControl<TScrollBox>(this, "ScrollBox1", kColumn + 18, 8, 820 - kColumn - 26, 410);
  // Qt paints every widget double-buffered: the preview does not flicker.
  Image1 =
      MakeControl<TImage>(ScrollBox1, "Image1", 0, 0, std::max(1, form.FFrameWidth), std::max(1, form.FFrameHeight));

  // Constructor steps: the caption, the scroll box at its origin, the
  // stored options with no handler running, then the preview.
  SetCaption(form.FSaveFileName);
  ScrollBox1->HorzScrollBar()->SetRange(form.FFrameWidth);
  ScrollBox1->VertScrollBar()->SetRange(form.FFrameHeight);
  ScrollBox1->HorzScrollBar()->SetPosition(0);
  ScrollBox1->VertScrollBar()->SetPosition(0);
  XPCheckBox5->SetCheckedSilently(form.FShowAnimGifOptions);
  XPCheckBox1->SetCheckedSilently(form.FGifOptimize);
  XPCheckBox2->SetCheckedSilently(form.FGifMerge);
  XPCheckBox3->SetCheckedSilently(form.FGifCrop);
  XPCheckBox6->SetCheckedSilently(form.FGifInterlaced);
  XPCheckBox7->SetCheckedSilently(form.FGifLoopCount == 0);
  CSpinEdit1->SetEnabled(form.FGifLoopCount != 0);
  if (form.FGifLoopCount != 0)
    CSpinEdit1->SetValue(form.FGifLoopCount);
  CheckMethod(form.FGifColorMethod == 0 ? 0 : 1);

  if (XPRButton1) {
    XPRButton1->OnClick = [this](TObject* Sender) { XPRButton1Click(Sender); };
    XPRButton2->OnClick = [this](TObject* Sender) { XPRButton1Click(Sender); };
  }
  if (RadioGroup1)
    RadioGroup1->OnClick = [this](TObject* Sender) { RadioGroup1Click(Sender); };
  XPCheckBox1->OnClick = [this](TObject* Sender) { XPCheckBox1Click(Sender); };
  XPCheckBox7->OnClick = [this](TObject* Sender) { XPCheckBox7Click(Sender); };
  CSpinEdit1->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit1KeyPress(Sender, Key); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  XiButton2->OnClick = [this](TObject* Sender) { XiButton2Click(Sender); };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };

  UpdateAniGifPreview();
}

TAniGIFForm::~TAniGIFForm()
{
  // The preview's copy stops playing before the image goes.
  Image1->ClearPicture();
  StopPainting();
}

int TAniGIFForm::CheckedMethod() const
{
  if (RadioGroup1)
    return RadioGroup1->ItemIndex() == 0 ? 0 : 1;
  return XPRButton1->Checked() ? 0 : 1;
}

void TAniGIFForm::CheckMethod(int method)
{
  if (RadioGroup1) {
    RadioGroup1->SetItemIndexSilently(method);
    return;
  }
  XPRButton1->SetCheckedSilently(method == 0);
  XPRButton2->SetCheckedSilently(method != 0);
}

void TAniGIFForm::StopPainting()
{
  if (FForm.FGifImage)
    FForm.FGifImage->StopDraw();
}

void TAniGIFForm::UpdateAniGifPreview()
{
  // The build lets messages through once per frame, and this dialog takes
  // clicks meanwhile. A click that asks for a preview while one is built
  // would free the image that build still adds to: it is built next
  // instead, with the boxes as they then stand.
  if (FBuilding) {
    FBuildAgain = true;
    return;
  }
  FBuilding = true;
  struct TBuildEnd {
    bool& Flag;
    ~TBuildEnd() { Flag = false; }
  } end{FBuilding};
  do {
    FBuildAgain = false;
    StopPainting();
    Image1->ClearPicture();
    FForm.BuildGifImage(XPCheckBox1->Checked(), XPCheckBox3->Checked(), XPCheckBox2->Checked(), XPCheckBox6->Checked(),
                        false, CheckedMethod());
  } while (FBuildAgain && !CloseRequested(FForm));
  StopPainting();
  {
    TNoAnimation pause;
    Image1->Picture()->Assign(FForm.FGifImage.get());
  }
  // The copy plays on its own painter; each frame it paints shows.
  if (auto* shown = dynamic_cast<TGIFImage*>(Image1->Picture()->Graphic()))
    shown->OnAfterPaint = [this](TObject*) { Image1->update(); };
  Image1->update();
}

void TAniGIFForm::XPRButton1Click(TObject*)
{
  StopPainting();
  UpdateAniGifPreview();
}

void TAniGIFForm::RadioGroup1Click(TObject* Sender) { XPRButton1Click(Sender); }

void TAniGIFForm::XPCheckBox1Click(TObject*)
{
  StopPainting();
  UpdateAniGifPreview();
}

void TAniGIFForm::XPCheckBox7Click(TObject*) { CSpinEdit1->SetEnabled(!XPCheckBox7->Checked()); }

void TAniGIFForm::CSpinEdit1KeyPress(TObject*, char16_t& Key) { FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2); }

void TAniGIFForm::XiButton1Click(TObject*)
{
  TAVIForm& f = FForm;
  const int method = CheckedMethod();
  // The loop count and the show flag are not stored in the project.
  if (XPCheckBox1->Checked() != f.FGifOptimize || XPCheckBox2->Checked() != f.FGifMerge ||
      XPCheckBox3->Checked() != f.FGifCrop || XPCheckBox6->Checked() != f.FGifInterlaced || method != f.FGifColorMethod)
    f.FChanged = true;
  f.FGifColorMethod = method;
  StopPainting();
  f.FShowAnimGifOptions = XPCheckBox5->Checked();
  f.FGifOptimize = XPCheckBox1->Checked();
  f.FGifMerge = XPCheckBox2->Checked();
  f.FGifCrop = XPCheckBox3->Checked();
  f.FGifInterlaced = XPCheckBox6->Checked();
  f.FGifLoopCount = XPCheckBox7->Checked() ? 0 : static_cast<int16_t>(CSpinEdit1->Value());
}

void TAniGIFForm::XiButton2Click(TObject*) { StopPainting(); }

void TAniGIFForm::FormCloseQuery(TObject*, bool& CanClose)
{
  StopPainting();
  CanClose = true;
}

void TAniGIFForm::XiButton3Click(TObject*)
{
  XPCheckBox1->SetCheckedSilently(false);
  XPCheckBox2->SetCheckedSilently(false);
  XPCheckBox3->SetCheckedSilently(false);
  XPCheckBox6->SetCheckedSilently(false);
  XPCheckBox5->SetCheckedSilently(true);
  CheckMethod(0);
  XPCheckBox7->SetCheckedSilently(true);
  CSpinEdit1->SetEnabled(false);
  CSpinEdit1->SetValue(CSpinEdit1->MinValue());
  StopPainting();
  UpdateAniGifPreview();
  XiButton1->SetFocus();
}
