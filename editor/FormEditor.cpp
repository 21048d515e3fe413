#include "editor/FormEditor.h"

#include "platform/Texts.h"

TFormEditor* FormEditor = nullptr;

TFormEditor::TFormEditor(QWidget* owner) : TForm(owner)
{
  SetCaption(Txt("EditorCaption"));
}
