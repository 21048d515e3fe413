/*
 * Edits the pen width, from 1 to 20, in a small tool window. There is no OK step: each change in
 * the number box goes straight to AVIForm->FPenWidth and to the editor's status bar. FormShow
 * loads the box from the same field, and closing leaves the window's position with the editor.
 */
#include "editor/FormWidth.h"

#include "app/AVIForm.h"
#include "editor/FormEditor.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpinEdit.h"

#include <QMouseEvent>

TFormWidth* FormWidth = nullptr;

namespace {

constexpr char16_t kEnter = u'\r';
constexpr char16_t kEscape = 0x1B;
constexpr int kSpinWidth = 50;
constexpr int kSpinHeight = 22;

} // namespace

TFormWidth::TFormWidth(QWidget* owner) : TForm(owner)
{
  SetCaption(Txt("WidthCaption"));
  SetBorderStyle(bsToolWindow);
  SetFormStyle(fsStayOnTop);
  SetClientHeight(36);
  SetWidth(80);
  setMouseTracking(true);

  CSpinEdit1 = new TCSpinEdit(this);
  CSpinEdit1->setObjectName(QStringLiteral("CSpinEdit1"));
  CSpinEdit1->SetMinValue(1);
  CSpinEdit1->SetMaxValue(20);
  CSpinEdit1->SetValue(1);
  CSpinEdit1->SetAutoSelect(false);
  // Digits only (the number box refuses every other character), centred.
  CSpinEdit1->SetBounds(0, 0, kSpinWidth, kSpinHeight);
  // The second call centres the box by the size it really has after the first. If it kept the
  // height of 22, a client height of 36 puts its top at 7.
  CSpinEdit1->SetBounds((ClientWidth() - CSpinEdit1->Width()) / 2, (ClientHeight() - CSpinEdit1->Height()) / 2,
                        CSpinEdit1->Width(), CSpinEdit1->Height());
  // Attached after the starting value is set, so building the window does not overwrite the stored
  // pen width with 1.
  CSpinEdit1->OnChange = [this](TObject* Sender) { CSpinEdit1Change(Sender); };
  if (IsEnglishEdition())
    CSpinEdit1->OnKeyPress = [](TObject*, char16_t& Key) {
      // Setting the key to 0 discards it, so the box does not act on Enter or Escape.
      if (Key == kEnter || Key == kEscape)
        Key = 0;
    };

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

void TFormWidth::FormShow(TObject*)
{
  if (AVIForm) {
    // In the other editions the change handler stays attached. A stored width of 25 becomes 20 in
    // the box, and that change writes 20 back to FPenWidth and to the status bar.
    if (IsEnglishEdition()) {
      // Opening the window changes neither the pen width nor the status text.
      TDetachedHandler quiet(CSpinEdit1->OnChange);
      CSpinEdit1->SetValue(AVIForm->FPenWidth);
    } else {
      // A value the box cannot hold comes back within 1..20 as a change.
      CSpinEdit1->SetValue(AVIForm->FPenWidth);
    }
  }
  BringToFront();
}

void TFormWidth::CSpinEdit1Change(TObject*)
{
  const int value = CSpinEdit1->Value();
  if (AVIForm)
    AVIForm->FPenWidth = value;
  if (FormEditor)
    FormEditor->StatusBar1->Panels()->Items(3)->SetText(Txt("EdPen") + QString::number(value));
  update();
}

void TFormWidth::FormCloseQuery(TObject*, bool& CanClose)
{
  // The window opens again where it was closed.
  if (FormEditor) {
    FormEditor->FWidthLeft = Left();
    FormEditor->FWidthTop = Top();
  }
  CanClose = true;
}

// The cursor belongs to the whole screen, so one set by another window, such as the palette's
// picker, would remain over this form. Mouse tracking lets this run on plain hovering.
void TFormWidth::FormMouseMove(TObject*, TShiftState, int, int)
{
  if (Screen)
    Screen->SetCursor(crDefault);
}

void TFormWidth::mouseMoveEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  FormMouseMove(this, ShiftStateFromQt(event->modifiers(), event->buttons()), at.x(), at.y());
  TForm::mouseMoveEvent(event);
}
