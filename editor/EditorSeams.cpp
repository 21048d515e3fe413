// Editor work that lands with a later part of the editor, and what stands in
// its place until then. Nothing here pretends to do that work.
#include "editor/FormEditor.h"

// Filling the selection by a click inside its outline comes with the fill
// tool; until then such a click changes nothing.
void TFormEditor::FillSelectionAt(int, int) {}
