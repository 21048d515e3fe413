// The running-text dialog: its controls, the preview and the frame
// rectangle. Add and the GIF build are in FormTextAdd.cpp.
#include "generators/FormText.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "generators/RunningText.h"
#include "platform/Canvas.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <QScopeGuard>

#include <tuple>

namespace {

// Makes a number box with its label in one row, the box 80 to the right of the label's start: with
// left 8 the label begins at 8 and the box at 88. The label sits 3 lower to line up with the text
// in the box. A null labelKey gives a box without a label.
TCSpinEdit* NumberBox(QWidget* parent, const char* name, const char* labelKey, int left, int top, int minValue,
                      int maxValue)
{
  if (labelKey) {
    auto* label = MakeControl<TLabel>(parent, "", left, top + 3, 78, 18);
    label->SetCaption(Txt(labelKey));
  }
  auto* box = MakeControl<TCSpinEdit>(parent, name, left + 80, top, 80, 22);
  box->SetMinValue(minValue);
  box->SetMaxValue(maxValue);
  return box;
}

// Centres a control in its group, the quotient truncated.
void CentreIn(TControl* control, const TControl* group) { control->SetLeft((group->Width() - control->Width()) / 2); }

} // namespace

// Needs the main form and at least one selected frame, since the first one becomes the preview's
// background. The controls come first, then the preview, then the values whose limits depend on
// the preview's size, and the handlers last.
TFormText::TFormText(QWidget* owner) : TForm(owner)
{
  TAVIForm& main = *AVIForm;
  // Two pixels at 96 dpi, scaled with the screen and truncated: 120 dpi still gives 2, 144 dpi
  // gives 3.
  FMargin = PixelsPerInch() * 2 / 96;
  CreateControls();
  const int g = FMargin;
  // GroupText exists only where the text field has a group of its own; in the English edition the
  // field stands directly on the panel.
  if (GroupText)
    CentreIn(XPEdit1, GroupText);
  // In the group's width of 200, a label 120 wide lands at 40 and a box 80 wide at 60.
  for (TControl* control : {static_cast<TControl*>(Label3), static_cast<TControl*>(Label4),
                            static_cast<TControl*>(CSpinEditNumber), static_cast<TControl*>(CSpinEditDuration)})
    CentreIn(control, GroupMisc);
  if (IsEnglishEdition())
    CentreIn(XiButton5, GroupMisc);

  // The panel is the project's frame with a margin on each side: a 320 by 240 frame and a margin
  // of 2 give a panel of 324 by 244 at (4, 4).
  Panel8->SetBounds(2 * g, 2 * g, main.FFrameWidth + 2 * g, main.FFrameHeight + 2 * g);
  ScrollBox1->HorzScrollBar()->SetRange(main.FFrameWidth);
  ScrollBox1->VertScrollBar()->SetRange(main.FFrameHeight);
  ScrollBox1->HorzScrollBar()->SetPosition(0);
  ScrollBox1->VertScrollBar()->SetPosition(0);

  FCurrentFrame = main.FSelection.front();
  const MYRECT& rect = main.FFrameRects[FCurrentFrame];
  // FCurrentFrame must be set before this, because the preview copies that frame's bitmap. The
  // text is not known yet, so its height is measured again below.
  NewPreview(rect.Width, rect.Height);

  // Every dialog starts left to right, with the text and the rectangle at
  // (0, 0) and the current frame's size.
  FQuiet = true;
  FStartX = 0;
  // Each limit is set before its value, so that the value is held against the new limit and not
  // the one from CreateSettings.
  CSpinEditLeft->SetMaxValue(FPreview->Width());
  CSpinEditLeft->SetValue(0);
  FStartY = 0;
  // The vertical start is limited by the height of the whole project frame, the same height the
  // preview's layout is given, and not by that of the current frame.
  CSpinEditTop->SetMaxValue(main.FFrameHeight);
  CSpinEditTop->SetValue(0);
  FFrameWidth = FPreview->Width();
  CSpinEditWidth->SetMaxValue(FFrameWidth);
  CSpinEditWidth->SetValue(FFrameWidth);
  FFrameHeight = FPreview->Height();
  CSpinEditHeight->SetMaxValue(FFrameHeight);
  CSpinEditHeight->SetValue(FFrameHeight);
  FFrameLeft = 0;
  CSpinEditFrameLeft->SetMaxValue(FPreview->Width());
  CSpinEditFrameLeft->SetValue(0);
  FFrameTop = 0;
  CSpinEditFrameTop->SetMaxValue(FPreview->Height());
  CSpinEditFrameTop->SetValue(0);
  PaintText->SetBounds(0, 0, FPreview->Width(), FPreview->Height());

  // The boxes show the values within their limits; the dialog keeps them as read.
  FFrameCount = main.FTextFrameCount;
  // With a stored count of 2000 the box shows its maximum of 1000 while FFrameCount stays 2000,
  // until the user changes the box.
  CSpinEditNumber->SetValue(FFrameCount);
  FText = main.FRunningText;
  XPEdit1->SetText(FText);
  // Repeats the measuring done in NewPreview, now with the real text.
  MeasureText();
  FFrameTime = FrameTimeOfProject();
  CSpinEditDuration->SetValue(FFrameTime);
  SetDirectionQuietly(0);
  FQuiet = false;
  FRunning = false;
  // Connected only now, so none of the values set above runs a handler.
  ConnectHandlers();
  SetActiveControl(XiButton2);
}

