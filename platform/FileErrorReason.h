#pragma once

#include "platform/Exceptions.h"

#include <QString>

// Not an errno value: the file exists but could not be read, so a save does
// not write over it.
inline constexpr int kFileUnreadable = -1;

// Why a file could not be written, in words for the user: a full disk, no
// permission, a read-only medium, a missing folder, a file that could not be
// read (kFileUnreadable), and the other common causes, in the edition's
// language; the error's number for anything else.
QString FileErrorReason(int error);

// "Cannot write the file "name": reason." for a save that failed on the way;
// without the reason for error 0 (none known).
QString FileWriteFailedText(const QString& fileName, int error);

// "Cannot create file "name": reason." for a save whose file (or its
// temporary file) could not be made; without the reason for error 0.
QString FileCreateFailedText(const QString& fileName, int error);

// The errno value (or kFileUnreadable) behind a failed save, carried with
// the stream error it raises, so that a caller can name the cause in the
// user's language whatever the error's own message says.
class TSystemError {
public:
  explicit TSystemError(int error) : FError(error) {}
  virtual ~TSystemError() = default;
  int SystemError() const { return FError; }

private:
  int FError;
};

class EFCreateSystemError : public EFCreateError, public TSystemError {
public:
  EFCreateSystemError(QString message, int error) : EFCreateError(std::move(message)), TSystemError(error) {}
};

class EWriteSystemError : public EWriteError, public TSystemError {
public:
  EWriteSystemError(QString message, int error) : EWriteError(std::move(message)), TSystemError(error) {}
};

// The errno value an exception carries, 0 when it carries none.
inline int SystemErrorOf(const Exception& e)
{
  const auto* carried = dynamic_cast<const TSystemError*>(&e);
  return carried ? carried->SystemError() : 0;
}
