#include "platform/CanvasPixels.h"

namespace CanvasPixels {

uint32_t GetValue(const uint8_t* row, int x, TPixelFormat f)
{
  uint32_t v = 0;
  WithFormat(f, [&](auto tag) { v = Get<decltype(tag)::value>(row, x); });
  return v;
}

void PutValue(uint8_t* row, int x, TPixelFormat f, uint32_t v)
{
  WithFormat(f, [&](auto tag) { Put<decltype(tag)::value>(row, x, v); });
}

uint32_t ValueMapper::operator()(TColor rgb)
{
  const uint8_t r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  switch (FFormat) {
  case pf1bit:
  case pf4bit:
  case pf8bit: return FNearest(b, g, r);
  case pf15bit: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
  case pf16bit: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
  default: return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
  }
}

namespace {
// The truth table of each pen mode; bit (pen << 1 | dest) holds the result.
constexpr uint8_t kRop2Table[] = {
    0x0, // pmBlack
    0xF, // pmWhite
    0xA, // pmNop
    0x5, // pmNot
    0xC, // pmCopy
    0x3, // pmNotCopy
    0xD, // pmMergePenNot
    0x4, // pmMaskPenNot
    0xB, // pmMergeNotPen
    0x2, // pmMaskNotPen
    0xE, // pmMerge
    0x1, // pmNotMerge
    0x8, // pmMask
    0x7, // pmNotMask
    0x6, // pmXor
    0x9, // pmNotXor
};
} // namespace

uint32_t Rop2(TPenMode mode, uint32_t p, uint32_t d)
{
  switch (mode) {
  case pmCopy: return p;
  case pmXor: return p ^ d;
  case pmNot: return ~d;
  case pmNotXor: return ~(p ^ d);
  default: break;
  }
  const uint8_t t = kRop2Table[mode];
  uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r;
}

uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d)
{
  switch (code) {
  case 0xCC: return s;          // SRCCOPY
  case 0x88: return s & d;      // SRCAND
  case 0xEE: return s | d;      // SRCPAINT
  case 0x66: return s ^ d;      // SRCINVERT
  case 0x33: return ~s;         // NOTSRCCOPY
  case 0x55: return ~d;         // DSTINVERT
  case 0x00: return 0;          // BLACKNESS
  case 0xFF: return ~0u;        // WHITENESS
  case 0xC0: return p & s;      // MERGECOPY
  case 0xF0: return p;          // PATCOPY
  case 0x5A: return p ^ d;      // PATINVERT
  case 0xAA: return d;          // destination kept
  default: break;
  }
  // Any other code: the sum of the minterms its bits select.
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(code & (1 << i)))
      continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

} // namespace CanvasPixels