// Timer1Timer draws on FPreview, so the ticks must end before the members are destroyed.
TFormText::~TFormText()
{
  if (Timer1)
    Timer1->SetEnabled(false);
}

void TFormText::CreateControls()
{
  const bool english = IsEnglishEdition();
  setObjectName(QStringLiteral("FormText"));
  SetCaption(Txt("TextCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(760);
  SetClientHeight(532);
  CreateSettings();
  CreatePreview();

  // The object names follow the edition while the members keep one name for both: in the English
  // edition the member XiButton2 is named "XiButton1" and XiButton3 is named "XiButton2". Code
  // that looks a control up by name has to allow for this.
  XiButton2 = MakeControl<TXiButton>(this, english ? "XiButton1" : "XiButton2", 8, 496, 96, 28);
  XiButton2->SetCaption(Txt("TextAdd"));
  XiButton2->SetColorScheme(csNeoDesert);
  XiButton2->SetModalResult(mrOk);
  XiButton2->SetDefault(true);
  XiButton3 = MakeControl<TXiButton>(this, english ? "XiButton2" : "XiButton3", 112, 496, 96, 28);
  XiButton3->SetCaption(Txt("TextCancel"));
  XiButton3->SetColorScheme(csNeoSky);
  XiButton3->SetModalResult(mrCancel);
  XiButton3->SetCancel(true);

  // Outside Panel2: it stays usable while the settings are not.
  XiButton4 = MakeControl<TXiButton>(this, english ? "XiButton5" : "XiButton4", 224, 496, 28, 28);
  ShowDefaultsGlyph(XiButton4);
  XiButton4->SetHint(Txt("TextDefaultsHint"));
  XiButton4->SetShowHint(true);

  // Made disabled; ToolButTextRunClick sets the interval and starts it. It has to exist before
  // ConnectHandlers.
  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);
}

// Builds the left panel in one of two layouts. The English edition gets a plain edit field and a
// radio group, the other one groups with four separate radio buttons. Later code tells the two
// apart by whether RadioGroup1 is set. The values given here are only initial ones; the
// constructor puts the project's in their place.
void TFormText::CreateSettings()
{
  const bool english = IsEnglishEdition();
  Panel2 = MakeControl<TPanel>(this, "Panel2", 0, 0, 216, 492);
  Panel2->SetBevelOuter(bvNone);
  Panel2->SetCaption(QString());

  if (english) {
    // The field's label before it, where the Russian edition has a group.
    auto* textLabel = MakeControl<TLabel>(Panel2, "LabelEdit1", 8, 11, 40, 16);
    textLabel->SetCaption(Txt("TextGroupText") + u':');
    // The field takes what the label leaves up to the right edge at 208: a label 40 wide puts it
    // at 54 with a width of 154.
    const int left = textLabel->Left() + textLabel->Width() + 6;
    XPEdit1 = MakeControl<TEdit>(Panel2, "Edit1", left, 8, 208 - left, 22);
    textLabel->SetFocusControl(XPEdit1);
  } else {
    GroupText = MakeGroup(Panel2, "TextGroupText", 8, 4, 200, 52);
    XPEdit1 = MakeControl<TXPEdit>(GroupText, "XPEdit1", 8, 22, 184, 22);
  }
  XPEdit1->SetText(Txt("TextDefault"));

  // The order is that of the direction values: the radio group's item index is used directly as
  // the direction, and SetDirectionQuietly picks the button by it. Reordering one list means
  // reordering them all.
  const char* directions[] = {"TextLeftToRight", "TextRightToLeft", "TextTopToBottom", "TextBottomToTop"};
  if (english) {
    RadioGroup1 = MakeControl<TRadioGroup>(Panel2, "RadioGroup1", 8, 36, 200, 104);
    RadioGroup1->SetCaption(Txt("TextGroupDirection"));
    for (const char* key : directions)
      RadioGroup1->Items()->Add(Txt(key));
    RadioGroup1->SetItemIndexSilently(0);
  } else {
    GroupDirection = MakeGroup(Panel2, "TextGroupDirection", 8, 60, 200, 104);
    // Holds the addresses of the members, so the loop can fill them. None is checked here; the
    // constructor does that.
    TRadioButton** buttons[] = {&XPRButton1, &XPRButton2, &XPRButton3, &XPRButton4};
    const char* names[] = {"XPRButton1", "XPRButton2", "XPRButton3", "XPRButton4"};
    for (int i = 0; i < 4; ++i)
      *buttons[i] = MakeChoice<TXPRadioButton>(GroupDirection, names[i], Txt(directions[i]), 12, 20 + 20 * i, 176);
  }

  // The English edition holds the text start and the rectangle in one group.
  const int placeTop = english ? 144 : 168;
  if (english) {
    // Its two headings stand apart from the rows above them and read as
    // headings, not as one more label.
    GroupStart = MakeGroup(Panel2, "TextGroupDisposal", 8, placeTop, 200, 216);
    // Both names mean the same group here, so the boxes below can be made the same way for either
    // edition and differ only in their top.
    GroupFrame = GroupStart;
    for (auto [name, key, top] : {std::tuple{"LabelText", "TextGroupStart", 20}, {"LabelFrame", "TextGroupFrame", 92}}) {
      auto* header = MakeControl<TLabel>(GroupStart, name, 8, top, 180, 16);
      header->Font()->SetStyle({fsBold});
      header->SetCaption(Txt(key));
    }
  } else {
    GroupStart = MakeGroup(Panel2, "TextGroupStart", 8, placeTop, 200, 76);
    GroupFrame = MakeGroup(Panel2, "TextGroupFrame", 8, placeTop + 80, 200, 128);
  }
  // The shared group needs lower rows than the separate ones. In the English edition the start
  // boxes are at 36 and 62, the second heading at 92 and the rectangle's boxes from 110 to 188,
  // each 22 high, which ends at 210 in a group of 216.
  const int startTop = english ? 36 : 20;
  CSpinEditLeft = NumberBox(GroupStart, "CSpinEditLeft", "TextStartX", 8, startTop, 0, 10000);
  CSpinEditTop = NumberBox(GroupStart, "CSpinEditTop", "TextStartY", 8, startTop + 26, 0, 10000);
  const int frameTop = english ? 110 : 20;
  CSpinEditFrameLeft = NumberBox(GroupFrame, "CSpinEditFrameLeft", "TextFrameX", 8, frameTop, 0, 10000);
  CSpinEditFrameTop = NumberBox(GroupFrame, "CSpinEditFrameTop", "TextFrameY", 8, frameTop + 26, 0, 10000);
  CSpinEditWidth = NumberBox(GroupFrame, "CSpinEditWidth", "TextWidth", 8, frameTop + 52, 1, 10000);
  CSpinEditHeight = NumberBox(GroupFrame, "CSpinEditHeight", "TextHeight", 8, frameTop + 78, 1, 10000);

  // Follows 4 below the groups above: in the English edition those end at 144 + 216 = 360,
  // otherwise at 168 + 80 + 128 = 376. Both heights stay within the panel's 492.
  GroupMisc = MakeGroup(Panel2, "TextGroupMisc", 8, english ? 364 : 380, 200, english ? 128 : 108);
  // The group's controls start below its title, not on it.
  Label3 = MakeControl<TLabel>(GroupMisc, "Label3", 0, 20, 120, 16);
  Label3->SetCaption(Txt("TextFrameCount"));
  CSpinEditNumber = MakeControl<TCSpinEdit>(GroupMisc, "CSpinEditNumber", 0, 36, 80, 22);
  CSpinEditNumber->SetMinValue(1);
  CSpinEditNumber->SetMaxValue(1000);
  CSpinEditNumber->SetValue(4);
  Label4 = MakeControl<TLabel>(GroupMisc, "Label4", 0, 60, 120, 16);
  Label4->SetCaption(Txt("TextDuration"));
  CSpinEditDuration = MakeControl<TCSpinEdit>(GroupMisc, "CSpinEditDuration", 0, 76, 80, 22);
  CSpinEditDuration->SetMinValue(10);
  // The English edition allows longer frames.
  CSpinEditDuration->SetMaxValue(english ? 100000 : 32000);
  CSpinEditDuration->SetIncrement(50);
  CSpinEditDuration->SetValue(300);
  // The English edition gives the font button a row of its own, and the constructor then centres
  // it; otherwise it stands to the right of the duration box.
  XiButton5 = MakeControl<TXiButton>(GroupMisc, english ? "XiButton4" : "XiButton5", 164, english ? 102 : 76, 28, 22);
  ShowFontGlyph(XiButton5);
  XiButton5->SetHint(Txt("TextFontHint"));
  XiButton5->SetShowHint(true);
}

// Builds the preview as nested controls: the scroll box holds Panel8, which holds Panel9, which
// holds the paint box. The sizes of Panel8 and the paint box are set by the constructor, once the
// frame is known.
void TFormText::CreatePreview()
{
  ToolBarPreview = MakeControl<TToolBar>(this, "ToolBarPreview", 224, 4, 120, 26);
  ToolButTextRun = new TToolButton(ToolBarPreview);
  ToolButTextRun->SetName(QStringLiteral("ToolButTextRun"));
  ToolButTextRun->SetCaption(QStringLiteral("\u25B6"));
  ToolButTextRun->SetHint(Txt("TextRun"));
  ToolButTextRun->SetShowHint(true);
  ToolButTextStop = new TToolButton(ToolBarPreview);
  ToolButTextStop->SetName(QStringLiteral("ToolButTextStop"));
  ToolButTextStop->SetCaption(QStringLiteral("\u25A0"));
  ToolButTextStop->SetHint(Txt("TextStop"));
  ToolButTextStop->SetShowHint(true);
  ToolButTextStop->SetEnabled(false);

  ScrollBox1 = MakeControl<TScrollBox>(this, "ScrollBox1", 224, 34, 528, 458);
  Panel8 = MakeControl<TPanel>(ScrollBox1, "Panel8", 0, 0, 100, 100);
  Panel8->SetBevelOuter(bvLowered);
  Panel8->SetCaption(QString());
  Panel9 = MakeControl<TPanel>(Panel8, "Panel9", 0, 0, 100, 100);
  Panel9->SetAlign(alClient);
  Panel9->SetBevelOuter(bvNone);
  Panel9->SetCaption(QString());
  // The timer repaints the picture again and again; drawing through a buffer keeps it from
  // flickering.
  Panel9->SetDoubleBuffered(true);
  PaintText = MakeControl<TPaintBox>(Panel9, "PaintText", 0, 0, 0, 0);
  PaintText->SetCursor(crSizeAll);
}

// Must run after all controls and the timer exist, as it uses their pointers unchecked.
void TFormText::ConnectHandlers()
{
  ToolButTextRun->OnClick = [this](TObject* Sender) { ToolButTextRunClick(Sender); };
  ToolButTextStop->OnClick = [this](TObject* Sender) { ToolButTextStopClick(Sender); };
  Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };
  PaintText->OnPaint = [this](TObject* Sender) { PaintTextPaint(Sender); };
  PaintText->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PaintTextMouseDown(Sender, Button, Shift, X, Y);
  };
  PaintText->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    PaintTextMouseMove(Sender, Shift, X, Y);
  };
  PaintText->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PaintTextMouseUp(Sender, Button, Shift, X, Y);
  };
  CSpinEditLeft->OnChange = [this](TObject* Sender) { CSpinEditLeftChange(Sender); };
  CSpinEditTop->OnChange = [this](TObject* Sender) { CSpinEditTopChange(Sender); };
  CSpinEditNumber->OnChange = [this](TObject* Sender) { CSpinEditNumberChange(Sender); };
  CSpinEditDuration->OnChange = [this](TObject* Sender) { CSpinEditDurationChange(Sender); };
  CSpinEditFrameLeft->OnChange = [this](TObject* Sender) { CSpinEditFrameLeftChange(Sender); };
  CSpinEditFrameTop->OnChange = [this](TObject* Sender) { CSpinEditFrameTopChange(Sender); };
  CSpinEditWidth->OnChange = [this](TObject* Sender) { CSpinEditWidthChange(Sender); };
  CSpinEditHeight->OnChange = [this](TObject* Sender) { CSpinEditHeightChange(Sender); };
  for (TCSpinEdit* box : {CSpinEditLeft, CSpinEditTop, CSpinEditFrameLeft, CSpinEditFrameTop, CSpinEditWidth,
                          CSpinEditHeight, CSpinEditNumber, CSpinEditDuration})
    box->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEditLeftKeyPress(Sender, Key); };
  // Just one of the two sets of direction controls exists, so the other's pointers must not be
  // touched.
  if (RadioGroup1) {
    RadioGroup1->OnClick = [this](TObject* Sender) { RadioGroup1Click(Sender); };
  } else {
    XPRButton1->OnClick = [this](TObject* Sender) { XPRButton1Click(Sender); };
    XPRButton2->OnClick = [this](TObject* Sender) { XPRButton2Click(Sender); };
    XPRButton3->OnClick = [this](TObject* Sender) { XPRButton3Click(Sender); };
    XPRButton4->OnClick = [this](TObject* Sender) { XPRButton4Click(Sender); };
  }
  XiButton5->OnClick = [this](TObject* Sender) { XiButton5Click(Sender); };
  XiButton4->OnClick = [this](TObject* Sender) { XiButton4Click(Sender); };
  XiButton2->OnClick = [this](TObject* Sender) { XiButton2Click(Sender); };
  // The English edition's cancel button has no handler: the close stops the timer.
  if (!IsEnglishEdition())
    XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

