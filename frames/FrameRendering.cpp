// Working frames and thumbnails from source pictures; no widgets here.
#include "frames/FrameRendering.h"

#include "frames/BitmapHelpers.h"
#include "frames/FrameGeometry.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

std::unique_ptr<TBitmap> Copy24(const TBitmap& src)
{
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(src);
  copy->SetPixelFormat(pf24bit);
  return copy;
}

// Copies the top-left part of src (both 24-bit) to dst at (x, y), clipped to both.
void CopyPixels24(TBitmap& dst, int x, int y, const TBitmap& src)
{
  const int w = std::min(src.Width(), dst.Width() - x);
  const int h = std::min(src.Height(), dst.Height() - y);
  if (w <= 0 || h <= 0 || x < 0 || y < 0)
    return;
  for (int row = 0; row < h; ++row)
    std::memcpy(dst.ScanLine(y + row) + 3 * x, src.ScanLine(row), static_cast<size_t>(w) * 3);
}

void Fill24(TBitmap& bitmap, TColor color)
{
  const TColor rgb = ColorToRGB(color);
  const uint8_t b = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, r = rgb & 0xFF;
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  }
}

std::unique_ptr<TBitmap> New24(int width, int height)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  return bitmap;
}

// The reduction's colour lookup answers a whole 5-5-5 cell with one entry
// and its quantizer averages the colours it folds: either can take the
// transparent colour off the pixels that had it, and the GIF frame would
// then lose its transparency. Those pixels are put back on one entry of
// exactly that colour, the only one holding it (another entry that came out
// equal to it moves by one step of red), so the preview, which makes that
// colour transparent, and the GIF, which makes that entry transparent, agree.
void KeepTransparentPixels(const TBitmap& picture, TBitmap& reduced, TColor colour)
{
  if (reduced.PixelFormat() != pf8bit || picture.PixelFormat() != pf24bit || picture.Width() != reduced.Width() ||
      picture.Height() != reduced.Height())
    return;
  const uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  const int w = picture.Width(), h = picture.Height();
  std::array<bool, 256> usedByOthers{}, usedByClear{};
  bool any = false;
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = picture.ScanLine(y);
    const uint8_t* out = reduced.ScanLine(y);
    for (int x = 0; x < w; ++x, in += 3) {
      const bool clear = in[0] == b && in[1] == g && in[2] == r;
      (clear ? usedByClear : usedByOthers)[out[x]] = true;
      any = any || clear;
    }
  }
  if (!any)
    return;
  std::vector<TRGBQuad> table = reduced.ColorTable();
  auto holds = [&](size_t k) { return table[k].rgbRed == r && table[k].rgbGreen == g && table[k].rgbBlue == b; };
  // An entry of that colour no other pixel uses, else one only the clear
  // pixels use, else any unused one, else a new one.
  int target = -1;
  for (size_t k = 0; k < table.size() && target < 0; ++k)
    if (holds(k) && !usedByOthers[k])
      target = static_cast<int>(k);
  for (size_t k = 0; k < table.size() && target < 0; ++k)
    if (usedByClear[k] && !usedByOthers[k])
      target = static_cast<int>(k);
  for (size_t k = 0; k < table.size() && target < 0; ++k)
    if (!usedByOthers[k])
      target = static_cast<int>(k);
  if (target < 0 && table.size() < 256) {
    target = static_cast<int>(table.size());
    table.emplace_back();
  }
  if (target < 0)
    return; // all 256 entries show other pixels: nothing to spare
  table[static_cast<size_t>(target)].rgbRed = r;
  table[static_cast<size_t>(target)].rgbGreen = g;
  table[static_cast<size_t>(target)].rgbBlue = b;
  for (size_t k = 0; k < table.size(); ++k)
    if (static_cast<int>(k) != target && holds(k))
      table[k].rgbRed = r < 255 ? r + 1 : r - 1;
  reduced.SetColorTable(std::move(table));
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = picture.ScanLine(y);
    uint8_t* out = reduced.ScanLine(y);
    for (int x = 0; x < w; ++x, in += 3)
      if (in[0] == b && in[1] == g && in[2] == r)
        out[x] = static_cast<uint8_t>(target);
  }
  reduced.Modify();
}

} // namespace

void MirrorBitmap(TBitmap& bitmap, int flipMode)
{
  if (flipMode <= 0)
    return;
  TBitmap copy;
  copy.Assign(bitmap);
  bitmap.Canvas()->CopyRect(FlipRect(flipMode, bitmap.Width(), bitmap.Height()), copy.Canvas(),
                            Rect(0, 0, copy.Width(), copy.Height()));
}

std::unique_ptr<TBitmap> ScaleToProjectSize(const TBitmap& bitmap, const TFrameCanvas& canvas)
{
  int w = 0, h = 0;
  FitSize(bitmap.Width(), bitmap.Height(), canvas.Width, canvas.Height, w, h);
  auto scaled = New24(w, h);
  if (w > 0 && h > 0)
    ResampleBicubic(*scaled, *Copy24(bitmap));
  return scaled;
}

