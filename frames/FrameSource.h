#pragma once

#include "frames/PictureDecode.h"
#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The picture a frame was made from, kept compactly: a thousand full-HD
// frames would need 2.8 GB as 24-bit pixels. A JPEG or PNG file is kept as
// its own bytes, anything else (a GIF sub-image, a BMP, an edited or filtered
// picture) as its 24-bit pixels packed losslessly. Picture() gives exactly
// the pixels the source was made from, through a small cache of the
// pictures used last, so a dialog that shows one frame unpacks it once.
// Copies share the stored data; the data never changes once made.
class TFrameSource {
public:
  // Packs a picture's pixels (a copy made 24-bit when it is not).
  explicit TFrameSource(const TBitmap& picture);
  // The same, keeping the picture itself as the cached decoded one.
  explicit TFrameSource(std::unique_ptr<TBitmap> picture);
  // Keeps a JPEG or PNG file's bytes; picture is what they decode to, made
  // 24-bit, and is kept as the cached decoded one. A file that takes more
  // than a quarter of its pixels (a PNG written without compression) is
  // kept as its packed pixels instead when they are smaller.
  TFrameSource(TPictureKind kind, std::vector<uint8_t> bytes, std::unique_ptr<TBitmap> picture);

  int Width() const;
  int Height() const;
  // The 24-bit picture; safe on any thread. Holding it keeps it decoded.
  std::shared_ptr<const TBitmap> Picture() const;
  // Bytes of storage the source holds (not counting a cached picture).
  size_t StoredBytes() const;

  // How many decoded pictures the cache holds on to.
  static constexpr int kCachedPictures = 4;

private:
  struct TData;
  std::shared_ptr<const TData> FData;
};
