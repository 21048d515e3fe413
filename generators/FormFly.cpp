// The text-along-a-path dialog: its controls, the path editor and the
// preview. The frames, the GIF and Add are in FormFlyAdd.cpp.
#include "generators/FormFly.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "app/PrivateMessages.h"
#include "generators/FlyText.h"
#include "platform/Canvas.h"
#include "platform/Edition.h"
#include "platform/SysUtils.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Lets the user lay a path for a text over a frame and watch the text travel along it. FPreview is
// the one drawing surface: each change repaints background and text into it, and the paint box
// only copies it. The path is the start boxes, the markers in the order they were placed and the
// finish boxes; BuildPath collects them into FWaypoints when a run begins. A timer then asks for
// one scene per tick until Stop, with the settings locked meanwhile. Positions are kept in canvas
// coordinates, while controls in the scroll box are placed relative to the visible corner.
constexpr int kMarkerSize = 8;
constexpr int kFinishWidth = 10;
constexpr int kFinishHeight = 11;

// Makes a number box with its limits. For the four position boxes the 10000 passed by
// CreateSettings is only a first limit; the constructor replaces it with the frame size.
TCSpinEdit* NumberBox(QWidget* parent, const char* name, int left, int top, int minValue, int maxValue)
{
  auto* box = MakeControl<TCSpinEdit>(parent, name, left, top, 80, 22);
  box->SetMinValue(minValue);
  box->SetMaxValue(maxValue);
  return box;
}

TToolButton* PathButton(TToolBar* bar, const char* name, const char* hintKey, const QString& glyph,
                        TToolButtonStyle style = tbsButton)
{
  auto* button = new TToolButton(bar);
  button->SetName(QString::fromLatin1(name));
  button->SetStyle(style);
  button->SetCaption(glyph);
  button->SetHint(Txt(hintKey));
  button->SetShowHint(true);
  return button;
}

// The waypoint marker: a red dot with a dark rim on white, which is transparent.
void AddMarkerPicture(TImageList& list)
{
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(kMarkerSize, kMarkerSize);
  TCanvas* canvas = picture.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect(0, 0, kMarkerSize, kMarkerSize));
  canvas->Pen()->SetColor(clMaroon);
  canvas->Brush()->SetColor(clRed);
  canvas->Ellipse(0, 0, kMarkerSize, kMarkerSize);
  // White is the mask colour, so only the dot and its rim show. This is the list's first picture,
  // which PaintBox1MouseUp fetches with index 0.
  list.AddMasked(&picture, clWhite);
}

// The finish marker: a small flag on a pole, on a transparent white ground.
void DrawFinishPicture(TImage& image)
{
  TBitmap* picture = image.PictureBitmap();
  picture->SetPixelFormat(pf24bit);
  picture->SetSize(kFinishWidth, kFinishHeight);
  TCanvas* canvas = picture->Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect(0, 0, kFinishWidth, kFinishHeight));
  canvas->Brush()->SetColor(clBlack);
  canvas->FillRect(TRect(0, 0, 1, kFinishHeight));
  // The flag fills rows 0 to 5 right of the pole and alternates by the parity of x + y: pixel 1, 0
  // is black and 2, 0 is lime.
  for (int y = 0; y < 6; ++y)
    for (int x = 1; x < kFinishWidth; ++x)
      canvas->SetPixel(x, y, ((x + y) & 1) ? clBlack : clLime);
  picture->SetTransparentColor(clWhite);
  image.SetTransparent(true);
}

} // namespace

// The number differs by edition, so posting in WaypointClick and testing in Dispatch both go
// through this function; a fixed number in one of them would leave deletions unhandled in one
// edition.
UINT DeleteWaypointMessage() { return IsEnglishEdition() ? WM_APP + 1200 : WM_DELETEWAYPOINT; }

