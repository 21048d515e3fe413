/*
 * Lets the user set the delay, place, size and stretching of the selected frames, with a live
 * preview of the first one. The constructor builds a scaled and a cropped preview, puts the frame
 * before it behind them and fills the fields without firing their handlers. After that, edits and
 * drags move or resize PaintBox1, which draws the shown preview in frame coordinates. A field's
 * background colour is also its state: it tells whether the value counts as touched. OK copies the
 * touched values into the owner form's FChosen members, or its AVI frame time, and raises the
 * matching FApply flags; nothing is applied to the frames here.
 */
#include "frames/DelayForm.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "frames/FrameGeometry.h"
#include "frames/FrameSettings.h"
#include "platform/Canvas.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>

namespace {

// Must differ from the touched colour, since Touched compares colours to decide what OK applies.
constexpr TColor kUntouched = 0xE6E6E6; // red = green = blue = 230

// A null labelKey gives a field without a label, as the delay field uses, whose group box already
// carries a title.
TCSpinEdit* Field(QWidget* parent, const char* name, const char* labelKey, int top)
{
  if (labelKey) {
    auto* label = MakeControl<TLabel>(parent, "", 12, top + 3, 60, 18);
    label->SetCaption(Txt(labelKey));
  }
  return MakeControl<TCSpinEdit>(parent, name, 80, top, 100, 22);
}

} // namespace

TDelayForm::TDelayForm(QWidget* owner, TAVIForm& form) : TForm(owner), FForm(form)
{
  CreateControls();
  FUntouchedColor = kUntouched;
  FTouchedColor = clWhite;
  Panel4->SetDoubleBuffered(true);
  ScrollBox1->HorzScrollBar()->SetPosition(0);
  ScrollBox1->VertScrollBar()->SetPosition(0);
  Image2->ClearPicture();

  // The selection must not be empty. Its first frame supplies all the values and the preview, even
  // when several frames are selected.
  FCurrentFrame = form.FSelection.front();
  // Integer division: 144 pixels per inch still gives 1, and 192 gives 2. The extra 4 units leave
  // room for the bevel and border around Panel4.
  const int unit = PixelsPerInch() / 96;
  Panel3->SetBounds(0, 0, form.FFrameWidth + 4 * unit, form.FFrameHeight + 4 * unit);

  // Both bitmaps must exist before BuildPreviews, which assigns into them, and the size limits
  // further down need the finished cropped preview.
  FScaledPreview = std::make_unique<TBitmap>();
  FCroppedPreview = std::make_unique<TBitmap>();
  BuildPreviews();
  ShowPreviousFrame();

  CSpinEditLeft->SetMaxValue(form.FFrameWidth);
  CSpinEditTop->SetMaxValue(form.FFrameHeight);
  CSpinEditWidth->SetMaxValue(FCroppedPreview->Width());
  CSpinEditHeight->SetMaxValue(FCroppedPreview->Height());

  const MYRECT& rect = form.FFrameRects[FCurrentFrame];
  SetQuietly(CSpinEdit1, form.FDelays[FCurrentFrame]);
  SetQuietly(CSpinEditLeft, rect.Left);
  SetQuietly(CSpinEditTop, rect.Top);
  SetQuietly(CSpinEditWidth, rect.Width);
  SetQuietly(CSpinEditHeight, rect.Height);

  const bool stretch = form.FStretchFlags[FCurrentFrame];
  const GIFOPTIONS& options = form.FGifOptions[FCurrentFrame];
  // A separate copy, so that switching transparency leaves the two stored previews as they are.
  FShownPreview = std::make_unique<TBitmap>();
  FShownPreview->Assign(stretch ? *FScaledPreview : *FCroppedPreview);
  FShownPreview->SetTransparent(options.GIFTransparent);
  FShownPreview->SetTransparentColor(options.TransparentColor);

  // This box affects only the preview; XiButton1Click does not read it.
  XPCheckBox2->SetEnabled(options.GIFTransparent);
  XPCheckBox2->SetCheckedSilently(options.GIFTransparent);
  XPCheckBox1->SetCheckedSilently(stretch);
  // A stretched picture has its size fixed by the fit, so width and height can be typed only for a
  // cropped one.
  CSpinEditWidth->SetEnabled(!stretch);
  CSpinEditHeight->SetEnabled(!stretch);

  TCSpinEdit* fields[] = {CSpinEdit1, CSpinEditLeft, CSpinEditTop, CSpinEditWidth, CSpinEditHeight};
  SetCaption(SelectionCaption(form.FSelection));
  // With one frame all five fields count as touched from the start, so OK passes them all on. With
  // several, only the fields the user changes are passed on, and the other values of each frame
  // stay its own.
  const bool one = form.FSelection.size() == 1;
  for (TCSpinEdit* field : fields)
    field->SetColor(one ? FTouchedColor : FUntouchedColor);
  // StretchTouched looks for clBtnFace, so this colour keeps the stretch setting out of OK until
  // the box is clicked.
  if (!one)
    XPCheckBox1->SetColor(FUntouchedColor);

  PaintBox1->SetBounds(rect.Left, rect.Top, rect.Width, rect.Height);
  PaintBox1->Repaint();
}

