// The empty-frame dialog: its controls and the rendered frame. OK and the
// writing are in FormEmptyFrameSave.cpp.
#include "generators/FormEmptyFrame.h"

#include "app/AVIForm.h"
#include "app/DialogSwatch.h"
#include "frames/FillGradient.h"
#include "platform/Canvas.h"
#include "platform/Texts.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>

namespace {

// Builds one plain or gradient frame from the dialog's controls and shows it as it will be
// written. The constructor loads the main form's last settings, renders once and only then
// connects the handlers; from there each change of size, colour, gradient or kind calls Render,
// which replaces FEmptyBitmap and resizes the paint box to it. Render takes colours and kind from
// the swatches and the combo box, so those controls must be set before it is called. FEmptyBitmap
// is shared with OK, which takes both picture and size from it.
constexpr int kGradientKinds = 14;
// The largest frame side while the project has no size yet.
constexpr int kMaxEmptySide = 10000;

// Makes one of the three colour buttons; they differ in caption, hint, place and width but share
// the height of 24.
TXiButton* ColourButton(QWidget* parent, const char* name, const QString& caption, const char* hintKey, int left,
                        int top, int width)
{
  auto* button = MakeControl<TXiButton>(parent, name, left, top, width, 24);
  button->SetCaption(caption);
  button->SetHint(Txt(hintKey));
  button->SetShowHint(true);
  return button;
}

} // namespace

TFormEmptyFrame::TFormEmptyFrame(QWidget* owner) : TForm(owner)
{
  TAVIForm& main = *AVIForm;
  CreateControls();
  CSpinEdit1->SetMinValue(1);
  CSpinEdit2->SetMinValue(1);
  // A project with a fixed size allows no frame larger than itself: at 640 by 480 the boxes stop
  // at 640 and 480. With automatic size the limit is 10000 on each side.
  CSpinEdit1->SetMaxValue(main.FAutoSize ? kMaxEmptySide : main.FFrameWidth);
  CSpinEdit2->SetMaxValue(main.FAutoSize ? kMaxEmptySide : main.FFrameHeight);
  // Set before the handlers are connected, so nothing renders meanwhile.
  CSpinEdit1->SetValue(main.FEmptyFrameWidth);
  CSpinEdit2->SetValue(main.FEmptyFrameHeight);
  // The stored numbers are used as list positions, so they are held to 0 to 3 for the four formats
  // and 0 to 13 for the fourteen kinds; a stored 20 selects the last kind.
  ComboBox1->SetItemIndex(std::clamp(main.FEmptyFrameFormat, 0, 3));
  ComboBox2->SetItemIndex(std::clamp(main.FEmptyFrameGradientKind, 0, kGradientKinds - 1));
  XPCheckBox1->SetCheckedSilently(main.FEmptyFrameAutoName);
  XPCheckBox2->SetCheckedSilently(main.FEmptyFrameGradient);
  Panel4->SetColor(main.FEmptyFrameColor);
  Panel2->SetColor(main.FEmptyFrameStartColor);
  Panel5->SetColor(main.FEmptyFrameEndColor);
  // Comes after the swatches and the gradient kind are set, because Render reads them from the
  // controls and not from the main form.
  Render(main.FEmptyFrameWidth, main.FEmptyFrameHeight, main.FEmptyFrameGradient);
  // The solid colour and the two gradient colours exclude each other; XPCheckBox2Click keeps the
  // same rule later.
  XiButton3->SetEnabled(!main.FEmptyFrameGradient);
  XiButton4->SetEnabled(main.FEmptyFrameGradient);
  XiButton5->SetEnabled(main.FEmptyFrameGradient);
  ConnectHandlers();
  SetActiveControl(XiButton1);
}

TFormEmptyFrame::~TFormEmptyFrame() = default;