TFormFly::TFormFly(QWidget* owner) : TForm(owner)
{
  TAVIForm& main = *AVIForm;
  CreateControls();

  // Digits only is the spin edits' own rule.
  ScrollBox1->SetDoubleBuffered(true);
  // The scroll ranges follow the project's frame size, because the canvas shows the full frame
  // area and not just the selected picture.
  ScrollBox1->HorzScrollBar()->SetRange(main.FFrameWidth);
  ScrollBox1->VertScrollBar()->SetRange(main.FFrameHeight);
  ScrollBox1->HorzScrollBar()->SetPosition(0);
  ScrollBox1->VertScrollBar()->SetPosition(0);
  FTextBackColor = clWhite;
  FSurroundColor = ScrollBox1->Color();

  // Marks the values below as set by the program, so that change handlers guarded by this flag
  // neither redraw nor move the finish marker.
  FQuiet = true;
  CSpinEditTime->SetValue(main.FOutputType == 1 ? main.FGifDelay : main.FAviFrameTime);
  XPEdit1->SetText(main.FFlyText);
  // With no frame selected the dialog works behind the last one, as the command does.
  FCurrentFrame = main.FSelection.empty() ? main.FrameCount() - 1 : main.FSelection.front();
  // The project must hold at least one frame here: with none, the index above would be -1.
  FSourceRect = main.FFrameRects[FCurrentFrame];
  ComboBox1->SetItemIndex(fmWholeText);
  const MYRECT& r = FSourceRect;
  CSpinEditLeft->SetMaxValue(main.FFrameWidth);
  CSpinEditLeft->SetValue(r.Left);
  CSpinEditTop->SetMaxValue(main.FFrameHeight);
  CSpinEditTop->SetValue(r.Top);
  // The finish marker starts centred over the frame, its foot on the frame's bottom edge.
  CSpinEditRight->SetMaxValue(main.FFrameWidth);
  // For a frame at left 0 with width 200 the marker of width 10 starts at 95. The absolute value
  // keeps the offset from going negative when the frame is narrower than the marker.
  CSpinEditRight->SetValue(r.Left + std::abs(r.Width - Image1->Width()) / 2);
  CSpinEditBottom->SetMaxValue(main.FFrameHeight);
  // A frame at top 0 with height 150 puts the marker, 11 high, at 139, so that it ends at 150.
  CSpinEditBottom->SetValue(r.Top + std::abs(r.Height - Image1->Height()));
  FQuiet = false;

  PlaceOnCanvas(Image1, CSpinEditRight->Value(), CSpinEditBottom->Value());
  ToolButStopFly->SetEnabled(false);
  ToolButRunFly->SetEnabled(true);

  // The preview has to exist before the handlers are connected, because PaintBox1Paint draws it
  // without testing for null.
  FPreview = std::make_unique<TBitmap>();
  FPreview->SetPixelFormat(pf24bit);
  FPreview->SetSize(main.FFrameWidth, main.FFrameHeight);
  TCanvas* canvas = FPreview->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(FSurroundColor);
  canvas->FillRect(TRect(0, 0, main.FFrameWidth, main.FFrameHeight));
  canvas->Draw(r.Left, r.Top, main.FFrameBitmaps[FCurrentFrame].get());
  canvas->TextOut(r.Left, r.Top, XPEdit1->Text());

  PaintBox1->SetBounds(0, 0, main.FFrameWidth, main.FFrameHeight);
  ConnectHandlers();
  PaintBox1->Repaint();
  SetActiveControl(XiButton1);
}

TFormFly::~TFormFly()
{
  // No tick may arrive while the form is being taken apart, since the tick handler draws into the
  // preview and repaints the paint box.
  if (Timer1)
    Timer1->SetEnabled(false);
}

void TFormFly::CreateControls()
{
  setObjectName(QStringLiteral("FormFly"));
  SetCaption(Txt("FlyCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(760);
  SetClientHeight(520);
  CreateSettings();
  CreatePathBar();
  CreateCanvas();

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 8, 484, 96, 28);
  XiButton1->SetCaption(Txt("FlyAdd"));
  XiButton1->SetColorScheme(csNeoDesert);
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 112, 484, 96, 28);
  XiButton2->SetCaption(Txt("FlyCancel"));
  XiButton2->SetColorScheme(csNeoSky);
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);

  Timer1 = new TTimer(this);
  // The timer stays off until Run; its enabled state is also what the mouse handlers test to learn
  // whether a preview is running.
  Timer1->SetEnabled(false);
}

