// The fade dialog: its controls, the common area and the preview. The
// frames, the GIF and Add are in FormAlphaAdd.cpp.
#include "generators/FormAlpha.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "app/PrivateMessages.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

namespace {

// A 32-bit bitmap of the size.
std::unique_ptr<TBitmap> NewBitmap32(int width, int height)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(width, height);
  return bitmap;
}

void SetBoundsOf(TControl* control, const MYRECT& r) { control->SetBounds(r.Left, r.Top, r.Width, r.Height); }

} // namespace

UINT AlphaPreviewMessage() { return IsEnglishEdition() ? WM_APP + 1300 : WM_PREPAREALPHAPREVIEW; }

// Takes its starting values from the main form: the first selected frame, its rectangle and
// picture, and the settings of the last fade. FArea and FBackBitmap, worked out here, serve both
// the preview and the rendering later.
TFormAlpha::TFormAlpha(QWidget* owner) : TForm(owner)
{
  TAVIForm& main = *AVIForm;
  CreateControls();
  // The margin grows with the screen's resolution: 2 pixels at 96 dpi, 3 at 144.
  FMargin = PixelsPerInch() * 2 / 96;
  const int g = FMargin;
  // The two paint boxes overlap and the upper one is repainted on each tick; double buffering
  // keeps that from flickering.
  Panel8->SetDoubleBuffered(true);
  FNoCommonArea = false;
  // A margin is added on both sides, so that the lowered bevel has room around an area the size of
  // the frame.
  Panel5->SetBounds(0, 0, main.FFrameWidth + 2 * g, main.FFrameHeight + 2 * g);
  ScrollBox1->HorzScrollBar()->SetRange(main.FFrameWidth);
  ScrollBox1->VertScrollBar()->SetRange(main.FFrameHeight);

  Panel3->SetColor(main.FAlphaBackColor);
  FCurrentFrame = main.FSelection.front();
  // The background colour matters only under the first frame. Later frames fade over the previous
  // one, and a colour chosen there would have FillBack paint over its picture.
  XiButton3->SetEnabled(FCurrentFrame == 0);
  const MYRECT& c = main.FFrameRects[FCurrentFrame];
  if (FCurrentFrame > 0) {
    const MYRECT& p = main.FFrameRects[FCurrentFrame - 1];
    FArea = FadeAreaOf(&p, c);
    FNoCommonArea = !FArea.Common;
    // Both boxes are placed in the frame's own coordinates: PaintAlpha covers just the area that
    // fades, PaintBack the whole previous frame beneath it.
    SetBoundsOf(PaintAlpha, FArea.Area);
    SetBoundsOf(PaintBack, p);
    FBackBitmap = NewBitmap32(PaintBack->Width(), PaintBack->Height());
    // The pixels are copied, so the transparency set below touches this copy and not the main
    // form's frame.
    BitBlt(FBackBitmap->Canvas(), 0, 0, FBackBitmap->Width(), FBackBitmap->Height(),
           main.FFrameBitmaps[FCurrentFrame - 1]->Canvas(), 0, 0, SRCCOPY);
    // The options come from the previous frame too, since it is that frame's picture that is
    // shown.
    const GIFOPTIONS& options = main.FGifOptions[FCurrentFrame - 1];
    FBackBitmap->SetTransparent(options.GIFTransparent);
    FBackBitmap->SetTransparentColor(options.TransparentColor);
  } else {
    // Null stands for "no previous frame": the fade then covers the whole current frame, and both
    // boxes get the same rectangle.
    FArea = FadeAreaOf(nullptr, c);
    SetBoundsOf(PaintAlpha, c);
    SetBoundsOf(PaintBack, c);
    FBackBitmap = NewBitmap32(PaintBack->Width(), PaintBack->Height());
    FillBack(main.FAlphaBackColor);
  }
  // Posted rather than called, because PrepareAlphaPreview opens a message box and the constructor
  // has to finish first.
  if (FNoCommonArea)
    PostMessage(this, AlphaPreviewMessage(), 0, 0);

  CSpinEditTime->SetValue(main.FOutputType == 1 ? main.FGifDelay : main.FAviFrameTime);
  const bool usable = !FNoCommonArea;
  // Only one of the two exists, depending on the edition. The casts give both branches one type.
  TControl* effect = RadioGroup1 ? static_cast<TControl*>(RadioGroup1) : static_cast<TControl*>(GroupEffect);
  // Without a common area there is nothing to blend, so Run and Add are both off and
  // BuildAlphaFrames can't be reached from the buttons. Cancel stays on.
  for (TControl* control : {effect, static_cast<TControl*>(GroupFrames), static_cast<TControl*>(GroupBack),
                            static_cast<TControl*>(XiButton1), static_cast<TControl*>(ToolButAlphaRun)})
    control->SetEnabled(usable);
  CSpinEditNumber->SetValue(main.FAlphaFrameCount);
  // Direction 0 is a fade in, anything else a fade out. XiButton1Click stores it the same way.
  if (RadioGroup1)
    RadioGroup1->SetItemIndexSilently(main.FAlphaDirection == 0 ? 0 : 1);
  else
    (main.FAlphaDirection == 0 ? XPRButton1 : XPRButton2)->SetCheckedSilently(true);
  PaintBack->Repaint();
  // Connected after the values are set, so that filling the controls runs no handler while the
  // form is still being built.
  ConnectHandlers();
  SetActiveControl(XiButton1);
}

