#pragma once

#include <QString>

// Why a file could not be written, in words for the user: a full disk, no
// permission, a read-only medium, a missing folder; the system's own text
// for anything else.
QString FileErrorReason(int error);

// "Cannot write the file "name": reason." for a save that failed on the way.
QString FileWriteFailedText(const QString& fileName, int error);