int TFormText::FrameTimeOfProject() const
{
  // Output type 1 takes the GIF delay, any other value the AVI frame time.
  return AVIForm->FOutputType == 1 ? AVIForm->FGifDelay : AVIForm->FAviFrameTime;
}

// Builds a preview bitmap from the current frame, the main form's text font and the given size. It
// is finished on its own and then replaces the old one, so FPreview is never half made. A font
// picked in this dialog lives only on the old canvas and goes with it.
void TFormText::NewPreview(int width, int height)
{
  auto preview = std::make_unique<TBitmap>();
  preview->SetPixelFormat(pf24bit);
  preview->SetSize(width, height);
  preview->Canvas()->SetFont(AVIForm->FTextFont.get());
  // With a clear brush the text is drawn without a filled box behind it, so the frame shows
  // through.
  preview->Canvas()->Brush()->SetStyle(bsClear);
  preview->Canvas()->Draw(0, 0, AVIForm->FFrameBitmaps[FCurrentFrame].get());
  FPreview = std::move(preview);
  MeasureText();
}

// The height depends on both the text and the canvas font, so this has to follow a change of
// either. Without a preview the old height stays.
void TFormText::MeasureText()
{
  if (FPreview)
    FTextHeight = FPreview->Canvas()->TextHeight(FText);
}

