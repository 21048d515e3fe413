/*
 * Moves PNG pictures between streams and two bitmaps: FBitmap is what gets drawn, and FAlpha holds
 * the straight alpha pixels and stays empty for pictures without an alpha channel. Loading decodes
 * into local bitmaps and replaces the members only after the last row, so a failed load leaves the
 * old picture in place. ApplyTransparency passes the key colour on to FBitmap and the base class,
 * and methods that change the picture then call Changed. Saving chooses palette, RGBA or RGB from
 * the same members.
 */
#include "platform/PngImage.h"

#include "platform/BitmapPixels.h"
#include "platform/CodecLimits.h"
#include "platform/PngCodec.h"
#include "platform/Streams.h"

#include <algorithm>
#include <utility>

namespace {

[[noreturn]] void Fail(const char* message)
{
  throw EInvalidGraphic(QStringLiteral("PNG error: %1").arg(QString::fromUtf8(message)));
}

std::vector<uint8_t*> RowPointers(TBitmap& bitmap)
{
  // The pointers go straight into the bitmap's pixels, so it must already have its final format
  // and size and must outlive their use.
  std::vector<uint8_t*> rows(static_cast<size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y)
    rows[static_cast<size_t>(y)] = bitmap.ScanLine(y);
  return rows;
}

bool IsPaletteFormat(TPixelFormat format) { return format == pf1bit || format == pf4bit || format == pf8bit; }

// The highest colour index a palette bitmap uses.
int HighestIndex(const TBitmap& bitmap)
{
  // The 1 and 4 bit formats count their full range, 1 or 15. An 8-bit bitmap is scanned so that
  // the saved palette can be shorter: pixels up to index 7 need just eight entries.
  if (bitmap.PixelFormat() != pf8bit)
    return (1 << bitmap.BitsPerPixel()) - 1;
  int highest = 0;
  if (bitmap.Empty())
    return highest;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    highest = std::max(highest, static_cast<int>(*std::max_element(row, row + bitmap.Width())));
  }
  return highest;
}

} // namespace

TPNGObject::TPNGObject() = default;
TPNGObject::~TPNGObject() = default;

void TPNGObject::SetWidth(int)
{
  throw EInvalidGraphicOperation(QStringLiteral("Cannot change the size of a PNG image"));
}

// Takes the same path so that both setters raise the same exception.
void TPNGObject::SetHeight(int value) { SetWidth(value); }

void TPNGObject::LoadFromStream(TStream& stream)
{
  // Reads from the current position to the end of the stream. With nothing left the buffer is
  // empty and ReadInfo refuses it as not a PNG.
  const int64_t size = std::max<int64_t>(0, stream.Size() - stream.Position());
  std::vector<uint8_t> data = WithMemory([&] { return std::vector<uint8_t>(static_cast<size_t>(size)); });
  stream.ReadBuffer(data.data(), size);

  PngCodec::Reader reader;
  auto info = std::make_unique<PngCodec::Info>();
  if (!reader.ReadInfo(data.data(), data.size(), *info))
    Fail(reader.Message());
  // Checked before SetSize reserves the pixels.
  CheckPictureSize("PNG", info->width, info->height, reader.OutputChannels() == 4 ? 32 : 24);

  TBitmap image, alpha;
  // Just one of the two bitmaps is filled. The other stays empty, which is what HasAlpha() tests
  // later.
  TBitmap& target = reader.OutputChannels() == 4 ? alpha : image;
  if (info->kind == PngCodec::Kind::Palette) {
    image.SetPixelFormat(pf8bit);
    // The table has all 256 entries even for a shorter file palette, so a pixel index beyond that
    // palette still finds an entry.
    std::vector<TRGBQuad> table(256);
    for (int i = 0; i < info->paletteSize; ++i)
      table[static_cast<size_t>(i)] = {info->palette[i][2], info->palette[i][1], info->palette[i][0], 0};
    image.SetColorTable(std::move(table));
  } else {
    target.SetPixelFormat(reader.OutputChannels() == 4 ? pf32bit : pf24bit);
  }
  target.SetSize(info->width, info->height);
  std::vector<uint8_t*> rows = RowPointers(target);
  if (!reader.ReadRows(rows.data()))
    Fail(reader.Message());

  // Moved, not copied: the decoded pixels are not needed twice.
  FBitmap.Assign(std::move(image));
  FAlpha.Assign(std::move(alpha));
  // alphaCount is 0 unless a palette image had a tRNS table, so this also clears the table of the
  // previous picture.
  FPaletteAlpha.assign(info->alpha, info->alpha + info->alphaCount);
  FTransparentColor = clNone;
  if (info->hasKeyColour)
    FTransparentColor = RGB(info->keyRed, info->keyGreen, info->keyBlue);
  // Only a fully transparent entry counts, and the first one wins: alphas 255, 128, 0 pick the
  // colour of entry 2. The partial 128 survives in FPaletteAlpha for the next save.
  for (int i = 0; i < info->alphaCount && i < info->paletteSize; ++i)
    if (info->alpha[i] == 0) {
      FTransparentColor = RGB(info->palette[i][0], info->palette[i][1], info->palette[i][2]);
      break;
    }
  FInterlaceMethod = info->interlaced ? imAdam7 : imNone;
  // An alpha picture leaves FBitmap empty up to here; Composite builds the visible pixels.
  if (HasAlpha())
    Composite();
  ApplyTransparency();
  Changed();
}

