/*
 * Offers six shape kinds in a borderless popup that closes itself after a choice. The click
 * handler writes the row index to AVIForm->FShapeKind and the row's text to the editor's status
 * bar, and FormShow selects the row from that same field.
 */
#include "editor/FormShape.h"

#include "app/AVIForm.h"
#include "editor/FormEditor.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"

TFormShape* FormShape = nullptr;

TFormShape::TFormShape(QWidget* owner) : TForm(owner)
{
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetClientWidth(130);
  SetClientHeight(150);

  RadioGroup1 = new TRadioGroup(this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->SetAlign(alClient);
  // The row index is stored as the shape kind, from 0 for the line to 5 for the circle, so
  // changing this order changes what a stored kind means.
  for (const char* key : {"ShapeItemLine", "ShapeItemRectangle", "ShapeItemEllipse", "ShapeItemRoundRect",
                          "ShapeItemSquare", "ShapeItemCircle"})
    RadioGroup1->Items()->Add(Txt(key));
  RadioGroup1->SetItemIndexSilently(0);
  RadioGroup1->OnClick = [this](TObject* Sender) { RadioGroup1Click(Sender); };

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void TFormShape::FormShow(TObject*)
{
  BringToFront();
  // Shows the kind in use without choosing it again.
  if (AVIForm)
    RadioGroup1->SetItemIndexSilently(AVIForm->FShapeKind);
}

void TFormShape::RadioGroup1Click(TObject*)
{
  const int index = RadioGroup1->ItemIndex();
  // With no row selected there is no text to fetch by index, so the popup stays open and nothing
  // is stored.
  if (index < 0)
    return;
  if (AVIForm)
    AVIForm->FShapeKind = index;
  if (FormEditor)
    FormEditor->StatusBar1->Panels()->Items(4)->SetText(RadioGroup1->Items()->Strings(index));
  Close();
}
