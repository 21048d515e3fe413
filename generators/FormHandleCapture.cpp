#include "generators/FormHandleCapture.h"

#include "app/AVIForm.h"
#include "platform/Texts.h"

TFormHandleCapture* FormHandleCapture = nullptr;

TFormHandleCapture::TFormHandleCapture(QWidget* owner) : TForm(owner)
{
  SetCaption(Txt("HandleCaptureCaption"));
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

void TFormHandleCapture::FormCloseQuery(TObject*, bool& CanClose)
{
  if (AVIForm)
    AVIForm->Show();
  CanClose = true;
}