// Straight alpha over the background colour, rounded.
void TPNGObject::Composite()
{
  const unsigned bgR = GetRValue(FBackgroundColor), bgG = GetGValue(FBackgroundColor),
                 bgB = GetBValue(FBackgroundColor);
  FBitmap.SetPixelFormat(pf24bit);
  FBitmap.SetSize(FAlpha.Width(), FAlpha.Height());
  for (int y = 0; y < FAlpha.Height(); ++y) {
    const uint8_t* in = FAlpha.ScanLine(y);
    uint8_t* out = FBitmap.ScanLine(y);
    for (int x = 0; x < FAlpha.Width(); ++x) {
      const unsigned a = in[4 * x + 3], rest = 255 - a;
      if (a == 255) {
        // Opaque, the common case: the blend would give the pixel itself.
        out[3 * x] = in[4 * x];
        out[3 * x + 1] = in[4 * x + 1];
        out[3 * x + 2] = in[4 * x + 2];
        continue;
      }
      // Adding 127 rounds to nearest. A sample of 200 with alpha 128 over 255 gives (200 * 128 +
      // 255 * 127 + 127) / 255 = 227.
      out[3 * x] = static_cast<uint8_t>((in[4 * x] * a + bgB * rest + 127) / 255);
      out[3 * x + 1] = static_cast<uint8_t>((in[4 * x + 1] * a + bgG * rest + 127) / 255);
      out[3 * x + 2] = static_cast<uint8_t>((in[4 * x + 2] * a + bgR * rest + 127) / 255);
    }
  }
}

void TPNGObject::ApplyTransparency()
{
  if (FTransparentColor != clNone) {
    FBitmap.SetTransparentColor(FTransparentColor);
    FBitmap.SetTransparent(true);
  } else {
    FBitmap.SetTransparentColor(clDefault);
    FBitmap.SetTransparent(false);
  }
  // The picture itself counts as transparent with a key colour or with an alpha channel, whereas
  // FBitmap above knows just the key colour.
  TGraphic::SetTransparent(FTransparentColor != clNone || HasAlpha());
}