TFormAlpha::~TFormAlpha()
{
  // The bitmaps are members and are destroyed before the base class, so no tick may come once this
  // destructor has begun.
  if (Timer1)
    Timer1->SetEnabled(false);
}

void TFormAlpha::CreateControls()
{
  const bool english = IsEnglishEdition();
  setObjectName(QStringLiteral("FormAlpha"));
  SetCaption(Txt("AlphaCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(720);
  SetClientHeight(460);
  CreateSettings();
  CreatePreview();

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 8, 424, 96, 28);
  XiButton1->SetCaption(Txt("AlphaAdd"));
  XiButton1->SetColorScheme(csNeoDesert);
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 112, 424, 96, 28);
  XiButton2->SetCaption(Txt("AlphaCancel"));
  XiButton2->SetColorScheme(csNeoSky);
  XiButton2->SetModalResult(mrCancel);
  // Only the English edition's Escape ends the dialog through this button.
  XiButton2->SetCancel(english);

  // Idle until Run gives it an interval and starts it.
  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);
}

// Builds the left column. Which effect controls exist depends on the edition, and the rest of the
// form tells the editions apart by testing RadioGroup1 for null, so the unused pointers must stay
// null.
void TFormAlpha::CreateSettings()
{
  const bool english = IsEnglishEdition();
  Panel2 = MakeControl<TPanel>(this, "Panel2", 0, 0, 216, 420);
  Panel2->SetBevelOuter(bvNone);
  Panel2->SetCaption(QString());

  if (english) {
    RadioGroup1 = MakeControl<TRadioGroup>(Panel2, "RadioGroup1", 8, 4, 200, 72);
    RadioGroup1->SetCaption(Txt("AlphaGroupEffect"));
    RadioGroup1->Items()->Add(Txt("AlphaFadeIn"));
    RadioGroup1->Items()->Add(Txt("AlphaFadeOut"));
    RadioGroup1->SetItemIndexSilently(0);
    GroupEffect = nullptr;
  } else {
    GroupEffect = MakeGroup(Panel2, "AlphaGroupEffect", 8, 4, 200, 72);
    XPRButton1 = MakeChoice<TXPRadioButton>(GroupEffect, "XPRButton1", Txt("AlphaFadeIn"), 12, 20, 176);
    XPRButton2 = MakeChoice<TXPRadioButton>(GroupEffect, "XPRButton2", Txt("AlphaFadeOut"), 12, 44, 176);
    XPRButton1->SetCheckedSilently(true);
  }

  GroupFrames = MakeGroup(Panel2, "AlphaGroupFrames", 8, 80, 200, 84);
  auto* numberLabel = MakeControl<TLabel>(GroupFrames, "Label1", 8, 23, 100, 18);
  numberLabel->SetCaption(Txt("AlphaNumber"));
  CSpinEditNumber = MakeControl<TCSpinEdit>(GroupFrames, "CSpinEditNumber", 112, 20, 80, 22);
  // A fade needs at least a first and a last frame. FrameCountAtLeastTwo enforces the same minimum
  // again before the value is used.
  CSpinEditNumber->SetMinValue(2);
  CSpinEditNumber->SetMaxValue(255);
  // Only a starting value: the constructor replaces it, and the time below, with what the main
  // form holds.
  CSpinEditNumber->SetValue(english ? 10 : 5);
  auto* timeLabel = MakeControl<TLabel>(GroupFrames, "Label2", 8, 51, 100, 18);
  timeLabel->SetCaption(Txt("AlphaTime"));
  // A caption longer than its column ("длительность (мсек)") goes on two
  // lines beside the box rather than under it.
  if (timeLabel->Width() > 100) {
    timeLabel->SetAutoSize(false);
    timeLabel->SetWordWrap(true);
    const int height = timeLabel->heightForWidth(100);
    // Centres the label on the box beside it, which starts at 48 and is 22 high, so its middle is
    // at 59. A label 36 high starts at 41.
    timeLabel->SetBounds(8, 48 + 11 - height / 2, 100, height);
  }
  CSpinEditTime = MakeControl<TCSpinEdit>(GroupFrames, "CSpinEditTime", 112, 48, 80, 22);
  CSpinEditTime->SetMinValue(10);
  CSpinEditTime->SetMaxValue(32000);
  // GIF delays are counted in hundredths of a second, so 10 ms is the smallest difference a file
  // can hold.
  CSpinEditTime->SetIncrement(10);
  CSpinEditTime->SetValue(english ? 100 : 300);

  GroupBack = MakeGroup(Panel2, "AlphaGroupBack", 8, 168, 200, 56);
  XiButton3 = MakeControl<TXiButton>(GroupBack, "XiButton3", 8, 20, 28, 24);
  XiButton3->SetCaption(QStringLiteral("..."));
  XiButton3->SetHint(Txt("AlphaColorHint"));
  XiButton3->SetShowHint(true);
  // The panel's colour is the setting itself, not just a display of it: BuildAlphaFrames paints
  // with it and XiButton1Click saves it.
  Panel3 = MakeControl<TPanel>(GroupBack, "Panel3", 44, 20, 148, 24);
  Panel3->SetBevelOuter(bvLowered);
  Panel3->SetCaption(QString());
}

