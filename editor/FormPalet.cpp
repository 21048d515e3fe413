/*
 * Shows the palette picture as a window and turns a click on one of its pixels into the editor's
 * drawing colour. The constructor makes the picture, fits the window to it and remembers the
 * background colour that Image1MouseUp later compares with. A colour that passes goes to
 * FormEditor, which also leaves its picking mode and becomes the active window again. Two move
 * handlers share the screen cursor: the picture sets the picker, the form sets the default.
 */
#include "editor/FormPalet.h"

#include "editor/FormEditor.h"
#include "editor/PaletteImage.h"
#include "platform/Bitmap.h"
#include "platform/Texts.h"
#include "platform/ui/ControlsCursor.h"
#include "platform/ui/ControlsKeys.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/WindowTopmost.h"

#include <QMouseEvent>

TFormPalet* FormPalet = nullptr;

namespace {

// The program's colour picker cursor.
constexpr TCursor kPickerCursor = 1;

} // namespace

TFormPalet::TFormPalet(QWidget* owner) : TForm(owner)
{
  setObjectName(QStringLiteral("FormPalet"));
  SetCaption(Txt("PaletCaption"));
  SetBorderStyle(bsToolWindow);
  SetFormStyle(fsStayOnTop);
  setMouseTracking(true);

  Image1 = new TImage(this);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetAutoSize(true);
  const std::unique_ptr<TBitmap> palette = MakePaletteBitmap();
  Image1->AssignPicture(palette.get());
  Image1->SetBounds(0, 0, palette->Width(), palette->Height());
  // Without tracking, Qt sends move events only while a button is held. The picture and the form
  // are separate widgets, so each needs its own setting for the cursor to change on plain
  // hovering.
  Image1->Widget()->setMouseTracking(true);
  Image1->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Image1MouseUp(Sender, Button, Shift, X, Y);
  };
  Image1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    Image1MouseMove(Sender, Shift, X, Y);
  };
  // 1. The window is as large as the picture and its frame.
  SetClientWidth(palette->Width());
  SetClientHeight(palette->Height());
  // A swatch must differ from this colour, since clicks on pixels that match it are ignored.
  FBackColor = palette->PixelColor(0, 0);

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

void TFormPalet::Image1MouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
  TBitmap* picture = Image1->PictureBitmap();
  // A button pressed on the picture can be released outside it, and Qt still reports that release
  // here. In a picture 100 pixels wide, X is good from 0 to 99.
  if (!picture || X < 0 || Y < 0 || X >= picture->Width() || Y >= picture->Height())
    return;
  const TColor color = picture->PixelColor(X, Y);
  // 2. The background between the swatches is no colour to take.
  if (color == FBackColor || !FormEditor)
    return;
  FormEditor->UpdateDrawColor(color);
  // Taking a colour here also ends the picking mode. The flag and the button's pressed state are
  // cleared together so that they keep agreeing.
  if (FormEditor->FPickColor) {
    FormEditor->ButPipi->SetDown(false);
    FormEditor->FPickColor = false;
  }
  if (FormEditor->Visible())
    FormEditor->FrameWindow()->activateWindow();
}

void TFormPalet::Image1MouseMove(TObject*, TShiftState, int, int)
{
  if (Screen)
    Screen->SetCursor(kPickerCursor);
}

void TFormPalet::FormMouseMove(TObject*, TShiftState, int, int)
{
  if (Screen)
    Screen->SetCursor(crDefault);
}

void TFormPalet::FormShow(TObject*) { SetWindowTopmost(*this, true); }

void TFormPalet::FormCloseQuery(TObject*, bool& CanClose)
{
  // The window opens again where it was closed.
  if (FormEditor) {
    FormEditor->FPaletLeft = Left();
    FormEditor->FPaletTop = Top();
  }
  CanClose = true;
}

void TFormPalet::mouseMoveEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  FormMouseMove(this, ShiftStateFromQt(event->modifiers(), event->buttons()), at.x(), at.y());
  TForm::mouseMoveEvent(event);
}