void TFormFly::CreateSettings()
{
  // The two editions use different classes and names for the text box and the check boxes, but
  // they go into the same fields, so the rest of the dialog needs no distinction.
  const bool english = IsEnglishEdition();
  Panel2 = MakeControl<TPanel>(this, "Panel2", 0, 0, 216, 478);
  Panel2->SetBevelOuter(bvNone);
  Panel2->SetCaption(QString());

  GroupText = MakeGroup(Panel2, "FlyGroupText", 8, 4, 200, 112);
  if (english)
    XPEdit1 = MakeControl<TEdit>(GroupText, "Edit1", 8, 22, 148, 22);
  else
    XPEdit1 = MakeControl<TXPEdit>(GroupText, "XPEdit1", 8, 22, 148, 22);
  XiButton5 = MakeControl<TXiButton>(GroupText, "XiButton5", 164, 21, 28, 24);
  ShowFontGlyph(XiButton5);
  XiButton5->SetHint(Txt("FlyFontHint"));
  XiButton5->SetShowHint(true);
  if (english)
    XPCheckBox2 = MakeChoice<TCheckBox>(GroupText, "CheckBox2", Txt("FlyTransparent"), 8, 52, 148);
  else
    XPCheckBox2 = MakeChoice<TXPCheckBox>(GroupText, "XPCheckBox2", Txt("FlyTransparent"), 8, 52, 148);
  XiButton6 = MakeControl<TXiButton>(GroupText, "XiButton6", 164, 50, 28, 24);
  ShowColorGlyph(XiButton6);
  XiButton6->SetHint(Txt("FlyColorHint"));
  XiButton6->SetShowHint(true);
  if (english)
    XPCheckBox1 = MakeChoice<TCheckBox>(GroupText, "CheckBox1", Txt("FlyPicture"), 8, 80, 148);
  else
    XPCheckBox1 = MakeChoice<TXPCheckBox>(GroupText, "XPCheckBox1", Txt("FlyPicture"), 8, 80, 148);
  // The picture starts shown, so the first click on this box turns it off; XPCheckBox1Click relies
  // on that order.
  XPCheckBox1->SetCheckedSilently(true);

  ComboBox1 = MakeControl<TComboBox>(Panel2, "ComboBox1", 8, 124, 200, 24);
  ComboBox1->SetStyle(csDropDownList);
  for (const char* key : {"FlyModeWhole", "FlyModeLast", "FlyModeFirst"})
    ComboBox1->Items()->Add(Txt(key));
  ComboBox1->SetItemIndex(0);

  GroupStart = MakeGroup(Panel2, "FlyGroupStart", 8, 156, 200, 84);
  CSpinEditLeft = NumberBox(GroupStart, "CSpinEditLeft", 12, 22, 0, 10000);
  CSpinEditTop = NumberBox(GroupStart, "CSpinEditTop", 12, 50, 0, 10000);
  GroupFinish = MakeGroup(Panel2, "FlyGroupFinish", 8, 244, 200, 84);
  CSpinEditRight = NumberBox(GroupFinish, "CSpinEditRight", 12, 22, 0, 10000);
  CSpinEditBottom = NumberBox(GroupFinish, "CSpinEditBottom", 12, 50, 0, 10000);
  GroupTime = MakeGroup(Panel2, "FlyGroupTime", 8, 332, 200, 56);
  CSpinEditTime = NumberBox(GroupTime, "CSpinEditTime", 12, 22, 50, 32000);
  // The arrows move in steps of 50 from the minimum of 50 up to 32000; the value becomes the
  // timer's interval as it stands.
  CSpinEditTime->SetIncrement(50);
}

void TFormFly::CreatePathBar()
{
  ImageList1 = new TImageList(this, kMarkerSize, kMarkerSize);
  AddMarkerPicture(*ImageList1);

  ToolBarPath = MakeControl<TToolBar>(this, "ToolBarPath", 224, 4, 200, 26);
  ToolButAddPoint = PathButton(ToolBarPath, "ToolButAddPoint", "FlyAddPoints", QStringLiteral("+"), tbsCheck);
  ToolButDelPoint = PathButton(ToolBarPath, "ToolButDelPoint", "FlyDelPoints", QStringLiteral("\u2212"), tbsCheck);
  for (TToolButton* button : {ToolButAddPoint, ToolButDelPoint}) {
    // Adding and deleting are one group, so pressing one releases the other; with all allowed up,
    // both can be off, and clicks on the canvas then add nothing.
    button->SetGrouped(true);
    button->SetAllowAllUp(true);
  }
  ToolButClearPoints = PathButton(ToolBarPath, "ToolButClearPoints", "FlyClearPoints", QStringLiteral("\u2715"));
  ToolButHide = PathButton(ToolBarPath, "ToolButHide", "FlyHidePoints", QStringLiteral("\u25CC"), tbsCheck);
  ToolButRunFly = PathButton(ToolBarPath, "ToolButRunFly", "FlyRun", QStringLiteral("\u25B6"));
  ToolButStopFly = PathButton(ToolBarPath, "ToolButStopFly", "FlyStop", QStringLiteral("\u25A0"));
  ToolButStopFly->SetEnabled(false);
}