// Nests the preview as scroll box, bevelled panel, client panel and two paint boxes. The sizes
// given here are placeholders; the constructor sets them from the frames.
void TFormAlpha::CreatePreview()
{
  ToolBarPreview = MakeControl<TToolBar>(this, "ToolBarPreview", 224, 4, 120, 26);
  ToolButAlphaRun = new TToolButton(ToolBarPreview);
  ToolButAlphaRun->SetName(QStringLiteral("ToolButAlphaRun"));
  ToolButAlphaRun->SetCaption(QStringLiteral("\u25B6"));
  ToolButAlphaRun->SetHint(Txt("AlphaRun"));
  ToolButAlphaRun->SetShowHint(true);
  ToolButAlphaStop = new TToolButton(ToolBarPreview);
  ToolButAlphaStop->SetName(QStringLiteral("ToolButAlphaStop"));
  ToolButAlphaStop->SetCaption(QStringLiteral("\u25A0"));
  ToolButAlphaStop->SetHint(Txt("AlphaStop"));
  ToolButAlphaStop->SetShowHint(true);
  // Run and Stop are never both enabled: each one's handler turns itself off and the other on.
  ToolButAlphaStop->SetEnabled(false);

  ScrollBox1 = MakeControl<TScrollBox>(this, "ScrollBox1", 224, 34, 488, 418);
  Panel5 = MakeControl<TPanel>(ScrollBox1, "Panel5", 0, 0, 100, 100);
  Panel5->SetBevelOuter(bvLowered);
  Panel5->SetCaption(QString());
  Panel8 = MakeControl<TPanel>(Panel5, "Panel8", 0, 0, 100, 100);
  Panel8->SetAlign(alClient);
  Panel8->SetBevelOuter(bvNone);
  Panel8->SetCaption(QString());
  PaintBack = MakeControl<TPaintBox>(Panel8, "PaintBack", 0, 0, 0, 0);
  // Made second, so it lies above the background.
  PaintAlpha = MakeControl<TPaintBox>(Panel8, "PaintAlpha", 0, 0, 0, 0);
}

