#include "output/FormAVIEditor.h"

#include "platform/Texts.h"

TFormAVIEditor* FormAVIEditor = nullptr;

TFormAVIEditor::TFormAVIEditor(QWidget* owner) : TForm(owner)
{
  SetCaption(Txt("AviEditorCaption"));
}
