/*
 * Carries one save from temporary file to finished target. Create resolves the target, opens the
 * locked temporary file and wraps its descriptor in a stream; the caller writes through Stream()
 * and ends with Commit or Discard. Both destroy the streams, so a reference from Stream() must not
 * be used afterwards.
 */
#include "platform/ReplacingFile.h"

#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {
ReplacingFile::StreamFilter& Filter()
{
  static ReplacingFile::StreamFilter filter;
  return filter;
}
} // namespace

void ReplacingFile::SetStreamFilterForTest(StreamFilter filter)
{
  Filter() = std::move(filter);
}

std::unique_ptr<ReplacingFile> ReplacingFile::Create(const QString& fileName)
{
  TReplaceTarget target;
  if (const int error = FindReplaceTarget(fileName, target)) {
    errno = error;
    return nullptr;
  }
  QByteArray temp;
  const int fd = OpenReplacement(target, temp);
  if (fd < 0)
    return nullptr;
  std::unique_ptr<TFileStream> file;
  try {
    file = TFileStream::Adopt(FileNameFromBytes(temp), fd);
  } catch (const EStreamError&) {
    // Kept before unlink, which may overwrite errno.
    const int error = errno;
    ::unlink(temp.constData());
    errno = error;
    return nullptr;
  }
  return std::unique_ptr<ReplacingFile>(new ReplacingFile(std::move(target), std::move(temp), std::move(file)));
}

ReplacingFile::ReplacingFile(TReplaceTarget target, QByteArray temp, std::unique_ptr<TFileStream> file)
    : FTarget(std::move(target)), FTemp(std::move(temp)), FTempName(FileNameFromBytes(FTemp)), FFile(std::move(file))
{
  // The filter refers to *FFile, so it has to be destroyed first, as Commit and Discard do. A
  // filter function that returns null leaves the plain file in use.
  if (Filter())
    FFilter = Filter()(*FFile);
  FStream = FFilter ? FFilter.get() : FFile.get();
}

ReplacingFile::~ReplacingFile()
{
  Discard();
}

bool ReplacingFile::Commit()
{
  // A second call answers false, even after a successful first one.
  if (FDone)
    return false;
  if (!FFile->Flush())
    FError = FFile->WriteError();
  else if (::fsync(fileno(FFile->Handle())) != 0)
    FError = errno;
  // An error recorded by the stream stops the rename even when the flush and sync succeed.
  if (!FError && FFile->WriteError())
    FError = FFile->WriteError();
  // Renamed while the file is still open: its lock tells a save that
  // starts meanwhile that this writer runs.
  if (!FError)
    FError = PutReplacementInPlace(FTemp, FTarget);
  if (FError) {
    Discard();
    return false;
  }
  FFilter.reset();
  FFile.reset();
  FDone = true;
  return true;
}

// Meaningful only after a failure: with nothing recorded it answers ENOSPC, not 0.
int ReplacingFile::WriteError() const
{
  if (FError)
    return FError;
  if (FFile && FFile->WriteError())
    return FFile->WriteError();
  return ENOSPC;
}

void ReplacingFile::Discard()
{
  // After a Commit the temporary name is no longer ours, so the destructor must not unlink it.
  if (FDone)
    return;
  FFilter.reset();
  // Removed before the descriptor (and its lock) goes.
  ::unlink(FTemp.constData());
  FFile.reset();
  FDone = true;
}
