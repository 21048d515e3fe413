// Graphics into frames: bitmaps of every format, other graphics through a
// bitmap, copies of frames; and a frame into a bitmap.

#include "gif/ColorReduction.h"
#include "gif/DIBAccess.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "gif/GIFSettings.h"
#include "gif/GIFStreamIO.h"
#include "gif/GIFSubImage.h"
#include "platform/BitmapPixels.h"
#include "platform/Canvas.h"
#include "platform/Picture.h"
#include "platform/Streams.h"
#include "platform/SystemColors.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// Progress is reported every this many rows.
constexpr int ProgressRows = 32;

int RowPercent(int row, int height) { return (row * 100 + height / 2) / height; }

// The recently met (colour, index) pairs of a 24-bit import: most pictures
// repeat a few colours, so most pixels never search the colour table.
class TColorRing {
public:
  int Find(TColor color)
  {
    int slot = Current;
    for (int n = 0; n < Size; ++n) {
      if (!Slots[static_cast<size_t>(slot)].Used)
        return -1;
      if (Slots[static_cast<size_t>(slot)].Color == color) {
        Current = slot;
        return Slots[static_cast<size_t>(slot)].Index;
      }
      slot = slot == 0 ? Size - 1 : slot - 1;
    }
    return -1;
  }
  void Store(TColor color, int index)
  {
    Current = (Current + 1) % Size;
    Slots[static_cast<size_t>(Current)] = {true, color, index};
  }

private:
  static constexpr int Size = 8;
  struct Slot {
    bool Used = false;
    TColor Color = 0;
    int Index = 0;
  };
  std::array<Slot, Size> Slots{};
  int Current = 0;
};

// The source's transparency mask: white where a pixel has the transparent colour.
std::unique_ptr<TBitmap> TransparencyMask(const TBitmap& source)
{
  const TColor key = ColorToRGB(source.TransparentColor()) & 0xFFFFFF;
  const int w = source.Width(), h = source.Height();
  auto mask = std::make_unique<TBitmap>();
  mask->SetPixelFormat(pf1bit);
  mask->SetSize(w, h);
  std::vector<uint8_t> bgr(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    BitmapPixels::RowToBgr(source.ScanLine(y), w, source.PixelFormat(), source.ColorTable(), bgr.data());
    // A new bitmap is white, which in a 1-bit mask means every pixel set.
    uint8_t* bits = mask->ScanLine(y);
    std::memset(bits, 0, static_cast<size_t>((w + 7) / 8));
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &bgr[static_cast<size_t>(x) * 3];
      if (RGB(p[2], p[1], p[0]) == key)
        bits[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  return mask;
}

// A graphic that a bitmap cannot take by assignment is drawn onto one.
void DrawGraphicOnBitmap(TBitmap& bitmap, const TGraphic& graphic)
{
  bitmap.SetSize(0, 0);
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(graphic.Width(), graphic.Height());
  bitmap.Canvas()->Draw(0, 0, const_cast<TGraphic*>(&graphic));
}

} // namespace

void TGIFSubImage::Progress(TProgressStage stage, int percent, bool redrawNow, const char* message)
{
  if (OwnerImage)
    OwnerImage->ReportProgress(this, stage, percent, redrawNow, message);
}

void TGIFSubImage::Assign(const TPersistent* source)
{
  if (source == this)
    return;
  if (!source) {
    Clear();
  } else if (const auto* frame = dynamic_cast<const TGIFSubImage*>(source)) {
    AssignFrame(*frame);
  } else if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    AssignBitmap(*bitmap);
  } else if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
    AssignGraphic(*graphic);
  } else if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
    Assign(picture->Graphic());
  } else {
    TGIFItem::Assign(source);
  }
}

void TGIFSubImage::AssignFrame(const TGIFSubImage& source)
{
  Clear();
  if (source.GetEmpty())
    return;
  // Through the bounds, so the screen of this frame's image holds the copy.
  DoSetBounds(source.Left(), source.Top(), source.Width(), source.Height());
  Descriptor.PackedFields = source.Descriptor.PackedFields;
  std::memcpy(Data(), source.Data(), PixelDataSize);
  LocalMap->Assign(source.LocalMap.get());
  // Written and read back, so every extension is a new one of this frame.
  TMemoryStream stream;
  source.ExtensionItems->SaveToStream(stream);
  stream.SetPosition(0);
  ExtensionItems->LoadFromStream(stream, this);
  HasTransparency = source.HasTransparency;
  if (source.CachedBitmap) {
    CachedBitmap = std::make_unique<TBitmap>();
    CachedBitmap->Assign(*source.CachedBitmap);
  }
}