TDelayForm::~TDelayForm() = default;

void TDelayForm::CreateControls()
{
  setObjectName(QStringLiteral("DelayForm"));
  SetCaption(Txt("DelayCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(737);
  SetClientHeight(441);

  XPGroupBox1 = MakeGroup(this, "EnvGroupRate", 8, 8, 200, 56);
  CSpinEdit1 = Field(XPGroupBox1, "CSpinEdit1", nullptr, 22);
  CSpinEdit1->SetMinValue(10);
  CSpinEdit1->SetMaxValue(32000);
  // The English edition steps in the units its users think in.
  CSpinEdit1->SetIncrement(IsEnglishEdition() ? 20 : 10);

  XPGroupBox2 = MakeGroup(this, "DelayGroupPlace", 8, 72, 200, 312);
  CSpinEditLeft = Field(XPGroupBox2, "CSpinEditLeft", "DelayLeft", 24);
  CSpinEditTop = Field(XPGroupBox2, "CSpinEditTop", "DelayTop", 52);
  CSpinEditWidth = Field(XPGroupBox2, "CSpinEditWidth", "DelayWidth", 80);
  CSpinEditHeight = Field(XPGroupBox2, "CSpinEditHeight", "DelayHeight", 108);
  // A size of 0 can be entered in the other editions but not in the English one.
  const int minSize = IsEnglishEdition() ? 1 : 0;
  CSpinEditWidth->SetMinValue(minSize);
  CSpinEditHeight->SetMinValue(minSize);
  XiButton3 = MakeControl<TXiButton>(XPGroupBox2, "XiButton3", 12, 140, 168, 26);
  XiButton3->SetCaption(Txt("DelayCentre"));
  XiButton3->SetColorScheme(csNeoSun);
  XPCheckBox1 = MakeChoice<TXPCheckBox>(XPGroupBox2, "XPCheckBox1", Txt("DelayStretch"), 12, 176, 176);
  auto* line = MakeControl<TBevel>(XPGroupBox2, "Bevel1", 12, 210, 176, 2);
  line->SetShape(bsTopLine);
  Label1 = MakeControl<TLabel>(XPGroupBox2, "Label1", 12, 218, 176, 18);
  Label1->SetCaption(Txt("DelayPreviewOnly"));
  XPCheckBox2 = MakeChoice<TXPCheckBox>(XPGroupBox2, "XPCheckBox2", Txt("DelayTransparent"), 12, 242, 176);

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 8, 400, 96, 28);
  XiButton1->SetCaption(Txt("ButtonOK"));
  XiButton1->SetColorScheme(csNeoDesert);
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 112, 400, 96, 28);
  XiButton2->SetCaption(Txt("EnvCancel"));
  XiButton2->SetColorScheme(csNeoSky);
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);

  ScrollBox1 = MakeControl<TScrollBox>(this, "ScrollBox1", 216, 8, 513, 425);
  Panel3 = MakeControl<TPanel>(ScrollBox1, "Panel3", 0, 0, 100, 100);
  Panel3->SetBevelOuter(bvNone);
  Panel3->SetBevelInner(bvLowered);
  Panel3->SetBorderWidth(1);
  Panel3->SetCaption(QString());
  Panel4 = MakeControl<TPanel>(Panel3, "Panel4", 0, 0, 100, 100);
  Panel4->SetAlign(alClient);
  Panel4->SetBevelOuter(bvNone);
  Panel4->SetCaption(QString());
  Image2 = MakeControl<TImage>(Panel4, "Image2", 0, 0, 0, 0);
  // Created after Image2, so it lies above it and the current frame covers the previous one.
  PaintBox1 = MakeControl<TPaintBox>(Panel4, "PaintBox1", 0, 0, 0, 0);
  PaintBox1->SetCursor(crSizeAll);
  SetActiveControl(XiButton1);

  // Handlers are attached after the limits and steps are set, so that setting those cannot mark a
  // field as touched.
  for (TCSpinEdit* field : {CSpinEdit1, CSpinEditLeft, CSpinEditTop, CSpinEditWidth, CSpinEditHeight})
    field->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit1KeyPress(Sender, Key); };
  CSpinEdit1->OnChange = [this](TObject* Sender) { CSpinEdit1Change(Sender); };
  CSpinEditLeft->OnChange = [this](TObject* Sender) { CSpinEditLeftChange(Sender); };
  CSpinEditTop->OnChange = [this](TObject* Sender) { CSpinEditTopChange(Sender); };
  CSpinEditWidth->OnChange = [this](TObject* Sender) { CSpinEditWidthChange(Sender); };
  CSpinEditHeight->OnChange = [this](TObject* Sender) { CSpinEditHeightChange(Sender); };
  PaintBox1->OnPaint = [this](TObject* Sender) { PaintBox1Paint(Sender); };
  PaintBox1->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PaintBox1MouseDown(Sender, Button, Shift, X, Y);
  };
  PaintBox1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    PaintBox1MouseMove(Sender, Shift, X, Y);
  };
  PaintBox1->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PaintBox1MouseUp(Sender, Button, Shift, X, Y);
  };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  XPCheckBox1->OnClick = [this](TObject* Sender) { XPCheckBox1Click(Sender); };
  XPCheckBox2->OnClick = [this](TObject* Sender) { XPCheckBox2Click(Sender); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
}

