// Commands and readers of the main window whose work lands later, each
// with what stands in its place until then. Each function moves to the
// file of its subsystem when its work is done; nothing here pretends to do
// that work.
#include "app/AVIForm.h"
#include "output/CreateAndSave.h"

// Command line (project file or folder batch mode): not yet.
void TAVIForm::ProcessCommandLine(TMessage&) {}

// New-project wizard: not yet.
void TAVIForm::ActionWizardExecute(TObject*) {}

// The output command (animated GIF or AVI file): not yet.
void CreateAndSave(TAVIForm*) {}
