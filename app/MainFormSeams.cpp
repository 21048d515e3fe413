// Commands and readers of the main window whose work lands later, each
// with what stands in its place until then. Each function moves to the
// file of its subsystem when its work is done; nothing here pretends to do
// that work.
#include "app/AVIForm.h"

// Registry values (the per-user key). Until the reader exists, start as
// when the key cannot be opened: every filter command visible (as made)
// and a recent-project list of five empty entries.
void TAVIForm::LoadRegistrySettings()
{
  FRecentProjects->Clear();
  for (int i = 0; i < 5; ++i)
    FRecentProjects->Add(QString());
}

// Registry values at close: nothing is written until the writer exists.
void TAVIForm::SaveRegistrySettings() {}

// Settings file: its built-in defaults are in force; reading the file
// itself, the folder checks and the viewer-program lookup come later.
void TAVIForm::LoadSettings() { SetSettingsDefaults(); }

// The visible-filter list of the paint editor (filter subsystem): until it
// exists the list stays empty and the start values stand.
void TAVIForm::RebuildFilterList() {}

// Command line (project file or folder batch mode): not yet.
void TAVIForm::ProcessCommandLine(TMessage&) {}

// New-project wizard: not yet.
void TAVIForm::ActionWizardExecute(TObject*) {}

// Frames handed over by the transition tools and the AVI converter: not yet.
void TAVIForm::OnFramesIncluded() {}
void TAVIForm::OnFramesFromAviEditor(TMessage&) {}