void TFormAlpha::ConnectHandlers()
{
  ToolButAlphaRun->OnClick = [this](TObject* Sender) { ToolButAlphaRunClick(Sender); };
  ToolButAlphaStop->OnClick = [this](TObject* Sender) { ToolButAlphaStopClick(Sender); };
  Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };
  PaintBack->OnPaint = [this](TObject* Sender) { PaintBackPaint(Sender); };
  PaintAlpha->OnPaint = [this](TObject* Sender) { PaintAlphaPaint(Sender); };
  // Both number boxes share one key handler.
  for (TCSpinEdit* box : {CSpinEditNumber, CSpinEditTime})
    box->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEditNumberKeyPress(Sender, Key); };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  XiButton2->OnClick = [this](TObject* Sender) { XiButton2Click(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

void TFormAlpha::Dispatch(TMessage& Message)
{
  // The number depends on the edition at run time, so it is compared here rather than used as a
  // case label. All other messages must reach the base class, or the form stops working as a
  // window.
  if (Message.Msg == AlphaPreviewMessage())
    PrepareAlphaPreview();
  else
    TForm::Dispatch(Message);
}

bool TFormAlpha::FadeIn() const
{
  // Any index but 1 counts as a fade in, including none selected.
  if (RadioGroup1)
    return RadioGroup1->ItemIndex() != 1;
  return XPRButton1->Checked();
}

// Changes only the bitmap. The caller has to repaint PaintBack for the colour to show.
void TFormAlpha::FillBack(TColor colour)
{
  TCanvas* canvas = FBackBitmap->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(colour);
  canvas->FillRect(TRect(0, 0, FBackBitmap->Width(), FBackBitmap->Height()));
}

// ---- no common area --------------------------------------------------------------

void TFormAlpha::PrepareAlphaPreview()
{
  TAVIForm& main = *AVIForm;
  // The flag is set before the bitmap exists, which is harmless because PaintAlphaPaint tests
  // both.
  FPreviewReady = true;
  const MYRECT& c = main.FFrameRects[FCurrentFrame];
  // Widens the box from the fading area to the whole current frame, as this picture is shown
  // unblended.
  SetBoundsOf(PaintAlpha, c);
  FPreviewBitmap = NewBitmap32(c.Width, c.Height);
  BitBlt(FPreviewBitmap->Canvas(), 0, 0, c.Width, c.Height, main.FFrameBitmaps[FCurrentFrame]->Canvas(), 0, 0, SRCCOPY);
  // Painted before the message box opens, so the user sees the frame the message is about.
  PaintAlpha->Repaint();
  // The two frames are named by their 0-based indexes: for current frame 3 the message gets 2 and
  // 3.
  ShowMessage(Txt("AlphaNoCommonArea").arg(FCurrentFrame - 1).arg(FCurrentFrame));
}

// ---- preview -----------------------------------------------------------------------

int TFormAlpha::FrameCountAtLeastTwo()
{
  // Run and Add both take their count from here, so a low value is corrected in the box as well
  // and the user sees the number really used.
  if (CSpinEditNumber->Value() < 2)
    CSpinEditNumber->SetValue(2);
  return CSpinEditNumber->Value();
}

// Renders the whole fade up front; the timer then only shows finished frames.
void TFormAlpha::ToolButAlphaRunClick(TObject*)
{
  FTick = 0;
  BuildAlphaFrames(FrameCountAtLeastTwo());
  ToolButAlphaRun->SetEnabled(false);
  ToolButAlphaStop->SetEnabled(true);
  // The settings are locked while the preview runs, so the number, direction and colour stay those
  // the frames were built with. Timer1Timer relies on this when it wraps at the number box's
  // value.
  Panel2->SetEnabled(false);
  Timer1->SetInterval(static_cast<unsigned>(CSpinEditTime->Value()));
  Timer1->SetEnabled(true);
}

// The last picture stays visible and the frames stay in memory; the next Run builds them anew.
void TFormAlpha::ToolButAlphaStopClick(TObject*)
{
  Timer1->SetEnabled(false);
  ToolButAlphaRun->SetEnabled(true);
  ToolButAlphaStop->SetEnabled(false);
  Panel2->SetEnabled(true);
}

void TFormAlpha::Timer1Timer(TObject*)
{
  // The frames may have been freed meanwhile (Cancel): nothing to show then.
  if (FTick < 0 || FTick >= static_cast<int>(FAlphaFrames.size()))
    FTick = 0;
  if (FAlphaFrames.empty())
    return;
  FPreviewReady = true;
  const TBitmap& frame = *FAlphaFrames[static_cast<size_t>(FTick)];
  // The preview holds its own copy, so PaintAlphaPaint can still draw it after FAlphaFrames has
  // been cleared.
  FPreviewBitmap = NewBitmap32(frame.Width(), frame.Height());
  FPreviewBitmap->Assign(frame);
  PaintAlpha->Repaint();
  // With 5 frames the ticks go 0, 1, 2, 3, 4 and back to 0.
  if (++FTick >= CSpinEditNumber->Value())
    FTick = 0;
}

void TFormAlpha::PaintBackPaint(TObject*)
{
  if (FBackBitmap)
    PaintBack->Canvas()->Draw(0, 0, FBackBitmap.get());
}

void TFormAlpha::PaintAlphaPaint(TObject*)
{
  // Until the first tick or the no-common-area picture there is nothing to draw, and the
  // background shows through.
  if (FPreviewReady && FPreviewBitmap)
    BitBlt(PaintAlpha->Canvas(), 0, 0, PaintAlpha->Width(), PaintAlpha->Height(), FPreviewBitmap->Canvas(), 0, 0,
           SRCCOPY);
}

void TFormAlpha::CSpinEditNumberKeyPress(TObject*, char16_t& Key)
{
  FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2);
}

// Only tidies up: the button's modal result is what closes the dialog. The timer stops before the
// frames it shows are freed.
void TFormAlpha::XiButton2Click(TObject*)
{
  Timer1->SetEnabled(false);
  FAlphaFrames.clear();
}

void TFormAlpha::FormCloseQuery(TObject*, bool& CanClose)
{
  // Closing is never refused, whichever way it was asked for, but the preview must not go on
  // ticking behind it.
  Timer1->SetEnabled(false);
  CanClose = true;
}
