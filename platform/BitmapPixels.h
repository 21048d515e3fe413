#pragma once

#include "platform/Bitmap.h"

#include <unordered_map>
#include <cstdint>
#include <vector>

// Row-level pixel format conversions shared by TBitmap, the canvas and the
// picture codecs.
namespace BitmapPixels {

// Finds the nearest colour-table entry (squared RGB distance, first minimum
// wins); results are cached per colour, since pictures repeat their colours.
class NearestIndex {
public:
  explicit NearestIndex(const std::vector<TRGBQuad>& table);
  uint8_t operator()(uint8_t b, uint8_t g, uint8_t r);
  uint8_t Exact(uint8_t b, uint8_t g, uint8_t r) const;
  bool empty() const { return FTable.empty(); }

private:
  std::vector<TRGBQuad> FTable;
  std::unordered_map<uint32_t, uint8_t> FCache;
};

TColor ReadPixel(const uint8_t* row, int x, TPixelFormat format, const std::vector<TRGBQuad>& table);
// Unpacks width pixels of a row to B,G,R triples.
void RowToBgr(const uint8_t* row, int width, TPixelFormat format, const std::vector<TRGBQuad>& table, uint8_t* bgr);
// Packs B,G,R triples into a row of the format (palette formats by nearest entry).
void BgrToRow(const uint8_t* bgr, int width, TPixelFormat format, NearestIndex& nearest, uint8_t* row);

} // namespace BitmapPixels