void BuildFrameBitmap(TBitmap& dst, const TBitmap& src, int width, int height, bool stretch, const TFrameCanvas& canvas)
{
  const std::unique_ptr<TBitmap> copy = Copy24(src);
  if (stretch) {
    if (src.Width() > canvas.Width || src.Height() > canvas.Height)
      dst.Assign(*ScaleToProjectSize(*copy, canvas));
    else
      dst.Assign(*copy);
    dst.SetPixelFormat(pf24bit);
    return;
  }
  dst.SetPixelFormat(pf24bit);
  dst.SetSize(std::max(width, 0), std::max(height, 0));
  CopyPixels24(dst, 0, 0, *copy);
}

void SetGifDefaults(const GIFOPTIONS& options)
{
  GIFImageDefaultDitherMode = static_cast<TDitherMode>(options.ColorDither);
  GIFImageDefaultColorReduction = static_cast<TColorReduction>(options.ColorReduction);
  GIFImageDefaultColorReductionBits = options.ReductionBit;
  GIFImageDefaultCompression = static_cast<TGIFCompression>(options.GIFCompression);
}

namespace {

// The reduction itself: the image gets every setting from the options, so
// the library's defaults do not change the result.
void ReduceColors(TBitmap& bitmap, const GIFOPTIONS& options)
{
  TGIFImage image;
  const std::unique_ptr<TBitmap> copy = Copy24(bitmap);
  image.SetDitherMode(static_cast<TDitherMode>(options.ColorDither));
  image.SetColorReduction(static_cast<TColorReduction>(options.ColorReduction));
  image.SetReductionBits(options.ReductionBit); // raises for bits outside 3..8
  image.SetCompression(static_cast<TGIFCompression>(options.GIFCompression));
  image.Assign(copy.get());
  image.OptimizeColorMap();
  bitmap.Assign(&image);
  if (options.GIFTransparent)
    KeepTransparentPixels(*copy, bitmap, options.TransparentColor);
}

} // namespace

void ReduceFrameColors(TBitmap& bitmap, const GIFOPTIONS& options)
{
  SetGifDefaults(options);
  ReduceColors(bitmap, options);
}

std::unique_ptr<TBitmap> PlacedPicture(const TBitmap& source, int width, int height, bool stretch,
                                       const TFrameCanvas& canvas)
{
  auto picture = New24(0, 0);
  BuildFrameBitmap(*picture, source, width, height, stretch, canvas);
  if (picture->Width() == width && picture->Height() == height)
    return picture;
  // A stretched frame narrowed (or lowered) shows the top-left part of its
  // scaled picture, as a cropped one shows that of its source.
  auto placed = New24(std::max(width, 0), std::max(height, 0));
  CopyPixels24(*placed, 0, 0, *picture);
  return placed;
}

namespace {

void Render(TBitmap& working, const TBitmap& source, int flipMode, int width, int height, bool stretch,
            const GIFOPTIONS& options, const TFrameCanvas& canvas, bool setDefaults)
{
  const std::unique_ptr<TBitmap> picture = PlacedPicture(source, width, height, stretch, canvas);
  // Mirrored before the reduction, so a mirrored frame keeps its dither
  // pattern and comes out as adding, refreshing or reopening renders it.
  MirrorBitmap(*picture, flipMode);
  if (canvas.GifProject) {
    if (setDefaults)
      SetGifDefaults(options);
    ReduceColors(*picture, options);
  }
  working.Assign(*picture);
}

} // namespace

void RenderFrame(TBitmap& working, const TBitmap& source, int flipMode, int width, int height, bool stretch,
                 const GIFOPTIONS& options, const TFrameCanvas& canvas)
{
  Render(working, source, flipMode, width, height, stretch, options, canvas, true);
}

void RenderFrameOffThread(TBitmap& working, const TBitmap& source, int flipMode, int width, int height, bool stretch,
                          const GIFOPTIONS& options, const TFrameCanvas& canvas)
{
  Render(working, source, flipMode, width, height, stretch, options, canvas, false);
}

std::unique_ptr<TBitmap> MakeThumbnail(const TBitmap& picture, int width, int height, TColor background)
{
  auto thumb = New24(width, height);
  Fill24(*thumb, background);
  const int pw = picture.Width(), ph = picture.Height();
  if (pw <= width && ph <= height) {
    CopyPixels24(*thumb, (width - pw) / 2, (height - ph) / 2, *Copy24(picture));
    return thumb;
  }
  int fw = 0, fh = 0;
  FitSize(pw, ph, width, height, fw, fh);
  if (fw <= 0 || fh <= 0)
    return thumb;
  auto scaled = New24(fw, fh);
  ResampleBicubic(*scaled, *Copy24(picture));
  CopyPixels24(*thumb, fw < width ? (width - fw) / 2 : 0, fh < height ? (height - fh) / 2 : 0, *scaled);
  return thumb;
}
