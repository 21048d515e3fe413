#pragma once

#include "platform/Exceptions.h"

#include <cstdint>

// The largest picture a decoder accepts, so a forged header cannot make us
// allocate without bound (256 megapixels: far above any camera).
constexpr int64_t kMaxPicturePixels = int64_t{1} << 28;

inline void CheckPictureSize(const char* format, int64_t width, int64_t height)
{
  if (width <= 0 || height <= 0 || width * height > kMaxPicturePixels)
    throw EInvalidGraphic(QStringLiteral("%1 picture size not supported (%2 x %3)")
                              .arg(QString::fromLatin1(format))
                              .arg(width)
                              .arg(height));
}