void TFormFly::CreateCanvas()
{
  ScrollBox1 = MakeControl<TScrollBox>(this, "ScrollBox1", 224, 34, 528, 444);
  PaintBox1 = MakeControl<TPaintBox>(ScrollBox1, "PaintBox1", 0, 0, 0, 0);
  PaintBox1->SetCursor(crCross);
  // Made after the canvas, so it lies above it.
  Image1 = MakeControl<TImage>(ScrollBox1, "Image1", 0, 0, kFinishWidth, kFinishHeight);
  Image1->SetHint(Txt("FlyFinishHint"));
  Image1->SetShowHint(true);
  DrawFinishPicture(*Image1);
}

void TFormFly::ConnectHandlers()
{
  PaintBox1->OnPaint = [this](TObject* Sender) { PaintBox1Paint(Sender); };
  PaintBox1->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PaintBox1MouseUp(Sender, Button, Shift, X, Y);
  };
  XPEdit1->OnChange = [this](TObject* Sender) { XPEdit1Change(Sender); };
  CSpinEditLeft->OnChange = [this](TObject* Sender) { CSpinEditLeftChange(Sender); };
  // Left and top share a handler, since either one means drawing the text again at the start
  // point; right and bottom share one that only moves the finish marker.
  CSpinEditTop->OnChange = [this](TObject* Sender) { CSpinEditLeftChange(Sender); };
  CSpinEditRight->OnChange = [this](TObject* Sender) { CSpinEditBottomChange(Sender); };
  CSpinEditBottom->OnChange = [this](TObject* Sender) { CSpinEditBottomChange(Sender); };
  for (TCSpinEdit* box : {CSpinEditLeft, CSpinEditTop, CSpinEditRight, CSpinEditBottom, CSpinEditTime})
    box->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEditTimeKeyPress(Sender, Key); };
  XPCheckBox2->OnClick = [this](TObject* Sender) { XPCheckBox2Click(Sender); };
  XPCheckBox1->OnClick = [this](TObject* Sender) { XPCheckBox1Click(Sender); };
  XiButton6->OnClick = [this](TObject* Sender) { XiButton6Click(Sender); };
  XiButton5->OnClick = [this](TObject* Sender) { XiButton5Click(Sender); };
  Image1->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Image1MouseDown(Sender, Button, Shift, X, Y);
  };
  Image1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    Image1MouseMove(Sender, Shift, X, Y);
  };
  Image1->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Image1MouseUp(Sender, Button, Shift, X, Y);
  };
  ToolButClearPoints->OnClick = [this](TObject* Sender) { ToolButClearPointsClick(Sender); };
  ToolButHide->OnClick = [this](TObject* Sender) { ToolButHideClick(Sender); };
  ToolButRunFly->OnClick = [this](TObject* Sender) { ToolButRunFlyClick(Sender); };
  ToolButStopFly->OnClick = [this](TObject* Sender) { ToolButStopFlyClick(Sender); };
  Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  // Closing goes through this query, where the timer is stopped and the markers are freed.
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

void TFormFly::Dispatch(TMessage& Message)
{
  if (Message.Msg == DeleteWaypointMessage())
    WMDeleteWaypoint(Message);
  else
    TForm::Dispatch(Message);
}

// A combo box without a selection reports -1, which counts as mode 0 here.
int TFormFly::Mode() const { return std::max(ComboBox1->ItemIndex(), 0); }

// Sets a box without the reaction that typing would cause. The flag is cleared at the end whatever
// it was before, so a call inside another quiet stretch would end that stretch early.
void TFormFly::SetSpinQuietly(TCSpinEdit* box, int value)
{
  FQuiet = true;
  box->SetValue(value);
  FQuiet = false;
}

