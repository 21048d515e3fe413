#pragma once

#include "output/AviWriter.h"

#include <QString>

// What every command that writes an AVI file with the writer needs around it.

// An existing target is replaced only after the new file is complete; one
// that we may not replace (a folder, a read-only file, a read-only folder)
// is refused before anything is written.
bool AviTargetReplaceable(const QString& path);

// The writer closed on every way out; Close() reports what closing said.
class TWriterScope {
public:
  explicit TWriterScope(TAviWriter* writer) : FWriter(writer) {}
  ~TWriterScope() { Close(); }
  TWriterScope(const TWriterScope&) = delete;
  TWriterScope& operator=(const TWriterScope&) = delete;
  TAviWriter* Get() const { return FWriter; }
  int Close()
  {
    TAviWriter* writer = FWriter;
    FWriter = nullptr;
    return writer ? AviWriterClose(writer) : AVIERR_OK;
  }
  // Closes without putting the file in place: the temporary file goes and
  // an existing target stays as it was.
  void Discard()
  {
    AviWriterDiscard(FWriter);
    FWriter = nullptr;
  }

private:
  TAviWriter* FWriter;
};
