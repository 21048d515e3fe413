// The main window's command that shows the AVI converter.
#include "app/AVIForm.h"

#include "output/FormAVIEditor.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolBars.h"

void TAVIForm::ConnectAviConverterCommand()
{
  ItemAvi->OnClick = [this](TObject* Sender) { ItemAviClick(Sender); };
  ToolButAvi->OnClick = [this](TObject* Sender) { ItemAviClick(Sender); };
}

void TAVIForm::ItemAviClick(TObject*)
{
  if (FormAVIEditor)
    FormAVIEditor->Show();
}