// Carries the four rectangle fields over to the paint box; callers set the changed field first.
void TFormText::PlacePaintText() { PaintText->SetBounds(FFrameLeft, FFrameTop, FFrameWidth, FFrameHeight); }

int TFormText::Direction() const
{
  // A group with no selection reports -1, which is taken as 0, left to right.
  if (RadioGroup1)
    return std::max(RadioGroup1->ItemIndex(), 0);
  if (XPRButton2->Checked())
    return tdRightToLeft;
  if (XPRButton3->Checked())
    return tdTopToBottom;
  if (XPRButton4->Checked())
    return tdBottomToTop;
  // The first button is not asked: with none of the other three checked the direction is left to
  // right.
  return tdLeftToRight;
}

// Sets the direction without the click handlers, which would reset the start values through
// StartValuesOf. The direction must be 0 to 3, since it indexes the array.
void TFormText::SetDirectionQuietly(int direction)
{
  if (RadioGroup1) {
    RadioGroup1->SetItemIndexSilently(direction);
    return;
  }
  TRadioButton* buttons[] = {XPRButton1, XPRButton2, XPRButton3, XPRButton4};
  buttons[direction]->SetCheckedSilently(true);
}

// Prepares the strings for the horizontal run, measured with the preview's canvas so the widths
// fit the font shown. They depend on the text, frame count, direction and horizontal start, and go
// stale when one of these changes.
void TFormText::BuildScrollStrings()
{
  TCanvas* canvas = FPreview->Canvas();
  FScrollStrings = ::BuildScrollStrings(FText, FFrameCount, Direction(), FStartX,
                                        [canvas](const QString& s) { return canvas->TextWidth(s); });
}

