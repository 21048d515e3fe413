// The main window's command that opens the paint editor.
#include "app/AVIForm.h"
#include "editor/FormEditor.h"

void TAVIForm::ActionEditorExecute(TObject*)
{
  if (!FormEditor)
    return;
  // While the editor is open the filter dialogs serve its picture instead
  // of the frames; on every way out they serve the frames again.
  FEffectsOnFrames = false;
  try {
    FormEditor->ShowModal();
  } catch (...) {
    FEffectsOnFrames = true;
    throw;
  }
  FEffectsOnFrames = true;
}