// ---- canvas coordinates ---------------------------------------------------------

void TFormFly::PlaceOnCanvas(TControl* control, int x, int y)
{
  // With the view scrolled by 120, canvas position 500 becomes 380 in the scroll box. The control
  // keeps its size.
  control->SetBounds(x - ScrollBox1->HorzScrollBar()->Position(), y - ScrollBox1->VertScrollBar()->Position(),
                     control->Width(), control->Height());
}

// The reverse of PlaceOnCanvas: a control at 380 in a view scrolled by 120 lies at canvas position
// 500. Paths are stored in this form, so scrolling doesn't change them.
TPoint TFormFly::CanvasPoint(const TControl* control) const
{
  return {control->Left() + ScrollBox1->HorzScrollBar()->Position(),
          control->Top() + ScrollBox1->VertScrollBar()->Position()};
}

// ---- painting ----------------------------------------------------------------------

void TFormFly::PaintBox1Paint(TObject*) { PaintBox1->Canvas()->Draw(0, 0, FPreview.get()); }

// Wipes the whole preview and leaves the brush ready for the text that follows: clear when the
// text is to be transparent, otherwise solid in the text's background colour. Callers must draw
// their text right after it, before anything else changes the brush.
void TFormFly::PaintBackground()
{
  TCanvas* canvas = FPreview->Canvas();
  TBrush* brush = canvas->Brush();
  brush->SetStyle(bsSolid);
  brush->SetColor(FSurroundColor);
  canvas->FillRect(TRect(0, 0, FPreview->Width(), FPreview->Height()));
  brush->SetColor(FTextBackColor);
  brush->SetStyle(XPCheckBox2->Checked() ? bsClear : bsSolid);
  const MYRECT& r = FSourceRect;
  if (!XPCheckBox1->Checked()) {
    // Without the picture the frame area gets the text's own background colour, so the text has no
    // visible box around it.
    brush->SetStyle(bsSolid);
    canvas->FillRect(TRect(r.Left, r.Top, r.Left + r.Width, r.Top + r.Height));
    return;
  }
  canvas->Draw(r.Left, r.Top, AVIForm->FFrameBitmaps[FCurrentFrame].get());
}

void TFormFly::DrawScene(const std::vector<TFlyText>& scene)
{
  TCanvas* canvas = FPreview->Canvas();
  const int last = static_cast<int>(FWaypoints.size()) - 1;
  for (const TFlyText& text : scene) {
    // A scene may name a waypoint the path doesn't have; such a text is left out. With four points
    // only 0 to 3 are drawn.
    if (text.Waypoint < 0 || text.Waypoint > last)
      continue;
    const TPoint& p = FWaypoints[static_cast<size_t>(text.Waypoint)];
    canvas->TextOut(p.x, p.y, text.Text);
  }
}

void TFormFly::PaintWholeText(int step)
{
  PaintBackground();
  DrawScene(WholeTextScene(XPEdit1->Text(), step));
}

// Differs from PaintWholeText in handing over the number of waypoints, because the letters still
// waiting, the moving one and those that have landed can stand at different points of the path.
void TFormFly::PaintLetterStep(int step, const QString& rest, const QString& landed, const QString& letter)
{
  PaintBackground();
  DrawScene(LetterStepScene(step, rest, landed, letter, static_cast<int>(FWaypoints.size())));
}

// Shows the resting state, the text at the start point over a fresh background. The old text has
// to be wiped with the background, or a moved or shortened text would leave traces.
void TFormFly::RedrawStart()
{
  PaintBackground();
  FPreview->Canvas()->TextOut(CSpinEditLeft->Value(), CSpinEditTop->Value(), XPEdit1->Text());
  PaintBox1->Repaint();
}

void TFormFly::XPEdit1Change(TObject*)
{
  if (!FQuiet)
    RedrawStart();
}

void TFormFly::CSpinEditLeftChange(TObject*)
{
  if (!FQuiet)
    RedrawStart();
}

void TFormFly::XPCheckBox2Click(TObject*)
{
  RedrawStart();
  XiButton1->SetFocus();
}

