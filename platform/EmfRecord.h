#pragma once

// One enhanced metafile record, every read checked against its size.

#include "platform/BmpFormat.h"

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace EmfPlayer {

struct Record {
  uint32_t type = 0;
  const uint8_t* p = nullptr;
  size_t size = 0; // bytes, with the type and size fields

  bool Has(size_t bytes) const { return size >= bytes; }
  uint32_t U(size_t at) const { return at <= size && size - at >= 4 ? BmpFormat::GetU32(p + at) : 0; }
  int32_t I(size_t at) const { return static_cast<int32_t>(U(at)); }
  int16_t S(size_t at) const
  {
    return at <= size && size - at >= 2 ? static_cast<int16_t>(BmpFormat::GetU16(p + at)) : 0;
  }
  float F(size_t at) const
  {
    const uint32_t bits = U(at);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // count items of unit bytes from at, when they lie inside the record.
  bool Fits(uint64_t at, uint64_t count, uint64_t unit) const
  {
    return at <= size && count <= (size - at) / (unit ? unit : 1);
  }
  QPointF Point(size_t at) const { return QPointF(I(at), I(at + 4)); }
  // A RECTL: left, top, right, bottom.
  QRectF Box(size_t at) const { return QRectF(QPointF(I(at), I(at + 4)), QPointF(I(at + 8), I(at + 12))); }
};

} // namespace EmfPlayer