void TFormEmptyFrame::CreateControls()
{
  setObjectName(QStringLiteral("FormEmptyFrame"));
  SetCaption(Txt("EmptyCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(720);
  SetClientHeight(440);

  GroupSize = MakeGroup(this, "EmptyGroupSize", 8, 4, 272, 80);
  auto* widthLabel = MakeControl<TLabel>(GroupSize, "Label1", 8, 23, 100, 18);
  widthLabel->SetCaption(Txt("EmptyWidth"));
  CSpinEdit1 = MakeControl<TCSpinEdit>(GroupSize, "CSpinEdit1", 120, 20, 100, 22);
  auto* heightLabel = MakeControl<TLabel>(GroupSize, "Label2", 8, 51, 100, 18);
  heightLabel->SetCaption(Txt("EmptyHeight"));
  CSpinEdit2 = MakeControl<TCSpinEdit>(GroupSize, "CSpinEdit2", 120, 48, 100, 22);

  GroupFill = MakeGroup(this, "EmptyGroupFill", 8, 88, 272, 188);
  XiButton3 = ColourButton(GroupFill, "XiButton3", QStringLiteral("..."), "EmptyColorHint", 8, 20, 28);
  Panel4 = MakeSwatch(GroupFill, "Panel4", 44, 20, clWhite);
  XPCheckBox2 = MakeChoice<TXPCheckBox>(GroupFill, "XPCheckBox2", Txt("EmptyGradient"), 8, 52, 256);
  XiButton4 = ColourButton(GroupFill, "XiButton4", Txt("EmptyStart"), "EmptyStartHint", 8, 80, 80);
  Panel2 = MakeSwatch(GroupFill, "Panel2", 96, 80, clWhite);
  XiButton5 = ColourButton(GroupFill, "XiButton5", Txt("EmptyEnd"), "EmptyEndHint", 8, 112, 80);
  Panel5 = MakeSwatch(GroupFill, "Panel5", 96, 112, clBlack);
  ComboBox2 = MakeControl<TComboBox>(GroupFill, "ComboBox2", 8, 148, 216, 24);
  ComboBox2->SetStyle(csDropDownList);
  // The position in the list is the kind itself: it is passed to FillGradient as a number and
  // stored by OK, so texts EmptyKind0 to EmptyKind13 must stay in that order.
  for (int kind = 0; kind < kGradientKinds; ++kind)
    ComboBox2->Items()->Add(Txt(QStringLiteral("EmptyKind%1").arg(kind).toLatin1().constData()));

  GroupFile = MakeGroup(this, "EmptyGroupFile", 8, 280, 272, 80);
  XPCheckBox1 = MakeChoice<TXPCheckBox>(GroupFile, "XPCheckBox1", Txt("EmptyAutoName"), 8, 20, 256);
  ComboBox1 = MakeControl<TComboBox>(GroupFile, "ComboBox1", 8, 46, 100, 24);
  ComboBox1->SetStyle(csDropDownList);
  // The chosen position is stored as the format number and handed to the file writer, so this
  // order has to match the format constants.
  for (const char* format : {"BMP", "JPG", "GIF", "PNG"})
    ComboBox1->Items()->Add(QString::fromLatin1(format));

  ScrollBox1 = MakeControl<TScrollBox>(this, "ScrollBox1", 288, 8, 424, 424);
  ScrollBox1->SetDoubleBuffered(true);
  // Starts without a size; Render gives it the size of the frame, which also sets how far the
  // scroll box can scroll.
  PaintBox1 = MakeControl<TPaintBox>(ScrollBox1, "PaintBox1", 0, 0, 0, 0);

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 8, 404, 110, 28);
  XiButton1->SetCaption(Txt("EmptyOk"));
  XiButton1->SetColorScheme(csNeoDesert);
  // A click ends the dialog with this result unless the click handler resets it, which is how a
  // cancelled folder or file choice keeps the dialog open.
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 128, 404, 110, 28);
  XiButton2->SetCaption(Txt("EmptyCancel"));
  XiButton2->SetColorScheme(csNeoSky);
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);
}

void TFormEmptyFrame::ConnectHandlers()
{
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  XiButton4->OnClick = [this](TObject* Sender) { XiButton4Click(Sender); };
  XiButton5->OnClick = [this](TObject* Sender) { XiButton5Click(Sender); };
  ComboBox2->OnChange = [this](TObject* Sender) { ComboBox2Change(Sender); };
  for (TCSpinEdit* box : {CSpinEdit1, CSpinEdit2}) {
    box->OnChange = [this](TObject* Sender) { CSpinEdit1Change(Sender); };
    box->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit1KeyPress(Sender, Key); };
  }
  XPCheckBox2->OnClick = [this](TObject* Sender) { XPCheckBox2Click(Sender); };
  PaintBox1->OnPaint = [this](TObject* Sender) { PaintBox1Paint(Sender); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
}

