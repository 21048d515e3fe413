// The metafile targets: the bytes are loaded and drawn as the picture loader
// does. The WMF target puts a valid placeable and standard header before
// them, so the fuzzer spends its time in the records.
#pragma once

#include "fuzz/FuzzSupport.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Metafile.h"

#include <vector>

enum class MetafileKind { Wmf, Emf };

inline void FuzzMetafile(const uint8_t* data, size_t size, MetafileKind kind)
{
  std::vector<uint8_t> bytes;
  if (kind == MetafileKind::Wmf) {
    // Placeable: key, handle, box 0,0-200,100, 96 units an inch, checksum.
    uint16_t placeable[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 200, 100, 96, 0, 0, 0};
    for (int i = 0; i < 10; ++i)
      placeable[10] ^= placeable[i];
    for (uint16_t w : placeable)
      bytes.push_back(static_cast<uint8_t>(w)), bytes.push_back(static_cast<uint8_t>(w >> 8));
    // Standard header: type 1, 9 words, version 0x300, size, 16 objects, max record, no parameters.
    const uint16_t header[9] = {1, 9, 0x300, 0, 0, 16, 0, 0, 0};
    for (uint16_t w : header)
      bytes.push_back(static_cast<uint8_t>(w)), bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  bytes.insert(bytes.end(), data, data + size);
  FuzzReader<TMetafile>(bytes.data(), bytes.size(), [](TMetafile& metafile) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(metafile.Width(), metafile.Height());
    metafile.Draw(*bitmap.Canvas(), Rect(0, 0, metafile.Width(), metafile.Height()));
  });
}
