#include "app/FormWizard.h"

#include "platform/Texts.h"

TFormWizard* FormWizard = nullptr;

TFormWizard::TFormWizard(QWidget* owner) : TForm(owner)
{
  SetCaption(Txt("WizardCaption"));
}
