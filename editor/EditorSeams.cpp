// Editor work that lands with a later part of the editor, and what stands in
// its place until then. Nothing here pretends to do that work.
#include "editor/FormEditor.h"
