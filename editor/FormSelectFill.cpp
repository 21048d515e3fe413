/*
 * Ties the editor's fill kind to a list of three rows and opens the settings that belong to the
 * kind. A change in the list writes FormEditor->FFillKind and the status text; the button then
 * reads that field, not the list, to decide what to open. FormShow copies the field back into the
 * list, so a kind set elsewhere appears at the next showing.
 */
#include "editor/FormSelectFill.h"

#include "editor/FormEditor.h"
#include "editor/FormGradient.h"
#include "editor/FormMagic.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ControlsCursor.h"
#include "platform/ui/ControlsKeys.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowTopmost.h"
#include "platform/ui/XiControls.h"

#include <QMouseEvent>

TFormSelectFill* FormSelectFill = nullptr;

namespace {

// The position in both tables is the fill kind, so their order must match each other, kMagicKind
// and the cases in XiButton1Click. A new kind needs an entry in each table and a higher kKinds.
constexpr const char* kKindItems[] = {"SelectFillSolid", "SelectFillGradient", "SelectFillMagic"};
constexpr const char* kKindStatus[] = {"EdFillSolid", "EdFillGradient", "EdFillMagic"};
constexpr int kKinds = 3;
constexpr int kMagicKind = 2;

} // namespace

// The range check protects the table lookup and gives an empty text for an unknown kind. For kind
// 2 and tolerance 40, the English edition returns the kind's text, a space and 40; other editions
// leave the number out.
QString FillKindStatus(int kind, int tolerance)
{
  if (kind < 0 || kind >= kKinds)
    return QString();
  QString text = Txt(kKindStatus[kind]);
  if (kind == kMagicKind && IsEnglishEdition())
    text += QLatin1Char(' ') + QString::number(tolerance);
  return text;
}

TFormSelectFill::TFormSelectFill(QWidget* owner) : TForm(owner)
{
  setObjectName(QStringLiteral("FormSelectFill"));
  SetCaption(Txt("SelectFillCaption"));
  SetBorderStyle(bsToolWindow);
  SetFormStyle(fsStayOnTop);
  SetClientWidth(140);
  SetClientHeight(64);
  setMouseTracking(true);

  ComboBox1 = new TComboBox(this);
  ComboBox1->SetName(QStringLiteral("ComboBox1"));
  ComboBox1->SetStyle(csDropDownList);
  ComboBox1->SetBounds(8, 6, 124, 22);
  for (const char* key : kKindItems)
    ComboBox1->Items()->Add(Txt(key));
  // Row 0 stands until FormShow reads the editor's kind, and remains if there is no editor.
  ComboBox1->SetItemIndex(0);
  ComboBox1->OnChange = [this](TObject* Sender) { ComboBox1Change(Sender); };

  XiButton1 = new TXiButton(this);
  XiButton1->SetName(QStringLiteral("XiButton1"));
  XiButton1->SetCaption(Txt("SelectFillOptions"));
  XiButton1->SetBounds(8, 34, 124, 24);
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  // The button is a widget of its own and receives the moves made over it, so it passes them to
  // the form's handler. Otherwise the cursor would not be reset there.
  XiButton1->Widget()->setMouseTracking(true);
  XiButton1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    FormMouseMove(Sender, Shift, X, Y);
  };

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

void TFormSelectFill::FormShow(TObject*)
{
  SetWindowTopmost(*this, true);
  // Set from code, the list runs no change handler.
  if (FormEditor && FormEditor->FFillKind >= 0 && FormEditor->FFillKind < kKinds)
    ComboBox1->SetItemIndex(FormEditor->FFillKind);
}

void TFormSelectFill::ComboBox1Change(TObject*)
{
  const int kind = ComboBox1->ItemIndex();
  // The list's index is negative when no row is selected; the stored kind is then left alone.
  if (!FormEditor || kind < 0 || kind >= kKinds)
    return;
  FormEditor->FFillKind = kind;
  FormEditor->StatusBar1->Panels()->Items(5)->SetText(FillKindStatus(kind, FormEditor->FTolerance));
}

void TFormSelectFill::XiButton1Click(TObject*)
{
  if (!FormEditor)
    return;
  switch (FormEditor->FFillKind) {
  case 0: FormEditor->ChooseCurrentColor(); break;
  case 1: {
    // Made anew for each click because the constructor loads the current settings. The result of
    // ShowModal is not needed: the dialog's own OK handler has stored the values by then. The
    // tolerance dialog below works the same way.
    const auto dialog = std::make_unique<TFormGradient>(nullptr);
    dialog->ShowModal();
    break;
  }
  case kMagicKind: {
    const auto dialog = std::make_unique<TFormMagic>(nullptr);
    dialog->ShowModal();
    break;
  }
  default: break;
  }
}

void TFormSelectFill::FormCloseQuery(TObject*, bool& CanClose)
{
  // The window opens again where it was closed.
  if (FormEditor) {
    FormEditor->FSelectFillLeft = Left();
    FormEditor->FSelectFillTop = Top();
  }
  CanClose = true;
}

void TFormSelectFill::FormMouseMove(TObject*, TShiftState, int, int)
{
  if (Screen)
    Screen->SetCursor(crDefault);
}

void TFormSelectFill::mouseMoveEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  FormMouseMove(this, ShiftStateFromQt(event->modifiers(), event->buttons()), at.x(), at.y());
  TForm::mouseMoveEvent(event);
}