void TFormFly::XiButton6Click(TObject*)
{
  TColorDialog& dialog = *AVIForm->ColorDialog1;
  dialog.SetColor(FTextBackColor);
  if (dialog.Execute()) {
    FTextBackColor = dialog.Color();
    RedrawStart();
  }
  XiButton1->SetFocus();
}

void TFormFly::XiButton5Click(TObject*)
{
  TFontDialog& dialog = *AVIForm->FontDialog1;
  // The chosen font lives only in the preview's canvas, not in a field of its own. A new preview
  // bitmap would therefore lose it unless the font were carried over.
  dialog.SetFont(FPreview->Canvas()->Font());
  if (dialog.Execute()) {
    FPreview->Canvas()->SetFont(dialog.Font());
    RedrawStart();
  }
  XiButton1->SetFocus();
}

void TFormFly::XPCheckBox1Click(TObject*)
{
  TCanvas* canvas = FPreview->Canvas();
  TBrush* brush = canvas->Brush();
  brush->SetStyle(bsSolid);
  brush->SetColor(FSurroundColor);
  canvas->FillRect(TRect(0, 0, FPreview->Width(), FPreview->Height()));
  brush->SetColor(FTextBackColor);
  const MYRECT& r = FSourceRect;
  if (XPCheckBox1->Checked()) {
    XPCheckBox2->SetEnabled(true);
    canvas->Draw(r.Left, r.Top, AVIForm->FFrameBitmaps[FCurrentFrame].get());
  } else {
    // Without the picture the box and the frame share one colour: nothing to see through.
    XPCheckBox2->SetCheckedSilently(false);
    XPCheckBox2->SetEnabled(false);
    canvas->FillRect(TRect(r.Left, r.Top, r.Left + r.Width, r.Top + r.Height));
  }
  // The text box is solid in both cases: switching the picture off cleared the transparent choice,
  // so it is still unticked when the picture comes back.
  brush->SetStyle(bsSolid);
  canvas->TextOut(CSpinEditLeft->Value(), CSpinEditTop->Value(), XPEdit1->Text());
  PaintBox1->Repaint();
  XiButton1->SetFocus();
}

void TFormFly::CSpinEditBottomChange(TObject*)
{
  // Only the marker moves; the preview shows no finish point and needs no redraw.
  if (!FQuiet)
    PlaceOnCanvas(Image1, CSpinEditRight->Value(), CSpinEditBottom->Value());
}

void TFormFly::CSpinEditTimeKeyPress(TObject*, char16_t& Key) { FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2); }

// ---- the finish marker ---------------------------------------------------------------

void TFormFly::Image1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
  // The path is fixed while a preview runs, so the marker can't be taken then.
  if (Button != mbLeft || Timer1->Enabled())
    return;
  Screen->SetCursor(crDrag);
  FFinishGrabX = X;
  FFinishGrabY = Y;
  FDragFinish = true;
}

void TFormFly::Image1MouseMove(TObject*, TShiftState, int X, int Y)
{
  if (!FDragFinish)
    return;
  const TAVIForm& main = *AVIForm;
  const TPoint at = CanvasPoint(Image1);
  // X counts from the marker's corner, so the new place is the marker's canvas position plus the
  // distance from the grab point: at 100, grabbed at 3 with the mouse now at 9, it becomes 106.
  int left = X + at.x - FFinishGrabX;
  int top = Y + at.y - FFinishGrabY;
  if (left < 0)
    left = 0;
  // The marker stays wholly inside the frame: at a frame width of 320 and a marker width of 10,
  // the largest left is 310.
  if (left + Image1->Width() >= main.FFrameWidth)
    left = main.FFrameWidth - Image1->Width();
  if (top < 0)
    top = 0;
  if (top + Image1->Height() >= main.FFrameHeight)
    top = main.FFrameHeight - Image1->Height();
  // The boxes must be updated with every step, because BuildPath takes the finish from them and
  // not from the marker. It is done quietly, or the first box would already move the marker while
  // the second still held the old value.
  SetSpinQuietly(CSpinEditRight, left);
  SetSpinQuietly(CSpinEditBottom, top);
  PlaceOnCanvas(Image1, CSpinEditRight->Value(), CSpinEditBottom->Value());
  Image1->Repaint();
}

void TFormFly::Image1MouseUp(TObject*, TMouseButton Button, TShiftState, int, int)
{
  if (Button != mbLeft || !FDragFinish)
    return;
  Screen->SetCursor(crDefault);
  FDragFinish = false;
  XiButton1->SetFocus();
}

