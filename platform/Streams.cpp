/*
 * Implements byte streams over a C FILE and over a memory buffer, with shared helpers built on the
 * virtual Read, Write and Seek. Read and Write may return short counts; ReadBuffer and WriteBuffer
 * turn these into exceptions, and copying, loading and saving rely on that. File streams also keep
 * the system error of a failed write, since the short count alone does not tell the reason.
 */
#include "platform/Streams.h"

#include "platform/CodecLimits.h"
#include "platform/FileErrorReason.h"
#include "platform/Paths.h"
#include "platform/ReplaceTarget.h"
#include "platform/ReplacingFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

int64_t TStream::Size()
{
  // The size is found by moving to the end and back, so the stream must be able to seek; the
  // caller's position is kept.
  const int64_t pos = Seek(0, soFromCurrent);
  const int64_t size = Seek(0, soFromEnd);
  Seek(pos, soFromBeginning);
  return size;
}

void TStream::SetSize(int64_t) { throw EStreamError(QStringLiteral("Stream size cannot be changed")); }

void TStream::ReadBuffer(void* buffer, int64_t count)
{
  if (count > 0 && Read(buffer, count) != count)
    throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void* buffer, int64_t count)
{
  if (count > 0 && Write(buffer, count) != count)
    throw EWriteError(QStringLiteral("Stream write error"));
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
  // Zero means the whole source from its start, not nothing; for other counts the copy begins at
  // the source's current position.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  // Blocks are at most 65536 bytes: a count of 150000 goes as 65536, 65536 and 18928. If the
  // source ends early, ReadBuffer throws with the earlier blocks already written.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
  int64_t left = count;
  while (left > 0) {
    const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(buffer.size()));
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

TFileStream::TFileStream(const QString& fileName, unsigned mode) : FFileName(fileName)
{
  const QByteArray path = FileNameBytes(fileName);
  if (mode == fmCreate) {
    FFile = std::fopen(path.constData(), "w+b");
    if (!FFile)
      throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
    return;
  }
  // The low two bits choose the access, and anything but fmOpenRead opens for reading and writing
  // without truncating. The remaining bits are not consulted.
  const unsigned access = mode & 0x3;
  const char* how = access == fmOpenRead ? "rb" : "r+b";
  FFile = std::fopen(path.constData(), how);
  if (!FFile)
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                          .arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
  // A folder opens for reading too (its size then reads as 8 EiB); so does a
  // device or a pipe, which never ends. Only a regular file is a file.
  struct stat st {};
  if (::fstat(fileno(FFile), &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    // A constructor that throws gets no destructor call, so the file has to be closed here.
    std::fclose(FFile);
    FFile = nullptr;
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                          .arg(fileName, QString::fromLocal8Bit(std::strerror(error))));
  }
}

// Takes over fd whether it succeeds or throws, so the caller must not close it afterwards. Unlike
// fopen, fdopen with "w+b" does not truncate what the descriptor already holds.
std::unique_ptr<TFileStream> TFileStream::Adopt(const QString& fileName, int fd)
{
  std::unique_ptr<TFileStream> stream(new TFileStream);
  stream->FFileName = fileName;
  stream->FFile = ::fdopen(fd, "w+b");
  if (!stream->FFile) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                            .arg(fileName, QString::fromLocal8Bit(std::strerror(error))));
  }
  return stream;
}

TFileStream::~TFileStream()
{
  if (FFile)
    std::fclose(FFile);
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
  if (count <= 0)
    return 0;
  return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), FFile));
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
  if (count <= 0)
    return 0;
  // Cleared so that a value found after a short write belongs to this call and not to an earlier
  // one.
  errno = 0;
  const auto n = static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), FFile));
  if (n < count)
    NoteWriteError();
  return n;
}

// Keeps the first error only, so failures that follow from it do not hide the original reason.
void TFileStream::NoteWriteError()
{
  // A short write(2) without a reason is a full disk.
  if (FWriteError == 0)
    FWriteError = errno != 0 ? errno : ENOSPC;
}

