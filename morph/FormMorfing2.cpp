#include "morph/FormMorfing2.h"

#include "platform/Texts.h"

TFormMorfing2* FormMorfing2 = nullptr;

TFormMorfing2::TFormMorfing2(QWidget* owner) : TForm(owner) { SetCaption(Txt("Morfing2Caption")); }