// ---- waypoint markers ----------------------------------------------------------------

void TFormFly::PaintBox1MouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
  // Any mouse button places a marker, but only while the add button is pressed.
  if (!ToolButAddPoint->Down())
    return;
  auto* marker = new TImage(ScrollBox1);
  marker->SetBounds(0, 0, kMarkerSize, kMarkerSize);
  // The paint box lies at the canvas's corner: its points are canvas points.
  PlaceOnCanvas(marker, X - kMarkerSize / 2, Y - kMarkerSize / 2);
  marker->SetCenter(true);
  marker->SetCursor(crCross);
  // The tag is the marker's index in FMarkers and the hint its number for the user, one higher:
  // the first marker has tag 0 and hint 1. Deleting finds the marker by this tag.
  marker->SetTag(FMarkerCount);
  marker->SetShowHint(true);
  marker->SetHint(QString::number(FMarkerCount + 1));
  ++FMarkerCount;
  ImageList1->GetBitmap(0, marker->PictureBitmap());
  marker->SetTransparent(true);
  // A marker placed while markers are hidden starts hidden too, yet it counts in the path.
  marker->SetVisible(!ToolButHide->Down());
  marker->OnClick = [this](TObject* Sender) { WaypointClick(Sender); };
  marker->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    WaypointMouseDown(Sender, Button, Shift, X, Y);
  };
  marker->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    WaypointMouseMove(Sender, Shift, X, Y);
  };
  marker->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    WaypointMouseUp(Sender, Button, Shift, X, Y);
  };
  // The order in this list is the order of the path between start and finish.
  FMarkers.push_back(marker);
}

void TFormFly::WaypointClick(TObject* Sender)
{
  if (!ToolButDelPoint->Down() || Timer1->Enabled())
    return;
  // Deleted later, once the marker's own click is over.
  if (auto* marker = dynamic_cast<TImage*>(Sender))
    PostMessage(Handle(), DeleteWaypointMessage(), static_cast<WPARAM>(marker->Tag()), 0);
}

void TFormFly::WMDeleteWaypoint(TMessage& Message)
{
  // A message posted before the markers were cleared names none.
  const WPARAM n = Message.WParam;
  // WParam is unsigned, so this one comparison also stops a negative tag, which would arrive as a
  // huge number.
  if (n >= FMarkers.size())
    return;
  TImage* marker = FMarkers[n];
  // A marker that is still being dragged has to be let go first, or the next mouse move would use
  // the deleted control.
  if (FDraggedMarker == marker) {
    FDraggedMarker = nullptr;
    FDragMarker = false;
  }
  FMarkers.erase(FMarkers.begin() + static_cast<std::ptrdiff_t>(n));
  delete marker; // a child of ScrollBox1
  --FMarkerCount;
  // The tags must again equal the positions in the list. After removing index 1 of four, the old 2
  // and 3 become 1 and 2, with hints 2 and 3; otherwise a later click would delete the wrong
  // marker.
  for (size_t i = 0; i < FMarkers.size(); ++i) {
    FMarkers[i]->SetTag(static_cast<intptr_t>(i));
    FMarkers[i]->SetHint(QString::number(i + 1));
  }
}

void TFormFly::WaypointMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y)
{
  // While the delete button is pressed, a click is meant to remove the marker, so no drag begins.
  if (Button != mbLeft || Timer1->Enabled() || ToolButDelPoint->Down())
    return;
  auto* marker = dynamic_cast<TImage*>(Sender);
  if (!marker)
    return;
  FDraggedMarker = marker;
  FMarkerGrabX = X;
  FMarkerGrabY = Y;
  Screen->SetCursor(crDrag);
  FDragMarker = true;
}

void TFormFly::WaypointMouseMove(TObject*, TShiftState, int X, int Y)
{
  if (!FDragMarker || !FDraggedMarker)
    return;
  // Only the difference from the grab point is added, so the scroll position plays no part. Unlike
  // the finish marker, a waypoint isn't held inside the frame, and its path can lead past the
  // edge.
  FDraggedMarker->SetLeft(FDraggedMarker->Left() + X - FMarkerGrabX);
  FDraggedMarker->SetTop(FDraggedMarker->Top() + Y - FMarkerGrabY);
}

