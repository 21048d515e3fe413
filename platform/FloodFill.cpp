#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/CanvasPixels.h"

#include <vector>

// A span fill with an explicit stack: deep areas cannot overflow the call
// stack. The area is found first and painted afterwards, so a brush of the
// colour being searched for does not confuse the search.
void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style)
{
  if (!FBitmap || FBrush->Style() == bsClear)
    return;
  const int width = FBitmap->Width(), height = FBitmap->Height();
  if (x < 0 || y < 0 || x >= width || y >= height)
    return;
  const TPixelFormat format = FBitmap->PixelFormat();
  const TColor rgb = ColorToRGB(color) & 0xFFFFFF;
  CanvasPixels::ValueMapper map(*FBitmap);
  const uint32_t target = map(rgb);
  // Palette pixels match by colour, so duplicate table entries count alike.
  std::vector<uint8_t> tableMatch;
  for (const TRGBQuad& q : FBitmap->ColorTable())
    tableMatch.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue) == rgb);
  const bool palette = !tableMatch.empty();
  const uint32_t compareMask = format == pf32bit ? 0xFFFFFF : 0xFFFFFFFF; // the x byte of pf32bit is no colour
  auto isColor = [&](uint32_t v) {
    if (palette)
      return v < tableMatch.size() && tableMatch[v] != 0;
    return (v & compareMask) == target;
  };
  auto fillable = [&](uint32_t v) { return style == fsSurface ? isColor(v) : !isColor(v); };

  std::vector<uint8_t> filled(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  auto at = [&](int px, int py) -> uint8_t& { return filled[static_cast<size_t>(py) * width + px]; };
  bool any = false;

  CanvasPixels::WithFormat(format, [&](auto tag) {
    constexpr TPixelFormat F = decltype(tag)::value;
    auto open = [&](const uint8_t* row, int px, int py) { return !at(px, py) && fillable(CanvasPixels::Get<F>(row, px)); };
    if (!open(FBitmap->ScanLine(y), x, y))
      return;
    any = true;
    std::vector<TPoint> stack{{x, y}};
    while (!stack.empty()) {
      const TPoint seed = stack.back();
      stack.pop_back();
      const uint8_t* row = FBitmap->ScanLine(seed.y);
      if (!open(row, seed.x, seed.y))
        continue;
      int left = seed.x, right = seed.x;
      while (left > 0 && open(row, left - 1, seed.y))
        --left;
      while (right + 1 < width && open(row, right + 1, seed.y))
        ++right;
      for (int px = left; px <= right; ++px)
        at(px, seed.y) = 1;
      // One seed per run of open pixels above and below.
      for (int ny : {seed.y - 1, seed.y + 1}) {
        if (ny < 0 || ny >= height)
          continue;
        const uint8_t* next = FBitmap->ScanLine(ny);
        bool inRun = false;
        for (int px = left; px <= right; ++px) {
          const bool o = open(next, px, ny);
          if (o && !inRun)
            stack.push_back({px, ny});
          inRun = o;
        }
      }
    }
  });
  if (!any)
    return;

  Changing();
  const uint32_t brush = map(ColorToRGB(FBrush->Color()) & 0xFFFFFF);
  CanvasPixels::WithFormat(format, [&](auto tag) {
    constexpr TPixelFormat F = decltype(tag)::value;
    for (int py = 0; py < height; ++py) {
      uint8_t* row = FBitmap->ScanLine(py);
      for (int px = 0; px < width; ++px)
        if (at(px, py))
          CanvasPixels::Put<F>(row, px, brush);
    }
  });
  Changed();
}
