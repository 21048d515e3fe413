#pragma once

#include "platform/BitmapPixels.h"
#include "platform/CanvasTools.h"

#include <cstdint>
#include <type_traits>

// Raw pixel values of bitmap rows, as GDI's raster operations see them: the
// colour-table index for pf1bit/pf4bit/pf8bit, the packed word for
// pf15bit/pf16bit, 0x00RRGGBB for pf24bit and the whole B,G,R,x dword for
// pf32bit. Raster operations work on these values bit by bit, so on a
// palette bitmap they combine indices, as GDI does on palette DIBs.
namespace CanvasPixels {

// pfDevice and pfCustom are stored as pf24bit.
constexpr TPixelFormat Storage(TPixelFormat f) { return f == pfDevice || f == pfCustom ? pf24bit : f; }

constexpr uint32_t ValueMask(TPixelFormat f)
{
  switch (Storage(f)) {
  case pf1bit: return 0x1;
  case pf4bit: return 0xF;
  case pf8bit: return 0xFF;
  case pf15bit: return 0x7FFF;
  case pf16bit: return 0xFFFF;
  case pf32bit: return 0xFFFFFFFF;
  default: return 0xFFFFFF;
  }
}

template <TPixelFormat F> inline uint32_t Get(const uint8_t* row, int x)
{
  if constexpr (F == pf1bit)
    return (row[x >> 3] >> (7 - (x & 7))) & 1u;
  else if constexpr (F == pf4bit)
    return (x & 1) ? row[x >> 1] & 0x0Fu : static_cast<uint32_t>(row[x >> 1] >> 4);
  else if constexpr (F == pf8bit)
    return row[x];
  else if constexpr (F == pf15bit || F == pf16bit)
    return row[2 * x] | (static_cast<uint32_t>(row[2 * x + 1]) << 8);
  else if constexpr (F == pf32bit)
    return row[4 * x] | (static_cast<uint32_t>(row[4 * x + 1]) << 8) | (static_cast<uint32_t>(row[4 * x + 2]) << 16) |
           (static_cast<uint32_t>(row[4 * x + 3]) << 24);
  else
    return row[3 * x] | (static_cast<uint32_t>(row[3 * x + 1]) << 8) | (static_cast<uint32_t>(row[3 * x + 2]) << 16);
}

template <TPixelFormat F> inline void Put(uint8_t* row, int x, uint32_t v)
{
  if constexpr (F == pf1bit) {
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    row[x >> 3] = (v & 1) ? static_cast<uint8_t>(row[x >> 3] | bit) : static_cast<uint8_t>(row[x >> 3] & ~bit);
  } else if constexpr (F == pf4bit) {
    uint8_t& b = row[x >> 1];
    b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (v & 0x0F)) : static_cast<uint8_t>((b & 0x0F) | ((v & 0x0F) << 4));
  } else if constexpr (F == pf8bit) {
    row[x] = static_cast<uint8_t>(v);
  } else if constexpr (F == pf15bit || F == pf16bit) {
    row[2 * x] = static_cast<uint8_t>(v);
    row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
  } else if constexpr (F == pf32bit) {
    row[4 * x] = static_cast<uint8_t>(v);
    row[4 * x + 1] = static_cast<uint8_t>(v >> 8);
    row[4 * x + 2] = static_cast<uint8_t>(v >> 16);
    row[4 * x + 3] = static_cast<uint8_t>(v >> 24);
  } else {
    row[3 * x] = static_cast<uint8_t>(v);
    row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
    row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
  }
}

template <TPixelFormat F> using FormatTag = std::integral_constant<TPixelFormat, F>;

// Calls body(FormatTag<F>{}) with the storage format, so the pixel loop in
// body is compiled once per format.
template <class Body> void WithFormat(TPixelFormat f, Body&& body)
{
  switch (Storage(f)) {
  case pf1bit: body(FormatTag<pf1bit>{}); break;
  case pf4bit: body(FormatTag<pf4bit>{}); break;
  case pf8bit: body(FormatTag<pf8bit>{}); break;
  case pf15bit: body(FormatTag<pf15bit>{}); break;
  case pf16bit: body(FormatTag<pf16bit>{}); break;
  case pf32bit: body(FormatTag<pf32bit>{}); break;
  default: body(FormatTag<pf24bit>{}); break;
  }
}

uint32_t GetValue(const uint8_t* row, int x, TPixelFormat f);
void PutValue(uint8_t* row, int x, TPixelFormat f, uint32_t v);

// Turns RGB colours into pixel values of one bitmap (nearest colour-table
// entry for the palette formats).
class ValueMapper {
public:
  explicit ValueMapper(const TBitmap& bitmap) : FFormat(Storage(bitmap.PixelFormat())), FNearest(bitmap.ColorTable()) {}
  // rgb is 0x00BBGGRR; system colours must be resolved before.
  uint32_t operator()(TColor rgb);

private:
  TPixelFormat FFormat;
  BitmapPixels::NearestIndex FNearest;
};

// A pen's binary raster operation on pen value p and destination value d.
uint32_t Rop2(TPenMode mode, uint32_t p, uint32_t d);
// A ternary raster operation (the byte of a ROP code) on pattern, source and destination.
uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d);
// True when the operation reads the source.
constexpr bool Rop3UsesSource(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }

} // namespace CanvasPixels