TPreparedFrame TGIFSubImage::PrepareBitmap(TBitmap& source, TColorReduction method, TDitherMode dither, int bits,
                                           bool keepRendering)
{
  TPreparedFrame prepared;
  if (source.Empty())
    return prepared;
  const TPixelFormat format = source.PixelFormat();
  if (!keepRendering && method != rmNone && method != rmPalette && format != pf1bit && format != pf4bit &&
      format != pf8bit) {
    // Reduced straight into the memory the frame takes as its pixels: no
    // bitmap to fill, copy out and free.
    const size_t size = static_cast<size_t>(source.Width()) * static_cast<size_t>(source.Height());
    auto* indices = static_cast<uint8_t*>(std::malloc(size));
    if (!indices)
      RaiseGIFError(GIFMessages::sOutOfMemDIB);
    prepared.Indices.reset(indices);
    if (ReduceColorsInto(source, method, dither, bits, indices, prepared.ColorTable)) {
      prepared.Width = source.Width();
      prepared.Height = source.Height();
      if (source.Transparent())
        prepared.Mask = TransparencyMask(source);
      return prepared;
    }
    // What ReduceColors makes an empty bitmap of: as below.
    prepared.Indices.reset();
    prepared.ColorTable.clear();
  }
  if (format == pf1bit || format == pf4bit || format == pf8bit) {
    prepared.Reduced = std::make_unique<TBitmap>();
    prepared.Reduced->Assign(source);
  } else {
    // Reduction reads a 24-bit source.
    if (format != pf24bit)
      source.SetPixelFormat(pf24bit);
    prepared.Reduced = ReduceColors(source, method, dither, bits);
  }
  // The frame keeps its transparency in its control extension, not here.
  prepared.Reduced->SetTransparent(false);
  if (source.Transparent())
    prepared.Mask = TransparencyMask(source);
  // The indices are copied out here, on the preparing thread (the new
  // memory is touched here too), so that adding the frame only takes them.
  TBitmap& reduced = *prepared.Reduced;
  const size_t width = static_cast<size_t>(std::max(reduced.Width(), 0));
  if (reduced.PixelFormat() == pf8bit && width > 0 && reduced.Height() > 0) {
    TDIBReader reader(reduced, pf8bit);
    auto* indices = static_cast<uint8_t*>(std::malloc(width * static_cast<size_t>(reduced.Height())));
    if (!indices)
      RaiseGIFError(GIFMessages::sOutOfMemDIB);
    prepared.Indices.reset(indices);
    for (int y = 0; y < reduced.Height(); ++y)
      std::memcpy(indices + static_cast<size_t>(y) * width, reader.RowPointer(y), width);
  }
  return prepared;
}

void TGIFSubImage::AssignBitmap(const TBitmap& source)
{
  Clear();
  if (source.Empty())
    return;
  // Through the bounds, so the image's logical screen grows to hold the frame.
  DoSetBounds(Left(), Top(), source.Width(), source.Height());
  const TColorReduction method = OwnerImage ? OwnerImage->ColorReduction() : GIFImageDefaultColorReduction;
  const TDitherMode dither = OwnerImage ? OwnerImage->DitherMode() : GIFImageDefaultDitherMode;
  const int bits = OwnerImage ? OwnerImage->ReductionBits() : GIFImageDefaultColorReductionBits;
  // The caller's bitmap is converted in place, as the program's frame code
  // expects to find it 24-bit after adding it.
  TPreparedFrame prepared = PrepareBitmap(const_cast<TBitmap&>(source), method, dither, bits);
  InstallPrepared(prepared);
}

void TGIFSubImage::AssignPrepared(TPreparedFrame& prepared)
{
  Clear();
  if (prepared.Reduced)
    DoSetBounds(Left(), Top(), prepared.Reduced->Width(), prepared.Reduced->Height());
  else if (prepared.Indices)
    DoSetBounds(Left(), Top(), prepared.Width, prepared.Height);
  else
    return;
  InstallPrepared(prepared);
}

void TGIFSubImage::InstallPrepared(TPreparedFrame& prepared)
{
  Progress(psStarting, 0, false, GIFMessages::sProgressConverting);
  if (!prepared.Reduced) {
    // Reduced without a rendering: the frame takes the table and the indices.
    LocalMap->ImportColorTable(prepared.ColorTable.data(), static_cast<int>(prepared.ColorTable.size()));
    PixelData.reset(prepared.Indices.release());
    PixelStoredSize = PixelDataSize;
    try {
      if (prepared.Mask)
        ApplyMaskBitmap(*prepared.Mask);
    } catch (...) {
      Progress(psEnding, 0, false, GIFMessages::sProgressConverting);
      throw;
    }
    Progress(psEnding, 100, false, GIFMessages::sProgressConverting);
    return;
  }
  try {
    // Imported before it becomes the frame's, so that no palette change on
    // the way can free it while its rows are read.
    ImportBitmap(*prepared.Reduced, std::move(prepared.Indices));
    if (prepared.Mask) {
      // The mask changes pixels and colours: the bitmap no longer shows the
      // frame, so it is not kept as its rendering.
      ApplyMaskBitmap(*prepared.Mask);
    } else {
      CachedBitmap = std::move(prepared.Reduced);
    }
  } catch (...) {
    Progress(psEnding, 0, false, GIFMessages::sProgressConverting);
    throw;
  }
  Progress(psEnding, 100, false, GIFMessages::sProgressConverting);
}

