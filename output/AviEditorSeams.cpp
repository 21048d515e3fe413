// The converter's frame and export commands arrive with their own work;
// until then each stands here without pretending to do it.
#include "output/FormAVIEditor.h"

// Stopping an export: no export can run yet, so there is nothing to stop.
void TFormAVIEditor::ActionBreakExecute(TObject*) {}