void TFormEmptyFrame::Render(int width, int height, bool gradient)
{
  // The view goes back to the top left first, so that the position 0, 0 given to the paint box
  // below is the corner of the canvas.
  ScrollBox1->HorzScrollBar()->SetPosition(0);
  ScrollBox1->VertScrollBar()->SetPosition(0);
  // Made whole before it replaces the frame shown, so a size that cannot be
  // had leaves the last frame in place.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  if (gradient) {
    FillGradient(*bitmap, 0, 0, width, height, ComboBox2->ItemIndex(), Panel2->Color(), Panel5->Color());
  } else {
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Panel4->Color());
    canvas->FillRect(TRect(0, 0, width, height));
  }
  // Moving the new bitmap in frees the previous one, so no pointer to the old frame may be kept
  // across a call to Render.
  FEmptyBitmap = std::move(bitmap);
  PaintBox1->SetBounds(0, 0, width, height);
  PaintBox1->Repaint();
}

bool TFormEmptyFrame::PickColour(TPanel* swatch)
{
  TColorDialog& dialog = *AVIForm->ColorDialog1;
  // The colour dialog belongs to the main form and is shared, so it is preset from the swatch each
  // time instead of showing another caller's colour.
  dialog.SetColor(swatch->Color());
  if (!dialog.Execute())
    return false;
  swatch->SetColor(dialog.Color());
  return true;
}

void TFormEmptyFrame::XiButton3Click(TObject*)
{
  // The fill is fixed to solid, which matches the check box because this button is enabled only
  // while the gradient is off; the two gradient buttons pass true for the same reason. A cancelled
  // choice renders nothing.
  if (PickColour(Panel4))
    Render(CSpinEdit1->Value(), CSpinEdit2->Value(), false);
  XiButton1->SetFocus();
}

void TFormEmptyFrame::XiButton4Click(TObject*)
{
  if (PickColour(Panel2))
    Render(CSpinEdit1->Value(), CSpinEdit2->Value(), true);
  XiButton1->SetFocus();
}

void TFormEmptyFrame::XiButton5Click(TObject*)
{
  if (PickColour(Panel5))
    Render(CSpinEdit1->Value(), CSpinEdit2->Value(), true);
  XiButton1->SetFocus();
}

void TFormEmptyFrame::ComboBox2Change(TObject*)
{
  Render(CSpinEdit1->Value(), CSpinEdit2->Value(), XPCheckBox2->Checked());
  XiButton1->SetFocus();
}

void TFormEmptyFrame::CSpinEdit1Change(TObject* Sender)
{
  // A box without a number reads as its minimum and shows it.
  auto* box = dynamic_cast<TCSpinEdit*>(Sender);
  // Writing the value back puts a number into an emptied box, so the user sees the size that is
  // really used.
  if (box && box->Text().trimmed().isEmpty())
    box->SetValue(box->Value());
  try {
    Render(CSpinEdit1->Value(), CSpinEdit2->Value(), XPCheckBox2->Checked());
  } catch (...) {
    // When the typed size can't be rendered, the size stored in the main form is used. The box may
    // then still show the refused number: with 320 by 240 stored and 9000 typed, the frame is 320
    // by 240, and OK takes its size from the bitmap for that reason.
    Render(AVIForm->FEmptyFrameWidth, AVIForm->FEmptyFrameHeight, XPCheckBox2->Checked());
  }
}

void TFormEmptyFrame::CSpinEdit1KeyPress(TObject*, char16_t& Key)
{
  FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2);
}

void TFormEmptyFrame::XPCheckBox2Click(TObject*)
{
  const bool gradient = XPCheckBox2->Checked();
  XiButton4->SetEnabled(gradient);
  XiButton5->SetEnabled(gradient);
  XiButton3->SetEnabled(!gradient);
  Render(CSpinEdit1->Value(), CSpinEdit2->Value(), gradient);
  XiButton1->SetFocus();
}

void TFormEmptyFrame::PaintBox1Paint(TObject*)
{
  // The test covers a paint request that arrives before the first frame exists.
  if (FEmptyBitmap)
    PaintBox1->Canvas()->Draw(0, 0, FEmptyBitmap.get());
}
