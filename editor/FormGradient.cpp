/*
 * Lets the user choose two colours and one of 14 directions for a gradient and shows the result at
 * once. The choice lives in the two swatches and the list: DrawPreview reads them, renders into
 * FPreview and asks for a repaint, and the paint handler just copies that bitmap to the screen.
 * The starting values come from AVIForm in the constructor and go back to it in the OK button's
 * handler, so cancelling leaves the main window's settings as they were.
 */
#include "editor/FormGradient.h"

#include "app/AVIForm.h"
#include "app/DialogSwatch.h"
#include "editor/EditorToolWindows.h"
#include "editor/FormEditor.h"
#include "frames/BitmapHelpers.h"
#include "frames/FillGradient.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>

namespace {

// Kinds run from 0 to 13. The same number picks the text key, the row in the list and the
// direction given to FillGradient.
constexpr int kGradientKinds = 14;
constexpr int kPreviewWidth = 145;
constexpr int kPreviewHeight = 77;

TXiButton* Button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
  auto* button = MakeControl<TXiButton>(parent, name, left, top, width, 24);
  button->SetCaption(caption);
  return button;
}

} // namespace

TFormGradient::TFormGradient(QWidget* owner) : TForm(owner)
{
  setObjectName(QStringLiteral("FormGradient"));
  SetCaption(Txt("GradCaption"));
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientWidth(318);
  SetClientHeight(156);

  XiButton4 = Button(this, "XiButton4", Txt("GradStart"), 8, 8, 80);
  XiButton4->SetHint(Txt("GradStartHint"));
  XiButton4->SetShowHint(true);
  Panel1 = MakeSwatch(this, "Panel1", 96, 8, clWhite);
  XiButton5 = Button(this, "XiButton5", Txt("GradEnd"), 8, 40, 80);
  XiButton5->SetHint(Txt("GradEndHint"));
  XiButton5->SetShowHint(true);
  Panel2 = MakeSwatch(this, "Panel2", 96, 40, clBlack);
  ComboBox1 = MakeControl<TComboBox>(this, "ComboBox1", 8, 76, 148, 24);
  ComboBox1->SetStyle(csDropDownList);
  // The rows must be added in this order, because the row index is what gets drawn and stored. Row
  // 3, for instance, takes the text with the key EmptyKind3.
  for (int kind = 0; kind < kGradientKinds; ++kind)
    ComboBox1->Items()->Add(Txt(QStringLiteral("EmptyKind%1").arg(kind).toLatin1().constData()));
  PaintBox1 = MakeControl<TPaintBox>(this, "PaintBox1", 166, 8, kPreviewWidth, kPreviewHeight);

  XiButton1 = Button(this, "XiButton1", Txt("GradOk"), 8, 120, 110);
  XiButton1->SetModalResult(mrOk);
  // The English edition's OK is not the default button: it takes the focus
  // after every change of direction instead.
  XiButton1->SetDefault(!IsEnglishEdition());
  XiButton2 = Button(this, "XiButton2", Txt("GradCancel"), 128, 120, 110);
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);

  // 1. The preview in the screen's format, the colours and direction of
  // the main window.
  FPreview = std::make_unique<TBitmap>();
  if (!IsEnglishEdition())
    FPreview->SetPixelFormat(ScreenPixelFormat());
  // The size must be set before the first DrawPreview, which takes the area to fill from the
  // bitmap and not from the paint box.
  FPreview->SetSize(PaintBox1->Width(), PaintBox1->Height());
  if (AVIForm) {
    Panel1->SetColor(AVIForm->FGradientStartColor);
    Panel2->SetColor(AVIForm->FGradientEndColor);
    // A stored kind outside the list is pulled to the nearest end, so 20 selects row 13 and -1
    // selects row 0.
    ComboBox1->SetItemIndex(std::clamp(AVIForm->FGradientKind, 0, kGradientKinds - 1));
  } else {
    ComboBox1->SetItemIndex(0);
  }
  // The handlers are attached once the starting values are in place, so setting those values runs
  // none of them. The explicit DrawPreview at the end makes the first picture.
  ComboBox1->OnChange = [this](TObject* Sender) { ComboBox1Change(Sender); };
  XiButton4->OnClick = [this](TObject* Sender) { XiButton4Click(Sender); };
  XiButton5->OnClick = [this](TObject* Sender) { XiButton5Click(Sender); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  PaintBox1->OnPaint = [this](TObject* Sender) { PaintBox1Paint(Sender); };
  DrawPreview();
}

// Defined here because the header only declares TBitmap, and the unique_ptr needs the complete
// type to delete FPreview.
TFormGradient::~TFormGradient() = default;

void TFormGradient::DrawPreview()
{
  FillGradient(*FPreview, 0, 0, FPreview->Width(), FPreview->Height(), ComboBox1->ItemIndex(), Panel1->Color(),
               Panel2->Color());
  PaintBox1->Refresh();
}

void TFormGradient::PaintBox1Paint(TObject*) { PaintBox1->Canvas()->Draw(0, 0, FPreview.get()); }

void TFormGradient::ComboBox1Change(TObject*)
{
  DrawPreview();
  if (IsEnglishEdition())
    XiButton1->SetFocus();
}

void TFormGradient::PickColour(TPanel* swatch)
{
  if (!AVIForm || !AVIForm->ColorDialog1)
    return;
  {
    // The editor's tool windows must not cover the colour dialog.
    std::unique_ptr<TToolWindowsLowered> lowered;
    // The guard needs an editor, so it is held by a pointer that stays null without one. It lives
    // to the end of the block and so spans the whole run of the dialog and the focus change after
    // it.
    if (FormEditor)
      lowered = std::make_unique<TToolWindowsLowered>(*FormEditor);
    TColorDialog& dialog = *AVIForm->ColorDialog1;
    // The dialog belongs to the main window and may still hold another colour, so it is first set
    // to the swatch's own. If it is cancelled, swatch and preview stay as they are.
    dialog.SetColor(swatch->Color());
    if (dialog.Execute()) {
      swatch->SetColor(dialog.Color());
      DrawPreview();
    }
    XiButton1->SetFocus();
  }
}

void TFormGradient::XiButton4Click(TObject*) { PickColour(Panel1); }

void TFormGradient::XiButton5Click(TObject*) { PickColour(Panel2); }

void TFormGradient::XiButton1Click(TObject*)
{
  if (!AVIForm)
    return;
  // These fields are also what the constructor reads, so the next dialog opens with this choice.
  // The button's modal result ends the dialog, so nothing here has to close it.
  AVIForm->FGradientStartColor = Panel1->Color();
  AVIForm->FGradientEndColor = Panel2->Color();
  AVIForm->FGradientKind = ComboBox1->ItemIndex();
}
