/*
 * Helpers that pass graphics through memory streams as byte vectors, and build or flatten bitmaps
 * and palettes into plain vectors for comparison.
 */
#include "tests/common/GraphicTestSupport.h"

#include "platform/Streams.h"

void LoadBytes(TGraphic& graphic, const std::vector<uint8_t>& bytes)
{
  TMemoryStream stream;
  if (!bytes.empty())
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end; the load has to start from the first byte.
  stream.SetPosition(0);
  graphic.LoadFromStream(stream);
}

std::vector<uint8_t> SaveBytes(TGraphic& graphic)
{
  TMemoryStream stream;
  graphic.SaveToStream(stream);
  return stream.Bytes();
}

std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size)
{
  // Only ever shortens: resize alone would pad 10 bytes asked for 30 with zeros.
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

std::unique_ptr<TBitmap> BlankBitmap(int width, int height, TPixelFormat format)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetSize(width, height);
  return bitmap;
}

// Takes one scan line element per pixel, so (x, y) lands at y * Width() + x.
std::vector<int> PixelIndices(const TBitmap& bitmap)
{
  std::vector<int> out;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      out.push_back(bitmap.ScanLine(y)[x]);
  return out;
}

std::vector<PALETTEENTRY> PaletteEntries(HPALETTE palette)
{
  std::vector<PALETTEENTRY> entries(static_cast<size_t>(GetPaletteSize(palette)));
  GetPaletteEntries(palette, 0, static_cast<int>(entries.size()), entries.data());
  return entries;
}
