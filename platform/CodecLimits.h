#pragma once

#include "platform/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>

// The limits every picture reader applies before it takes memory, so that a
// forged header of a few bytes cannot make us allocate or draw without bound.

// A picture of more pixels than this is refused (256 megapixels: far above any camera).
constexpr int64_t kMaxPicturePixels = int64_t{1} << 28;
// The most memory one decoded picture's pixels may take (256 MB: a 24-bit
// picture of about 89 megapixels). Loading copies a picture once or twice,
// so this keeps a load well within the memory of an ordinary machine.
constexpr int64_t kMaxPictureBytes = int64_t{1} << 28;
// The largest picture a video decoder here may make: its 24-bit rows within the limit.
constexpr int64_t kMaxDecodedPixels = kMaxPicturePixels < kMaxPictureBytes / 3 ? kMaxPicturePixels : kMaxPictureBytes / 3;
// The largest ancillary PNG chunk libpng may allocate; real files keep
// metadata far below this, a forged length asks for gigabytes.
constexpr size_t kMaxPngChunkBytes = size_t{8} << 20;
// Progressive JPEG scans decoded before we give up: real files have about
// ten, a crafted one thousands, each a pass over the whole picture.
constexpr int kMaxJpegScans = 300;
// Metafiles are drawn onto a bitmap of their own size: well below the raster
// limit, since drawing costs time as well as memory (16 megapixels: 4096 x 4096).
constexpr int64_t kMaxMetafilePixels = int64_t{1} << 24;
// Playing a metafile: the records looked at, and the pixels its shapes may
// cover in all (as if the whole picture were painted 64 times over).
constexpr int64_t kMaxMetafileRecords = int64_t{1} << 20;
constexpr int64_t kMaxMetafileDrawPixels = kMaxMetafilePixels * 64;

// A picture that is refused for its size rather than for its content.
VELTO_DECLARE_EXCEPTION(EPictureTooLarge, EInvalidGraphic)

// Whether a picture of this size and depth fits the limits.
inline bool PictureFits(int64_t width, int64_t height, int bitsPerPixel = 24)
{
  if (width <= 0 || height <= 0 || width > kMaxPicturePixels || height > kMaxPicturePixels)
    return false;
  const int64_t pixels = width * height;
  if (pixels > kMaxPicturePixels)
    return false;
  const int64_t stride = (width * bitsPerPixel + 31) / 32 * 4;
  return stride * height <= kMaxPictureBytes;
}

[[noreturn]] inline void PictureTooLarge(const char* format, int64_t width, int64_t height)
{
  throw EPictureTooLarge(QStringLiteral("%1 picture is too large (%2 x %3)")
                             .arg(QString::fromLatin1(format))
                             .arg(width)
                             .arg(height));
}

// An empty size is not a picture; one past the limits is too large.
inline void CheckPictureSize(const char* format, int64_t width, int64_t height, int bitsPerPixel = 24)
{
  if (width <= 0 || height <= 0)
    throw EInvalidGraphic(QStringLiteral("%1 picture size not supported (%2 x %3)")
                              .arg(QString::fromLatin1(format))
                              .arg(width)
                              .arg(height));
  if (!PictureFits(width, height, bitsPerPixel))
    PictureTooLarge(format, width, height);
}

[[noreturn]] inline void OutOfResources() { throw EOutOfResources(QStringLiteral("Out of system resources")); }

// Runs an allocating step; running out of memory raises the platform's
// out-of-resources exception instead of std::bad_alloc.
template <class F> decltype(auto) WithMemory(F&& step)
{
  try {
    return step();
  } catch (const std::bad_alloc&) {
    OutOfResources();
  } catch (const std::length_error&) {
    OutOfResources();
  }
}