// ---- preview ------------------------------------------------------------------

void TFormText::EnableSettings(bool enabled)
{
  // Disabling the panel locks all settings on it at once. XiButton4 stands outside and needs its
  // own call; the stop button is the reverse of the rest.
  Panel2->SetEnabled(enabled);
  XiButton4->SetEnabled(enabled);
  ToolButTextRun->SetEnabled(enabled);
  ToolButTextStop->SetEnabled(!enabled);
}

void TFormText::ToolButTextRunClick(TObject*)
{
  // Typing in the field does not update FText, so the text is taken over here, before it is
  // measured and cut into strings.
  FText = XPEdit1->Text();
  MeasureText();
  // Vertical runs move the text by its y position, so the strings are rebuilt for the two
  // horizontal directions only.
  if (Direction() == tdLeftToRight || Direction() == tdRightToLeft)
    BuildScrollStrings();
  FDownY = FStartY;
  FUpY = FStartY;
  FTick = 0;
  // Besides marking the preview as running, this keeps the rectangle from being dragged meanwhile.
  FRunning = true;
  EnableSettings(false);
  Timer1->SetInterval(static_cast<unsigned>(CSpinEditDuration->Value()));
  Timer1->SetEnabled(true);
}

// The preview bitmap is not redrawn, so the last frame shown stays visible.
void TFormText::ToolButTextStopClick(TObject*)
{
  Timer1->SetEnabled(false);
  FRunning = false;
  EnableSettings(true);
}

