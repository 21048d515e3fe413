#pragma once

// giflib's whole-file reader over bytes in memory: the peer our files are
// checked against.
#include "tests/gif/GIFTestSupport.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

struct MemoryReader {
  const Bytes* bytes;
  size_t at = 0;
};

inline int ReadMemory(GifFileType* gif, GifByteType* buffer, int count)
{
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(count), reader->bytes->size() - reader->at);
  std::memcpy(buffer, reader->bytes->data() + reader->at, n);
  reader->at += n;
  return static_cast<int>(n);
}

// giflib's whole-file reading; closed when it goes.
class GiflibFile {
public:
  explicit GiflibFile(const Bytes& bytes) : reader{&bytes}
  {
    int error = 0;
    gif = DGifOpen(&reader, ReadMemory, &error);
    if (gif && DGifSlurp(gif) != GIF_OK)
      slurpError = gif->Error;
  }
  ~GiflibFile()
  {
    int error = 0;
    if (gif)
      DGifCloseFile(gif, &error);
  }
  GiflibFile(const GiflibFile&) = delete;
  GiflibFile& operator=(const GiflibFile&) = delete;

  MemoryReader reader;
  GifFileType* gif = nullptr;
  int slurpError = 0;
};
