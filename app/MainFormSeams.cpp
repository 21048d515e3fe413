// Commands and readers of the main window whose work lands later, each
// with what stands in its place until then. Each function moves to the
// file of its subsystem when its work is done; nothing here pretends to do
// that work.
#include "app/AVIForm.h"

// The visible-filter list of the paint editor (filter subsystem): until it
// exists the list stays empty and the start values stand.
void TAVIForm::RebuildFilterList() {}