void TPNGObject::SaveToStream(TStream& stream)
{
  PngCodec::WriteParams p;
  p.width = FBitmap.Width();
  p.height = FBitmap.Height();
  p.interlaced = FInterlaceMethod == imAdam7;
  p.compressionLevel = FCompressionLevel;

  // WriteParams keeps bare pointers into these buffers, so they are declared out here to live
  // until Write has returned.
  std::vector<uint8_t> pixels;
  std::vector<uint8_t*> rows;
  uint8_t palette[256][3] = {};
  uint8_t alpha[256] = {};
  if (IsPaletteFormat(FBitmap.PixelFormat())) {
    p.kind = PngCodec::Kind::Palette;
    p.bitDepth = FBitmap.BitsPerPixel();
    const std::vector<TRGBQuad>& table = FBitmap.ColorTable();
    int count = HighestIndex(FBitmap) + 1;
    int transparentIndex = -1;
    // Looks for the key colour's index only when no alpha table came from a file, since that table
    // takes precedence below.
    if (FPaletteAlpha.empty() && FTransparentColor != clNone) {
      for (size_t i = 0; i < table.size() && i < 256 && transparentIndex < 0; ++i)
        if (RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue) == FTransparentColor)
          transparentIndex = static_cast<int>(i);
      // Keeps the transparent entry in the palette even if no pixel uses it: highest pixel index 3
      // and transparent index 6 give seven entries.
      count = std::max(count, transparentIndex + 1);
    }
    for (int i = 0; i < count; ++i)
      if (static_cast<size_t>(i) < table.size()) {
        palette[i][0] = table[static_cast<size_t>(i)].rgbRed;
        palette[i][1] = table[static_cast<size_t>(i)].rgbGreen;
        palette[i][2] = table[static_cast<size_t>(i)].rgbBlue;
      }
    p.paletteSize = count;
    p.palette = palette;
    if (!FPaletteAlpha.empty()) {
      // Cut to the number of entries written, because a tRNS table may not be longer than the
      // palette.
      p.alphaCount = std::min(count, static_cast<int>(FPaletteAlpha.size()));
      std::copy(FPaletteAlpha.begin(), FPaletteAlpha.begin() + p.alphaCount, alpha);
    } else if (transparentIndex >= 0) {
      // Entries before the transparent one must be listed as opaque, and its own alpha is already
      // 0: index 2 gives 255, 255, 0.
      std::fill(alpha, alpha + transparentIndex, 255);
      p.alphaCount = transparentIndex + 1;
    }
    p.alpha = alpha;
    rows = RowPointers(FBitmap);
  } else if (HasAlpha()) {
    p.kind = PngCodec::Kind::Rgba;
    // Saves the straight pixels rather than the composite, so the background colour never gets
    // into the file. No key colour is set, as PNG does not allow tRNS beside an alpha channel.
    rows = RowPointers(FAlpha);
  } else {
    p.kind = PngCodec::Kind::Rgb;
    const size_t rowBytes = static_cast<size_t>(p.width) * 3;
    // Sized once before the row pointers are taken; growing it later would invalidate them.
    pixels.resize(rowBytes * static_cast<size_t>(p.height));
    for (int y = 0; y < p.height; ++y) {
      uint8_t* out = pixels.data() + rowBytes * static_cast<size_t>(y);
      BitmapPixels::RowToBgr(FBitmap.ScanLine(y), p.width, FBitmap.PixelFormat(), FBitmap.ColorTable(), out);
      rows.push_back(out);
    }
    if (FTransparentColor != clNone) {
      p.hasKeyColour = true;
      p.keyRed = GetRValue(FTransparentColor);
      p.keyGreen = GetGValue(FTransparentColor);
      p.keyBlue = GetBValue(FTransparentColor);
    }
  }

  PngCodec::Writer writer;
  if (!writer.Write(p, rows.data()))
    Fail(writer.Message());
  // Reached only with a complete file, so a failed encoding writes nothing to the stream.
  stream.WriteBuffer(writer.Data(), static_cast<int64_t>(writer.Size()));
}

void TPNGObject::SetCompressionLevel(int value) { FCompressionLevel = std::clamp(value, 0, 9); }

void TPNGObject::SetTransparentColor(TColor value)
{
  FTransparentColor = value;
  // SaveToStream prefers this table to the key colour, so keeping it would make the new colour
  // ineffective.
  FPaletteAlpha.clear();
  ApplyTransparency();
  Changed();
}

void TPNGObject::SetBackgroundColor(TColor value)
{
  if (value == FBackgroundColor)
    return;
  FBackgroundColor = value;
  // Composite starts from the untouched FAlpha each time, so repeated changes of the background
  // lose no quality.
  if (HasAlpha()) {
    Composite();
    Changed();
  }
}

void TPNGObject::Assign(const TPersistent* source)
{
  if (const auto* png = dynamic_cast<const TPNGObject*>(source)) {
    if (png == this)
      return;
    FBitmap.Assign(png->FBitmap);
    FAlpha.Assign(png->FAlpha);
    FPaletteAlpha = png->FPaletteAlpha;
    FTransparentColor = png->FTransparentColor;
    FBackgroundColor = png->FBackgroundColor;
    FCompressionLevel = png->FCompressionLevel;
    FInterlaceMethod = png->FInterlaceMethod;
    // No Composite is needed: the copied FBitmap already holds the blended pixels.
    ApplyTransparency();
    Changed();
    return;
  }
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    FBitmap.Assign(*bitmap);
    if (!IsPaletteFormat(FBitmap.PixelFormat()))
      FBitmap.SetPixelFormat(pf24bit);
    // An empty bitmap turns HasAlpha() off. Background colour, compression level and interlacing
    // keep their values.
    FAlpha.Assign(TBitmap());
    FPaletteAlpha.clear();
    FTransparentColor = clNone;
    ApplyTransparency();
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

void TPNGObject::MoveBitmapTo(TBitmap& dest)
{
  dest.Assign(std::move(FBitmap));
  // Emptied along with the picture, or HasAlpha() would still report pixels for it.
  FAlpha.SetSize(0, 0);
  Changed();
}

void TPNGObject::AssignTo(TPersistent* dest) const
{
  if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
    bitmap->Assign(FBitmap);
    return;
  }
  TGraphic::AssignTo(dest);
}

// Draws the prepared composite: alpha was blended with the background colour, not with what is on
// the canvas.
void TPNGObject::Draw(TCanvas& canvas, const TRect& rect) { FBitmap.Draw(canvas, rect); }
