#include "morph/FormTween.h"

#include "platform/Texts.h"

TFormTween* FormTween = nullptr;

TFormTween::TFormTween(QWidget* owner) : TForm(owner)
{
  SetCaption(Txt("TweenCaption"));
}
