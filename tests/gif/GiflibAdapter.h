#pragma once

// giflib, the reader most programs use, as the peer our files are checked
// against: its whole-file reading from memory or a file, and its writer into
// memory.

#include "tests/gif/GIFTestSupport.h"

#include <gif_lib.h>

#include <QString>

#include <vector>

// giflib's whole-file reading (DGifSlurp); closed when it goes. `gif` is null
// when giflib could not open the data; `slurpError` is giflib's error when it
// opened but could not read it all.
class GiflibFile {
public:
  explicit GiflibFile(const Bytes& bytes);
  explicit GiflibFile(const QString& fileName);
  ~GiflibFile();
  GiflibFile(const GiflibFile&) = delete;
  GiflibFile& operator=(const GiflibFile&) = delete;

  GifFileType* gif = nullptr;
  int openError = 0;
  int slurpError = 0;

private:
  void Slurp();
  const Bytes* FBytes = nullptr;
  size_t FAt = 0;
  static int Read(GifFileType* gif, GifByteType* buffer, int count);
};

// The frames giflib decodes whole, read record by record as its DGifSlurp
// reads them, up to its first error (on a file cut short: every frame
// before the cut, none in part). Each is its pixels in display order.
std::vector<Bytes> GiflibWholeFrames(const Bytes& bytes);

// A giflib writer that appends to `out`; close it with EGifCloseFile.
GifFileType* OpenGiflibWriter(Bytes& out, int* error);