void TDelayForm::BuildPreviews()
{
  // Holding the shared pointer keeps the picture alive while source refers to it.
  const std::shared_ptr<const TBitmap> picture = FForm.FSourceBitmaps[FCurrentFrame]->Picture();
  const TBitmap& source = *picture;
  const int sw = source.Width(), sh = source.Height();
  const int fw = FForm.FFrameWidth, fh = FForm.FFrameHeight;
  int fitWidth = sw, fitHeight = sh;
  // Fits only when the frame is smaller than the picture in some direction; a 100 x 80 picture in
  // a 200 x 200 frame stays 100 x 80 and is not enlarged.
  if (fw < sw || fh < sh)
    FitSize(sw, sh, fw, fh, fitWidth, fitHeight);

  TBitmap cropped;
  cropped.SetPixelFormat(pf24bit);
  // The cropped size is the smaller of frame and picture on each axis: a 300 x 100 picture in a
  // 200 x 150 frame gives 200 x 100. The last argument selects cropping here and scaling below.
  FForm.BuildFrameBitmap(&cropped, &source, std::min(fw, sw), std::min(fh, sh), false);
  TBitmap scaled;
  scaled.SetPixelFormat(pf24bit);
  FForm.BuildFrameBitmap(&scaled, &source, fitWidth, fitHeight, true);

  const int flip = FForm.FFlipModes[FCurrentFrame];
  MirrorBitmap(cropped, flip);
  MirrorBitmap(scaled, flip);
  // Type 1 is GIF output. Both previews are reduced with the frame's own options, so toggling the
  // stretch box needs no rebuilding.
  if (FForm.FOutputType == 1) {
    const GIFOPTIONS& options = FForm.FGifOptions[FCurrentFrame];
    ReduceFrameColors(cropped, options);
    ReduceFrameColors(scaled, options);
  }
  FScaledPreview->Assign(scaled);
  FCroppedPreview->Assign(cropped);
}

void TDelayForm::ShowPreviousFrame()
{
  // The first frame of the project has nothing before it, and Image2 stays cleared.
  if (FCurrentFrame <= 0)
    return;
  // This is the neighbour in the project, which need not be part of the selection.
  const int previous = FCurrentFrame - 1;
  const MYRECT& r = FForm.FFrameRects[previous];
  const TBitmap& working = *FForm.FFrameBitmaps[previous];
  const GIFOPTIONS& options = FForm.FGifOptions[previous];
  Image2->SetBounds(r.Left, r.Top, r.Width, r.Height);
  // The format and transparency are set on a copy so that the project's working bitmap keeps its
  // own.
  TBitmap copy;
  copy.Assign(working);
  copy.SetPixelFormat(pf24bit);
  copy.SetTransparent(options.GIFTransparent);
  copy.SetTransparentColor(options.TransparentColor);
  Image2->SetTransparent(options.GIFTransparent);
  Image2->AssignPicture(&copy);
  Image2->Refresh();
}

