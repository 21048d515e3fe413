#pragma once

#include "platform/Exceptions.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum TSeekOrigin { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

// File open modes, as the class library combines them.
enum : unsigned {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareDenyWrite = 0x0020,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFFFF,
};

// A byte stream. Read and Write return the count moved; ReadBuffer and
// WriteBuffer raise EReadError / EWriteError when the count falls short.
class TStream {
public:
  virtual ~TStream() = default;
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t Position() { return Seek(0, soFromCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, soFromBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t size);

  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source (0: all of it from its start).
  int64_t CopyFrom(TStream& source, int64_t count);
};

// A file on disk. fmCreate creates or truncates; a file that cannot be opened
// raises EFOpenError, one that cannot be created EFCreateError, with the
// class library's messages.
class TFileStream : public TStream {
public:
  TFileStream(const QString& fileName, unsigned mode);
  // A stream over a file already opened for reading and writing; it owns
  // the descriptor (closed also when this raises EFCreateError).
  static std::unique_ptr<TFileStream> Adopt(const QString& fileName, int fd);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  const QString& FileName() const { return FFileName; }
  // Flushes to disk; false on a write error (disk full).
  bool Flush();
  std::FILE* Handle() const { return FFile; }
  // The system's reason for the first write or flush that failed (ENOSPC
  // when it named none), or 0.
  int WriteError() const { return FWriteError; }

private:
  TFileStream() = default;
  void NoteWriteError();

  QString FFileName;
  std::FILE* FFile = nullptr;
  int FWriteError = 0;
};

// Writes a file through a temporary file beside it that replaces the target
// only when write() returned and the data reached the disk; on any failure the
// target is left as it was and the exception goes on. A symbolic link stays
// and the file it names is replaced, keeping its permissions; a read-only
// file raises EFCreateError. A write that fails (a full disk) raises
// EWriteError naming the file and the cause.
void SaveFileReplacing(const QString& fileName, const std::function<void(TStream&)>& write);

// A growable block of memory.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t size) override;

  uint8_t* Memory() { return FData.data(); }
  const uint8_t* Memory() const { return FData.data(); }
  const std::vector<uint8_t>& Bytes() const { return FData; }
  void Clear();
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream);
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName);

private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};
