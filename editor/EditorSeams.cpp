// Editor work that lands with a later part of the editor, and what stands in
// its place until then. Nothing here pretends to do that work.
#include "editor/FormEditor.h"

// Fixing a floating picture or typed text (clipboard, insertion and text
// tool): nothing can float yet, so there is nothing to fix.
void TFormEditor::FixFloating() {}
