// The main form's command for the AVI background colour and sound track.
#include "app/AVIForm.h"

#include "output/FormAddSound.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"

void TAVIForm::ActionInsertWavExecute(TObject*)
{
  TFormAddSound dialog(nullptr, *this);
  FChanged = false;
  if (dialog.ShowModal() != mrOk)
    return;
  ActionSaveProject->SetEnabled(ActionSaveProject->Enabled() || FChanged);
  FChanged = false;
  // The idle preview of an AVI project shows the background colour.
  PaintBox1->Refresh();
}
