#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Every save that replaces a file writes a temporary file beside it and
// renames that over the file once it is complete. These are the steps all
// such writers share, so that each of them treats links and read-only files
// alike.

// The file a save of fileName replaces.
struct TReplaceTarget {
  // fileName with its symbolic links followed, also a last link to a file
  // that does not exist yet: the save writes the file the link names, and
  // the link stays a link.
  QByteArray Path;
  // What the new file is given: the old file's permissions, or, for a new
  // file, what the user's umask leaves of 0666.
  mode_t Mode = 0;
};

// 0, or the errno value that says why fileName cannot be replaced: ELOOP for
// links that lead round in a circle, EISDIR for a folder, EACCES for a file
// that may not be written (no write permission, or no write bit at all: a
// read-only file, which even the super-user leaves alone, because the rename
// would replace it without asking the file).
int FindReplaceTarget(const QString& fileName, TReplaceTarget& target);

// Creates the temporary file beside the target under a name no other save
// uses (the target's name, ".velto-" and six random characters, made only
// when it does not exist), with the target's permissions. Two saves of one
// file, by two threads or two programs, thus each write a file of their own,
// and the target is always one whole file: the old one or either new one.
// The descriptor holds an exclusive lock (flock) on the file: the writer
// keeps it open until the file is renamed into place or removed. Before
// creating it, the temporary files of earlier saves of the same target that
// nobody holds that lock on (their writer was killed) are removed; a
// running writer's file stays. The descriptor, or -1 with errno set.
int OpenReplacement(const TReplaceTarget& target, QByteArray& tempName);

// Renames the temporary file over the target: 0, or the errno value. The
// writer still holds the temporary file open (and so its lock) while it does.
int PutReplacementInPlace(const QByteArray& tempName, const TReplaceTarget& target);

// Whether a file that exists must not be written to: it has no write bit at
// all, or we lack write permission. Sets errno to EACCES when so.
bool IsReadOnlyFile(const QByteArray& path);

// The message of a save whose file could not be made: "Cannot create file
// "name": reason." in the edition's language.
QString CannotCreateText(const QString& fileName, int error);
