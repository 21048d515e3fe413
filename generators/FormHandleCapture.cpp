#include "generators/FormHandleCapture.h"

#include "platform/Texts.h"

TFormHandleCapture* FormHandleCapture = nullptr;

TFormHandleCapture::TFormHandleCapture(QWidget* owner) : TForm(owner)
{
  SetCaption(Txt("HandleCaptureCaption"));
}
