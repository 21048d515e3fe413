#pragma once

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <string>
#include <vector>

// A white pf24bit bitmap (or of another format, white where it can be).
inline void MakeWhite(TBitmap& bmp, int w, int h, TPixelFormat format = pf24bit)
{
  bmp.SetPixelFormat(format);
  bmp.SetSize(w, h);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->Brush()->SetStyle(bsSolid);
  bmp.Canvas()->FillRect(Rect(0, 0, w, h));
}

// The bitmap as text rows: '#' where the pixel has colour ink, '.' elsewhere.
inline std::string InkMap(const TBitmap& bmp, TColor ink)
{
  std::string out;
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x)
      out += bmp.PixelColor(x, y) == ink ? '#' : '.';
    out += '\n';
  }
  return out;
}

inline std::string Rows(std::initializer_list<const char*> rows)
{
  std::string out;
  for (const char* r : rows)
    out += std::string(r) + '\n';
  return out;
}

// All the bitmap's rows, for before/after comparisons.
inline std::vector<uint8_t> Bytes(const TBitmap& bmp)
{
  return std::vector<uint8_t>(bmp.Bits(), bmp.Bits() + static_cast<size_t>(bmp.BytesPerLine()) * bmp.Height());
}
