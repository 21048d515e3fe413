/*
 * Builds frames, bitmaps and byte strings for the GIF tests and turns frames, tables and bitmaps
 * back into plain vectors that can be compared. The frame builders fill a colour table, set the
 * bounds, copy the pixel indices and then hand the frame to the image, returning a pointer they do
 * not own. Indices and colours are kept apart: one reader gives the raw indices, another resolves
 * them through the active table. The warning recorder hooks itself into an image for as long as it
 * lives.
 */
#include "tests/gif/GIFTestSupport.h"

#include <algorithm>
#include <cctype>
#include <cstring>

Bytes Hex(const char* text)
{
  Bytes out;
  int nibble = -1;
  for (const char* p = text; *p; ++p) {
    // Anything but a hex digit is skipped, even between the two digits of a byte: "1F, a 0" gives
    // 1F A0. A last digit without a partner adds nothing.
    if (!std::isxdigit(static_cast<unsigned char>(*p)))
      continue;
    const int v = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : std::toupper(*p) - 'A' + 10;
    if (nibble < 0) {
      nibble = v;
    } else {
      out.push_back(static_cast<uint8_t>(nibble * 16 + v));
      nibble = -1;
    }
  }
  return out;
}

std::string HexText(const Bytes& bytes)
{
  QStringList parts;
  for (uint8_t b : bytes)
    parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
  return parts.join(QLatin1Char(' ')).toStdString();
}

TGIFSubImage* AddFrame(TGIFImage& image, int width, int height, int colors, const Bytes& pixels, bool interlaced)
{
  auto frame = std::make_unique<TGIFSubImage>(&image);
  for (int i = 0; i < colors; ++i) {
    // Four colours give the levels 0, 85, 170 and 255; a single colour gets 0, which avoids
    // dividing by zero. Blue is the level times 7 modulo 256, so 85 becomes 83 and the entries are
    // not pure grey.
    const int level = colors > 1 ? i * 255 / (colors - 1) : 0;
    frame->ColorMap()->Add(RGB(level, level, (level * 7) & 0xFF));
  }
  frame->SetBounds(3, static_cast<uint16_t>(width));
  frame->SetBounds(4, static_cast<uint16_t>(height));
  frame->SetInterlaced(interlaced);
  // The bounds are set by now, and DataSize limits the copy: surplus pixels are ignored, and a
  // short list leaves the rest of the frame as it was.
  if (!pixels.empty())
    std::memcpy(frame->Data(), pixels.data(), std::min(pixels.size(), frame->DataSize()));
  // Taken before the move, which empties the unique_ptr. The image owns the frame from then on.
  TGIFSubImage* result = frame.get();
  image.Add(std::move(frame));
  return result;
}

// The handler holds a pointer to this log, so it must go before the log does; the image has to
// outlive the log. A handler set earlier is not restored.
WarningLog::~WarningLog() { image.OnWarning = nullptr; }

WarningLog::WarningLog(TGIFImage& image) : image(image)
{
  image.OnWarning = [this](TObject*, TGIFSeverity, const QString& message) { messages << message; };
}

Bytes FramePixels(const TGIFSubImage& frame)
{
  if (!frame.Data())
    return {};
  return Bytes(frame.Data(), frame.Data() + frame.DataSize());
}

std::unique_ptr<TBitmap> SolidBitmap24(int width, int height, TColor color)
{
  return MakeBitmap24(width, height, std::vector<TColor>(static_cast<size_t>(width) * height, color));
}

std::unique_ptr<TBitmap> MakeBitmap24(int width, int height, const std::vector<TColor>& pixels)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const TColor c = pixels[static_cast<size_t>(y) * width + x];
      // Rows of a pf24bit bitmap hold blue, green, red. The colour list must have at least width *
      // height entries.
      row[3 * x] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }
  return bitmap;
}

TGIFSubImage* AddColorFrame(TGIFImage& image, int left, int top, int width, int height,
                            const std::vector<TColor>& colors, const Bytes& pixels)
{
  auto frame = std::make_unique<TGIFSubImage>(&image);
  for (TColor c : colors)
    frame->ColorMap()->Add(c);
  frame->SetBoundsRect(Bounds(left, top, width, height));
  if (!pixels.empty())
    std::memcpy(frame->Data(), pixels.data(), std::min(pixels.size(), frame->DataSize()));
  TGIFSubImage* result = frame.get();
  image.Add(std::move(frame));
  return result;
}

std::vector<TColor> FrameColors(const TGIFSubImage& frame)
{
  std::vector<TColor> colors;
  const TGIFColorMap* map = frame.GetActiveColorMap();
  // An index past the end of the table, such as 4 in a table of 4 colours, gives clNone instead of
  // reading beyond it.
  for (uint8_t p : FramePixels(frame))
    colors.push_back(p < map->GetCount() ? TGIFColorMap::RGB2Color(map->Data()[p]) : clNone);
  return colors;
}

std::vector<TColor> BitmapColors(const TBitmap& bitmap)
{
  std::vector<TColor> colors;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      colors.push_back(bitmap.PixelColor(x, y));
  return colors;
}

std::vector<TColor> MapColors(const TGIFColorMap& map)
{
  std::vector<TColor> colors;
  for (int i = 0; i < map.GetCount(); ++i)
    colors.push_back(TGIFColorMap::RGB2Color(map.Data()[i]));
  return colors;
}

TGIFGraphicControlExtension* AddControl(TGIFSubImage& frame, uint16_t delay, int transparentIndex,
                                        TDisposalMethod disposal)
{
  auto gce = std::make_unique<TGIFGraphicControlExtension>(&frame);
  gce->SetDelay(delay);
  gce->SetDisposal(disposal);
  // A negative index leaves the extension without transparency; 0 is a valid index.
  if (transparentIndex >= 0) {
    gce->SetTransparentColorIndex(transparentIndex);
    gce->SetTransparent(true);
  }
  TGIFGraphicControlExtension* result = gce.get();
  // The extension is released to the frame's list, so that the unique_ptr does not delete it on
  // return.
  frame.Extensions().Add(gce.release());
  return result;
}
