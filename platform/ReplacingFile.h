#pragma once

#include "platform/ReplaceTarget.h"
#include "platform/Streams.h"

#include <QString>

#include <functional>
#include <memory>

// A file written under a temporary name beside its target, for writers that
// keep the file open across many calls (the AVI writer): Commit puts it in
// place only once everything reached the disk; otherwise the temporary file
// is removed and an existing target stays as it was. A symbolic link stays
// and the file it names is replaced, keeping its permissions.
class ReplacingFile {
public:
  // Null, with errno telling why, when the file may not be replaced (a
  // read-only file, a folder) or the temporary file cannot be created (the
  // folder is missing or not writable).
  static std::unique_ptr<ReplacingFile> Create(const QString& fileName);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  TStream& Stream() { return *FStream; }
  const QString& TempName() const { return FTempName; }
  // Flushes, syncs and renames over the target; false (and the temporary
  // file removed) when any of it fails.
  bool Commit();
  // Why a write, the flush, the sync or the rename failed: the system's
  // reason, ENOSPC for a short write without one.
  int WriteError() const;
  // Removes the temporary file.
  void Discard();

  // Tests put a stream of their own between the writer and the file (a disk
  // that fills up); null restores the plain file.
  using StreamFilter = std::function<std::unique_ptr<TStream>(TStream& file)>;
  static void SetStreamFilterForTest(StreamFilter filter);

private:
  ReplacingFile(TReplaceTarget target, QByteArray temp, std::unique_ptr<TFileStream> file);

  TReplaceTarget FTarget;
  QByteArray FTemp;
  QString FTempName;
  std::unique_ptr<TFileStream> FFile;
  std::unique_ptr<TStream> FFilter;
  TStream* FStream = nullptr;
  bool FDone = false;
  int FError = 0;
};
