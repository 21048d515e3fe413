// Commands and readers of the main window whose work lands later, each
// with what stands in its place until then. Each function moves to the
// file of its subsystem when its work is done; nothing here pretends to do
// that work.
#include "app/AVIForm.h"

// Project reader: the name goes to the front of the recent list, which the
// reader does before anything else; reading the file itself comes later.
void TAVIForm::LoadProject(const QString& FileName) { UpdateRecentProjects(FileName); }

// The visible-filter list of the paint editor (filter subsystem): until it
// exists the list stays empty and the start values stand.
void TAVIForm::RebuildFilterList() {}

// Command line (project file or folder batch mode): not yet.
void TAVIForm::ProcessCommandLine(TMessage&) {}

// New-project wizard: not yet.
void TAVIForm::ActionWizardExecute(TObject*) {}

// The per-frame GIF options dialog (output subsystem): not yet.
void TAVIForm::EditFrameGifOptions() {}