// Returns the new absolute offset, or -1 when the move fails.
int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
  const int whence = origin == soFromBeginning ? SEEK_SET : origin == soFromCurrent ? SEEK_CUR : SEEK_END;
  if (fseeko(FFile, offset, whence) != 0)
    return -1;
  return ftello(FFile);
}

void TFileStream::SetSize(int64_t size)
{
  // ftruncate works on the descriptor, beneath the FILE buffer: bytes still buffered would be
  // written after the cut and could lengthen the file again.
  std::fflush(FFile);
  if (ftruncate(fileno(FFile), size) != 0) {
    NoteWriteError();
    throw EWriteError(QStringLiteral("Stream write error"));
  }
  if (Position() > size)
    Seek(size, soFromBeginning);
}

bool TFileStream::Flush()
{
  errno = 0;
  // fflush can succeed with nothing left to write even though an earlier write failed; the error
  // flag of the FILE still tells of it.
  if (std::fflush(FFile) == 0 && !std::ferror(FFile))
    return true;
  NoteWriteError();
  return false;
}

void SaveFileReplacing(const QString& fileName, const std::function<void(TStream&)>& write)
{
  // Cleared so that a stale value is not taken for the reason; if Create leaves it at zero, EACCES
  // stands in.
  errno = 0;
  const std::unique_ptr<ReplacingFile> file = ReplacingFile::Create(fileName);
  if (!file) {
    const int error = errno != 0 ? errno : EACCES;
    throw EFCreateSystemError(CannotCreateText(fileName, error), error);
  }
  // Only EWriteError is translated. Other exceptions from the writer reach the caller unchanged,
  // and file is destroyed without a Commit.
  try {
    write(file->Stream());
  } catch (const EWriteError&) {
    // The writer saw only a short count; the file knows the system's reason.
    const int error = file->WriteError();
    file->Discard();
    throw EWriteSystemError(FileWriteFailedText(fileName, error), error);
  }
  if (!file->Commit()) {
    const int error = file->WriteError();
    throw EWriteSystemError(FileWriteFailedText(fileName, error), error);
  }
}

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
  // Negative when a Seek went past the end: with 10 bytes and position 15 it is -5, and the clamp
  // below makes that a read of 0 bytes.
  const int64_t available = static_cast<int64_t>(FData.size()) - FPosition;
  const int64_t n = std::max<int64_t>(0, std::min(count, available));
  if (n > 0)
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
  if (count <= 0)
    return 0;
  // Writing may start past the end: with 10 bytes and position 15, writing 4 grows the data to 19.
  const int64_t end = FPosition + count;
  if (end > static_cast<int64_t>(FData.size()))
    FData.resize(static_cast<size_t>(end));
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
  // Size() must not be the inherited TStream version here, which itself seeks to the end and would
  // recurse forever.
  const int64_t base = origin == soFromBeginning ? 0 : origin == soFromCurrent ? FPosition : Size();
  // A target before the start becomes 0; one past the end is kept, and the data grows only on
  // Write.
  FPosition = std::max<int64_t>(0, base + offset);
  return FPosition;
}

void TMemoryStream::SetSize(int64_t size)
{
  FData.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
  FPosition = std::min(FPosition, size);
}

void TMemoryStream::Clear()
{
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream)
{
  // Loads the whole source whatever its position was. The old contents are overwritten in place,
  // so a failed read does not bring them back.
  stream.SetPosition(0);
  const int64_t size = stream.Size();
  WithMemory([&] { FData.resize(static_cast<size_t>(size)); });
  stream.ReadBuffer(FData.data(), size);
  FPosition = 0;
}

// Writes from the first byte regardless of FPosition, which stays where it was.
void TMemoryStream::SaveToStream(TStream& stream) { stream.WriteBuffer(FData.data(), Size()); }

void TMemoryStream::LoadFromFile(const QString& fileName)
{
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const QString& fileName)
{
  // A short write raises EWriteError in WriteBuffer, which SaveFileReplacing turns into an error
  // with the file name and system reason.
  SaveFileReplacing(fileName, [this](TStream& stream) { SaveToStream(stream); });
}
