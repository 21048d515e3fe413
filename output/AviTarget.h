#pragma once

#include <QString>

// Whether an AVI writer may put its file at path: a new name, or an existing
// file that we may replace (not a folder, not read-only, in a folder we may
// write). The writer replaces a file only once the new one is complete.
bool AviTargetReplaceable(const QString& path);