void TFormFly::WaypointMouseUp(TObject*, TMouseButton Button, TShiftState, int, int)
{
  if (Button != mbLeft || !FDragMarker)
    return;
  Screen->SetCursor(crDefault);
  FDragMarker = false;
  FDraggedMarker = nullptr;
  XiButton1->SetFocus();
}

// Removes every waypoint and resets the drag state and the counter with them, so the next marker
// is number 1 again. Both the clear button and closing the dialog use it.
void TFormFly::FreeMarkers()
{
  FDragMarker = false;
  FDraggedMarker = nullptr;
  while (!FMarkers.empty()) {
    TImage* marker = FMarkers.back();
    FMarkers.pop_back();
    delete marker; // a child of ScrollBox1
  }
  FMarkerCount = 0;
}

void TFormFly::ToolButClearPointsClick(TObject*) { FreeMarkers(); }

void TFormFly::ToolButHideClick(TObject*)
{
  // Hiding changes visibility alone; BuildPath still takes the hidden markers and the finish.
  const bool visible = !ToolButHide->Down();
  for (TImage* marker : FMarkers)
    marker->SetVisible(visible);
  Image1->SetVisible(visible);
}

// Takes the path as it is at this moment: three markers give five points, with the start as 0 and
// the finish as 4. Without markers there are still two, the least the timer accepts. Later changes
// need another call.
void TFormFly::BuildPath()
{
  FWaypoints.clear();
  FWaypoints.push_back({CSpinEditLeft->Value(), CSpinEditTop->Value()});
  for (const TImage* marker : FMarkers)
    FWaypoints.push_back(CanvasPoint(marker));
  FWaypoints.push_back({CSpinEditRight->Value(), CSpinEditBottom->Value()});
}

// ---- preview -----------------------------------------------------------------------

void TFormFly::EnablePathTools(bool enabled)
{
  for (TToolButton* button : {ToolButAddPoint, ToolButDelPoint, ToolButClearPoints, ToolButRunFly})
    button->SetEnabled(enabled);
  ToolButStopFly->SetEnabled(!enabled);
  Panel2->SetEnabled(enabled);
}

void TFormFly::ToolButRunFlyClick(TObject*)
{
  // A text of blanks alone would show nothing moving, so no run begins.
  if (Trim(XPEdit1->Text()).isEmpty())
    return;
  // Path, interval and letter state are set up only when no preview is running; otherwise the
  // block is skipped and the run just starts over from its first step.
  if (!Timer1->Enabled()) {
    FRemainingText = XPEdit1->Text();
    FLandedText.clear();
    EnablePathTools(false);
    Timer1->SetInterval(static_cast<unsigned>(CSpinEditTime->Value()));
    BuildPath();
  }
  PaintWholeText(0);
  PaintBox1->Repaint();
  // Step 0, the whole text at the start, has just been painted here, so the first tick continues
  // with step 1.
  FStep = 1;
  Timer1->SetEnabled(true);
}

void TFormFly::ToolButStopFlyClick(TObject*)
{
  // The timer stops before the path is cleared, and the text returns to its start place only after
  // that.
  Timer1->SetEnabled(false);
  FRemainingText = XPEdit1->Text();
  FLandedText.clear();
  FStep = 0;
  EnablePathTools(true);
  FWaypoints.clear();
  RedrawStart();
  XiButton1->SetFocus();
}

void TFormFly::Timer1Timer(TObject*)
{
  const int count = static_cast<int>(FWaypoints.size());
  // A path needs a start and a finish; a tick that finds the path cleared draws nothing.
  if (count < 2)
    return;
  // The handler doesn't count steps itself. It hands the step and both letter texts to
  // FlyPreviewTick and paints the scene it gets back.
  const TFlyScene scene = FlyPreviewTick(Mode(), XPEdit1->Text(), count, FStep, FRemainingText, FLandedText);
  PaintBackground();
  DrawScene(scene);
  PaintBox1->Repaint();
}

void TFormFly::FormCloseQuery(TObject*, bool& CanClose)
{
  // Runs for Add and Cancel alike. The timer stops first, then the markers go, and closing is
  // never refused here.
  Timer1->SetEnabled(false);
  FreeMarkers();
  CanClose = true;
}