void TDelayForm::SetQuietly(TCSpinEdit* field, int value)
{
  // The handler is taken out for the assignment and put back afterwards. Otherwise filling a field
  // from code would mark it as touched and move or resize the picture, as if the user had typed.
  TNotifyEvent handler = std::move(field->OnChange);
  field->OnChange = nullptr;
  field->SetValue(value);
  field->OnChange = std::move(handler);
}

// The colour is the only record of an edit, so recolouring a field for looks alone would change
// what OK applies.
bool TDelayForm::Touched(const TCSpinEdit* field) const { return field->Color() == FTouchedColor; }

// The check box uses the normal button face colour as its touched mark, not FTouchedColor.
bool TDelayForm::StretchTouched() const { return XPCheckBox1->Color() == clBtnFace; }

void TDelayForm::MarkTouched(TCSpinEdit* field) { field->SetColor(FTouchedColor); }

void TDelayForm::MoveRect(int left, int top)
{
  // Only the place changes; the size stays as the width and height fields or the constructor left
  // it.
  PaintBox1->SetBounds(left, top, PaintBox1->Width(), PaintBox1->Height());
  PaintBox1->Repaint();
}

void TDelayForm::CSpinEdit1KeyPress(TObject*, char16_t& Key) { FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2); }

void TDelayForm::CSpinEdit1Change(TObject*) { MarkTouched(CSpinEdit1); }

void TDelayForm::CSpinEditLeftChange(TObject*)
{
  MarkTouched(CSpinEditLeft);
  MoveRect(CSpinEditLeft->Value(), PaintBox1->Top());
}

void TDelayForm::CSpinEditTopChange(TObject*)
{
  MarkTouched(CSpinEditTop);
  MoveRect(PaintBox1->Left(), CSpinEditTop->Value());
}

void TDelayForm::CSpinEditWidthChange(TObject*)
{
  MarkTouched(CSpinEditWidth);
  // Resizing the box does not scale the picture: it is drawn from the box's top left corner, so a
  // smaller box cuts it at the right and bottom.
  PaintBox1->SetWidth(CSpinEditWidth->Value());
  PaintBox1->Repaint();
}

void TDelayForm::CSpinEditHeightChange(TObject*)
{
  MarkTouched(CSpinEditHeight);
  PaintBox1->SetHeight(CSpinEditHeight->Value());
  PaintBox1->Repaint();
}

void TDelayForm::PaintBox1Paint(TObject*) { PaintBox1->Canvas()->Draw(0, 0, FShownPreview.get()); }

void TDelayForm::PaintBox1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
  if (Button != mbLeft)
    return;
  Screen->SetCursor(crDrag);
  // X and Y are relative to PaintBox1, so this is the grabbed point inside the picture. It stays
  // fixed for the whole drag.
  FDragStartX = X;
  FDragStartY = Y;
  FDragging = true;
}

void TDelayForm::PaintBox1MouseMove(TObject*, TShiftState, int X, int Y)
{
  if (!FDragging)
    return;
  const bool snap = IsEnglishEdition();
  // The box moves along with the pointer, so its current position is part of the sum. With the box
  // at 40, grabbed at 10 and the pointer now at 25, the wanted position is 40 + 25 - 10 = 55,
  // which DragPosition then adjusts.
  const int left = DragPosition(PaintBox1->Left() + X - FDragStartX, PaintBox1->Width(), FForm.FFrameWidth, snap);
  const int top = DragPosition(PaintBox1->Top() + Y - FDragStartY, PaintBox1->Height(), FForm.FFrameHeight, snap);
  SetQuietly(CSpinEditLeft, left);
  SetQuietly(CSpinEditTop, top);
  MoveRect(left, top);
}

void TDelayForm::PaintBox1MouseUp(TObject*, TMouseButton Button, TShiftState, int, int)
{
  // Releasing another button does not end the drag, and a release without a drag leaves the cursor
  // alone.
  if (Button != mbLeft || !FDragging)
    return;
  Screen->SetCursor(crDefault);
  FDragging = false;
}