// Draws one frame of the run into the preview bitmap and shows it. The step is drawn before it is
// advanced, so a count of 4 shows steps 0, 1, 2 and 3 and then begins again.
void TFormText::Timer1Timer(TObject*)
{
  const int direction = Direction();
  TRunningTextLayout layout{direction, FText, FStartX, FStartY, FTextHeight, AVIForm->FFrameHeight};
  // Bottom to top has its own position; the other directions share FDownY. As y refers to the
  // member itself, its value carries over to the next tick.
  int& y = direction == tdBottomToTop ? FUpY : FDownY;
  DrawRunningTextFrame(*FPreview->Canvas(), AVIForm->FFrameBitmaps[FCurrentFrame].get(), layout, FScrollStrings, FTick,
                       y);
  if (++FTick >= FFrameCount) {
    // The positions go back together with the step, or the second round would begin where the
    // first one ended.
    FTick = 0;
    FDownY = FStartY;
    FUpY = FStartY;
  }
  PaintText->Repaint();
}

// Only copies the finished bitmap. It is drawn at the paint box's own corner, so the picture moves
// along when the rectangle is dragged.
void TFormText::PaintTextPaint(TObject*) { PaintText->Canvas()->Draw(0, 0, FPreview.get()); }

// ---- the frame rectangle and the start values ------------------------------------

void TFormText::PaintTextMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
  if (Button != mbLeft || FRunning)
    return;
  Screen->SetCursor(crDrag);
  // The point where the rectangle was taken hold of, counted from its own corner; the moves keep
  // that point under the mouse.
  FDragX = X;
  FDragY = Y;
  FDragging = true;
}