void TGIFSubImage::ImportBitmap(TBitmap& bitmap, std::unique_ptr<uint8_t, TPreparedFrame::TFree> indices)
{
  TPixelFormat format = bitmap.PixelFormat();
  if (format != pf1bit && format != pf4bit && format != pf8bit)
    format = pf24bit;
  TDIBReader reader(bitmap, format);
  const int width = Descriptor.Width, height = Descriptor.Height;

  if (format == pf8bit)
    LocalMap->ImportColorTable(bitmap.ColorTable().data(), static_cast<int>(bitmap.ColorTable().size()));
  else if (format == pf4bit || format == pf1bit)
    LocalMap->ImportPalette(bitmap.Palette());
  else
    LocalMap->Clear();

  if (indices && format == pf8bit && bitmap.Width() == width && bitmap.Height() == height && PixelStoredSize == 0) {
    PixelData.reset(indices.release());
    PixelStoredSize = PixelDataSize;
    for (int y = 0; y < height; y += ProgressRows)
      Progress(psRunning, RowPercent(y, height), false, GIFMessages::sProgressConverting);
    return;
  }

  TColorRing ring;
  // Every row is written below: the buffer is not filled first.
  uint8_t* const pixels = StoreUnfilledPixels();
  int y = 0;
  try {
    for (; y < height; ++y) {
      if (y % ProgressRows == 0)
        Progress(psRunning, RowPercent(y, height), false, GIFMessages::sProgressConverting);
      const uint8_t* row = reader.RowPointer(y);
      uint8_t* out = pixels + static_cast<size_t>(y) * width;
      switch (format) {
      case pf8bit: std::memcpy(out, row, static_cast<size_t>(width)); break;
      case pf4bit:
        for (int x = 0; x < width; ++x)
          out[x] = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        break;
      case pf1bit:
        for (int x = 0; x < width; ++x)
          out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        break;
      default:
        // Colours in order of first appearance; the 257th raises "Color table overflow".
        for (int x = 0; x < width; ++x) {
          const uint8_t* p = row + 3 * x;
          const TColor color = RGB(p[2], p[1], p[0]);
          int index = ring.Find(color);
          if (index < 0) {
            index = LocalMap->AddUnique(color);
            ring.Store(color, index);
          }
          out[x] = static_cast<uint8_t>(index);
        }
        break;
      }
    }
  } catch (...) {
    // The rows not reached hold the fill value, as a filled buffer would.
    std::memset(pixels + static_cast<size_t>(y) * width, PixelFill,
                static_cast<size_t>(height - y) * static_cast<size_t>(width));
    throw;
  }
}

void TGIFSubImage::ApplyMaskBitmap(TBitmap& mask)
{
  LocalMap->DoOptimize();
  const int count = LocalMap->GetCount();
  if (count == 0 || count == TGIFColorMap::MaxColors)
    return; // no room for a transparent colour
  const int transparent = LocalMap->Add(clBlack);

  bool used = false;
  const int width = std::min<int>(Descriptor.Width, mask.Width());
  const int height = std::min<int>(Descriptor.Height, mask.Height());
  std::vector<uint8_t> bgr(static_cast<size_t>(mask.Width()) * 3);
  for (int y = 0; y < height; ++y) {
    BitmapPixels::RowToBgr(mask.ScanLine(y), mask.Width(), mask.PixelFormat(), mask.ColorTable(), bgr.data());
    uint8_t* out = Data() + static_cast<size_t>(y) * Descriptor.Width;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &bgr[static_cast<size_t>(x) * 3];
      if (p[0] | p[1] | p[2]) {
        out[x] = static_cast<uint8_t>(transparent);
        used = true;
      }
    }
  }
  if (used)
    MakeTransparent(transparent);
  else
    LocalMap->Delete(transparent);
}

void TGIFSubImage::MakeTransparent(int index)
{
  TGIFGraphicControlExtension* gce = ControlExtension;
  if (!gce) {
    auto created = std::make_unique<TGIFGraphicControlExtension>(this);
    gce = created.get();
    ExtensionItems->Add(created.release());
  }
  gce->SetTransparentColorIndex(index);
  gce->SetTransparent(true);
}

void TGIFSubImage::AssignGraphic(const TGraphic& source)
{
  Clear();
  if (source.Empty())
    return;
  TBitmap bitmap;
  try {
    bitmap.Assign(&source);
  } catch (const Exception&) {
    DrawGraphicOnBitmap(bitmap, source);
  }
  AssignBitmap(bitmap);
}

void TGIFSubImage::AssignTo(TPersistent* dest) const
{
  if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
    // The rendered bitmap is a cache: building it leaves the frame as it is.
    if (const TBitmap* own = const_cast<TGIFSubImage*>(this)->GetBitmap()) {
      bitmap->Assign(*own);
    } else {
      const TBitmap empty;
      bitmap->Assign(empty);
    }
    return;
  }
  TGIFItem::AssignTo(dest);
}