void TDelayForm::XiButton3Click(TObject*)
{
  // A box 80 wide in a frame 200 wide goes to (200 - 80) / 2 = 60. The box is then moved by the
  // values read back from the fields, so the two agree.
  SetQuietly(CSpinEditLeft, (FForm.FFrameWidth - PaintBox1->Width()) / 2);
  SetQuietly(CSpinEditTop, (FForm.FFrameHeight - PaintBox1->Height()) / 2);
  MoveRect(CSpinEditLeft->Value(), CSpinEditTop->Value());
  XiButton1->SetFocus();
}

void TDelayForm::XPCheckBox1Click(TObject*)
{
  const TBitmap& preview = XPCheckBox1->Checked() ? *FScaledPreview : *FCroppedPreview;
  // The new bitmap is filled before it replaces the old one, so FShownPreview is never empty when
  // the paint handler draws it.
  auto shown = std::make_unique<TBitmap>();
  shown->Assign(preview);
  shown->SetTransparent(false);
  FShownPreview = std::move(shown);
  SetQuietly(CSpinEditLeft, 0);
  SetQuietly(CSpinEditTop, 0);
  // Width and height take the whole size of the chosen preview, set quietly so that they are not
  // marked as touched.
  SetQuietly(CSpinEditWidth, FShownPreview->Width());
  SetQuietly(CSpinEditHeight, FShownPreview->Height());
  const bool crop = !XPCheckBox1->Checked();
  CSpinEditWidth->SetEnabled(crop);
  CSpinEditHeight->SetEnabled(crop);
  PaintBox1->Repaint();
  // Marks the stretch setting as touched, so that OK passes it on.
  XPCheckBox1->SetColor(clBtnFace);
}

void TDelayForm::XPCheckBox2Click(TObject*)
{
  FShownPreview->SetTransparent(XPCheckBox2->Checked());
  // The colour matters only while transparency is on, and it comes from the frame's own GIF
  // options.
  if (FShownPreview->Transparent())
    FShownPreview->SetTransparentColor(FForm.FGifOptions[FCurrentFrame].TransparentColor);
  PaintBox1->Repaint();
}

void TDelayForm::XiButton1Click(TObject*)
{
  TAVIForm& f = FForm;
  const bool gif = f.FOutputType == 1;
  const int time = CSpinEdit1->Value();
  // Only what will be applied can change the project; the frames' own
  // values are the measure (the command compares every selected frame).
  const MYRECT& own = f.FFrameRects[FCurrentFrame];
  // The comparison has to come before the values are stored: once FAviFrameTime holds the new
  // time, the difference could no longer be seen.
  bool changed = false;
  // GIF frames have a delay each, while the other output shares one frame time.
  if (Touched(CSpinEdit1))
    changed |= gif ? time != f.FDelays[FCurrentFrame] : time != f.FAviFrameTime;
  changed |= Touched(CSpinEditLeft) && CSpinEditLeft->Value() != own.Left;
  changed |= Touched(CSpinEditTop) && CSpinEditTop->Value() != own.Top;
  changed |= Touched(CSpinEditWidth) && CSpinEditWidth->Value() != own.Width;
  changed |= Touched(CSpinEditHeight) && CSpinEditHeight->Value() != own.Height;
  changed |= StretchTouched() && XPCheckBox1->Checked() != f.FStretchFlags[FCurrentFrame];
  // Other output types leave FChanged as it is.
  if (f.FOutputType == 0 || gif)
    f.FChanged = changed;

  if (Touched(CSpinEdit1)) {
    // The GIF delay is only set aside, after clamping, while the shared AVI time is stored
    // directly.
    if (gif)
      f.FChosenGifDelay = ClampDelay(time);
    else
      f.FAviFrameTime = time;
    f.FApplyDelay = true;
  }
  // Chosen and Apply are references, so the loop below writes straight into the owner form. A new
  // field needs one more row here and its own line in the comparison above.
  struct {
    TCSpinEdit* Field;
    int& Chosen;
    bool& Apply;
  } const places[] = {{CSpinEditLeft, f.FChosenLeft, f.FApplyLeft},
                      {CSpinEditTop, f.FChosenTop, f.FApplyTop},
                      {CSpinEditWidth, f.FChosenWidth, f.FApplyWidth},
                      {CSpinEditHeight, f.FChosenHeight, f.FApplyHeight}};
  // Fields not touched leave both the chosen value and the flag as they were; no flag is cleared
  // here.
  for (const auto& p : places)
    if (Touched(p.Field)) {
      p.Chosen = p.Field->Value();
      p.Apply = true;
    }
  if (StretchTouched()) {
    f.FChosenStretch = XPCheckBox1->Checked();
    f.FApplyStretch = true;
  }
}