void TFormText::PaintTextMouseMove(TObject*, TShiftState, int X, int Y)
{
  if (!FDragging)
    return;
  // Each axis moves on its own, so a move blocked on one still goes on the other.
  const int left = X + PaintText->Left() - FDragX;
  // X counts from the paint box, so its position is added. Taken at 5 with the box at 10, a mouse
  // at 8 gives 8 + 10 - 5 = 13. A step that would cross the panel's edge is dropped, not
  // shortened.
  if (left >= 0 && left + PaintText->Width() <= Panel8->Width())
    PaintText->SetLeft(left);
  const int top = Y + PaintText->Top() - FDragY;
  if (top >= 0 && top + PaintText->Height() <= Panel8->Height())
    PaintText->SetTop(top);
}

void TFormText::PaintTextMouseUp(TObject*, TMouseButton Button, TShiftState, int, int)
{
  if (Button != mbLeft || !FDragging)
    return;
  Screen->SetCursor(crDefault);
  FDragging = false;
  // The fields and boxes take the new place only at the release. FQuiet keeps the box handlers
  // out, since the paint box is already there and the preview needs no resizing.
  FFrameLeft = PaintText->Left();
  FFrameTop = PaintText->Top();
  FQuiet = true;
  CSpinEditFrameLeft->SetValue(FFrameLeft);
  CSpinEditFrameTop->SetValue(FFrameTop);
  FQuiet = false;
}

// While FQuiet is set the code itself is filling the boxes and sets the fields directly, so this
// handler and the others like it must do nothing.
void TFormText::CSpinEditLeftChange(TObject*)
{
  if (!FQuiet)
    FStartX = CSpinEditLeft->Value();
}

void TFormText::CSpinEditTopChange(TObject*)
{
  if (!FQuiet)
    FStartY = CSpinEditTop->Value();
}

void TFormText::CSpinEditNumberChange(TObject*)
{
  if (!FQuiet)
    FFrameCount = CSpinEditNumber->Value();
}

void TFormText::CSpinEditDurationChange(TObject*)
{
  if (!FQuiet)
    FFrameTime = CSpinEditDuration->Value();
}

void TFormText::CSpinEditFrameLeftChange(TObject*)
{
  if (FQuiet)
    return;
  FFrameLeft = CSpinEditFrameLeft->Value();
  PlacePaintText();
  // PlacePaintText has given the paint box the width in FFrameWidth, and the preview is made to
  // match it.
  FPreview->SetWidth(PaintText->Width());
}

void TFormText::CSpinEditFrameTopChange(TObject*)
{
  if (FQuiet)
    return;
  FFrameTop = CSpinEditFrameTop->Value();
  PlacePaintText();
  FPreview->SetHeight(PaintText->Height());
}

// A new width affects more than the rectangle: the preview, the furthest left position and the
// text's start all follow from it. The preview is resized before the start is set, because the
// start is read from its width.
void TFormText::CSpinEditWidthChange(TObject*)
{
  if (FQuiet)
    return;
  FFrameWidth = CSpinEditWidth->Value();
  PlacePaintText();
  FPreview->SetWidth(PaintText->Width());
  // The rectangle must stay on the panel: with a panel of 324 and a width of 100 the left edge may
  // go to 224.
  CSpinEditFrameLeft->SetMaxValue(Panel8->Width() - FFrameWidth);
  // Set without FQuiet, so the change handler passes the new value on to FStartX.
  CSpinEditLeft->SetValue(Direction() == tdRightToLeft ? FPreview->Width() : 0);
}

// Does for the height what CSpinEditWidthChange does for the width; here it is the bottom to top
// direction that starts at the far edge.
void TFormText::CSpinEditHeightChange(TObject*)
{
  if (FQuiet)
    return;
  FFrameHeight = CSpinEditHeight->Value();
  PlacePaintText();
  CSpinEditFrameTop->SetMaxValue(Panel8->Height() - FFrameHeight);
  FPreview->SetHeight(PaintText->Height());
  CSpinEditTop->SetValue(Direction() == tdBottomToTop ? FPreview->Height() : 0);
}

// Serves all eight number boxes, not just the one it is named after.
void TFormText::CSpinEditLeftKeyPress(TObject*, char16_t& Key)
{
  FocusButtonsOnEnterEscape(Key, XiButton2, XiButton3);
  // The English edition leaves the preview alone while typing.
  if (!IsEnglishEdition())
    PaintText->Repaint();
}

// Puts the text at the edge it enters from. On a preview of 200 by 100, right to left starts at
// (200, 0), bottom to top at (0, 100) and the other two at (0, 0). The fields are set here
// directly, so the box handlers are kept quiet.
void TFormText::StartValuesOf(int direction)
{
  const int x = direction == tdRightToLeft ? FPreview->Width() : 0;
  const int y = direction == tdBottomToTop ? FPreview->Height() : 0;
  FQuiet = true;
  FStartX = x;
  CSpinEditLeft->SetValue(x);
  FStartY = y;
  CSpinEditTop->SetValue(y);
  FQuiet = false;
}

void TFormText::XPRButton1Click(TObject*) { StartValuesOf(tdLeftToRight); }
void TFormText::XPRButton2Click(TObject*) { StartValuesOf(tdRightToLeft); }
void TFormText::XPRButton3Click(TObject*) { StartValuesOf(tdTopToBottom); }
void TFormText::XPRButton4Click(TObject*) { StartValuesOf(tdBottomToTop); }
// The radio group has one handler for all its items, so the direction is read back from the
// selection.
void TFormText::RadioGroup1Click(TObject*) { StartValuesOf(Direction()); }

// ---- font and defaults ------------------------------------------------------------

void TFormText::XiButton5Click(TObject*)
{
  TFontDialog& dialog = *AVIForm->FontDialog1;
  dialog.SetFont(FPreview->Canvas()->Font());
  if (dialog.Execute()) {
    // The chosen font goes onto the preview's canvas, not into the main form's FTextFont, and the
    // text height has to be measured anew for it.
    FPreview->Canvas()->SetFont(dialog.Font());
    MeasureText();
  }
  XiButton2->SetFocus();
}

// Puts the dialog back to its starting values. The sizes come from the frame's own rectangle, not
// from the preview, which the width and height boxes may have resized. Fields and boxes are set
// first, as the new preview and the strings are worked out from them.
void TFormText::XiButton4Click(TObject*)
{
  TAVIForm& main = *AVIForm;
  const MYRECT& rect = main.FFrameRects[FCurrentFrame];
  FQuiet = true;
  // Clears FQuiet if anything below throws; left set, it would make the number boxes ignore the
  // user for good. On the normal way it is dismissed and the flag is cleared by hand.
  auto attach = qScopeGuard([this] { FQuiet = false; });
  FText = main.FRunningText;
  XPEdit1->SetText(FText);
  SetDirectionQuietly(tdLeftToRight);
  FStartX = 0;
  CSpinEditLeft->SetMaxValue(rect.Width);
  CSpinEditLeft->SetValue(0);
  FStartY = 0;
  CSpinEditTop->SetMaxValue(main.FFrameHeight);
  CSpinEditTop->SetValue(0);
  FFrameWidth = rect.Width;
  CSpinEditWidth->SetMaxValue(rect.Width);
  CSpinEditWidth->SetValue(rect.Width);
  FFrameHeight = rect.Height;
  CSpinEditHeight->SetMaxValue(rect.Height);
  CSpinEditHeight->SetValue(rect.Height);
  FFrameLeft = 0;
  CSpinEditFrameLeft->SetMaxValue(rect.Width);
  CSpinEditFrameLeft->SetValue(0);
  FFrameTop = 0;
  CSpinEditFrameTop->SetMaxValue(rect.Height);
  CSpinEditFrameTop->SetValue(0);
  FFrameCount = main.FTextFrameCount;
  CSpinEditNumber->SetValue(FFrameCount);
  FFrameTime = FrameTimeOfProject();
  CSpinEditDuration->SetValue(FFrameTime);
  attach.dismiss();
  FQuiet = false;

  // Replaces the resized bitmap and brings back the main form's font. The strings are built after
  // it, because they are measured on the new canvas.
  NewPreview(rect.Width, rect.Height);
  PaintText->SetBounds(0, 0, rect.Width, rect.Height);
  BuildScrollStrings();
  PaintText->Repaint();
  XiButton2->SetFocus();
}

// Only stops the preview; the button's modal result does the closing.
void TFormText::XiButton3Click(TObject*) { Timer1->SetEnabled(false); }

// Every way of closing passes here, so the preview ends even where the cancel button has no
// handler. The close is never refused.
void TFormText::FormCloseQuery(TObject*, bool& CanClose)
{
  Timer1->SetEnabled(false);
  FRunning = false;
  CanClose = true;
}
