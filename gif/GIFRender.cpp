// Frames and images rendered to bitmaps, and whole images copied.

#include "gif/ColorLookup.h"
#include "gif/DIBAccess.h"
#include "gif/Ditherers.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "gif/GIFSubImage.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int ProgressRows = 32;

int RowPercent(int row, int height) { return (row * 100 + height / 2) / height; }

// round(numerator / denominator) for non-negative values, halves up.
int RoundedQuotient(int numerator, int denominator) { return (2 * numerator + denominator) / (2 * denominator); }

// Collects the mask bits of a frame (a set bit is a transparent pixel), rows
// of whole 16-bit words, most significant bit first.
class TMaskBuilder {
public:
  TMaskBuilder(int width, int height)
      : Width(width), Height(height), Stride((width + 15) / 16 * 2),
        Bits(static_cast<size_t>(Stride) * static_cast<size_t>(height))
  {
  }
  void Set(int x, int y)
  {
    Bits[static_cast<size_t>(y) * Stride + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
    Any = true;
  }
  // A pf1bit bitmap of the bits, or none when no bit was set.
  std::unique_ptr<TBitmap> Make() const
  {
    if (!Any)
      return nullptr;
    auto mask = std::make_unique<TBitmap>();
    mask->SetPixelFormat(pf1bit);
    mask->SetSize(Width, Height);
    const size_t rowBytes = static_cast<size_t>((Width + 7) / 8);
    for (int y = 0; y < Height; ++y)
      std::memcpy(mask->ScanLine(y), &Bits[static_cast<size_t>(y) * Stride], rowBytes);
    return mask;
  }

private:
  int Width, Height, Stride;
  std::vector<uint8_t> Bits;
  bool Any = false;
};

// An 8-bit bitmap of the size whose colour table is the palette (256 entries,
// the rest black); a true-colour one when there is no palette.
void MakeScreenBitmap(TBitmap& bitmap, HPALETTE palette, int width, int height)
{
  if (palette) {
    std::vector<PALETTEENTRY> entries(256);
    const int n = GetPaletteEntries(palette, 0, 256, entries.data());
    std::vector<TRGBQuad> table(256);
    for (int i = 0; i < n; ++i)
      table[static_cast<size_t>(i)] = {entries[static_cast<size_t>(i)].peBlue, entries[static_cast<size_t>(i)].peGreen,
                                       entries[static_cast<size_t>(i)].peRed, 0};
    bitmap.SetPixelFormat(pf8bit);
    bitmap.SetColorTable(std::move(table));
  }
  bitmap.SetSize(width, height);
}

} // namespace

// Frame

TBitmap* TGIFSubImage::GetBitmap()
{
  if (CachedBitmap || GetEmpty())
    return CachedBitmap.get();
  Progress(psStarting, 0, false, GIFMessages::sProgressRendering);
  std::unique_ptr<TBitmap> bitmap;
  bool aborted = false;
  try {
    bitmap = OwnerImage && OwnerImage->GetDoDither() ? DoGetDitherBitmap() : DoGetBitmap();
  } catch (const EAbort&) {
    aborted = true;
  } catch (...) {
    Progress(psEnding, 0, false, GIFMessages::sProgressRendering);
    throw;
  }
  CachedBitmap = std::move(bitmap);
  // The palette change was told when it was made (SetPalette); here it only
  // asks for a redraw, once. Telling again would repeat it for every frame
  // rendered afterwards, and from a painter's thread.
  const bool paletteModified = OwnerImage && OwnerImage->PaletteModified;
  if (paletteModified)
    OwnerImage->PaletteModified = false;
  Progress(psEnding, aborted ? 0 : 100, paletteModified, GIFMessages::sProgressRendering);
  return CachedBitmap.get();
}

void TGIFSubImage::SetBitmap(const TBitmap* bitmap)
{
  FreeBitmap();
  if (bitmap)
    Assign(bitmap);
}

void TGIFSubImage::SetHasBitmap(bool value)
{
  if (value)
    GetBitmap();
  else
    FreeBitmap();
}

bool TGIFSubImage::HasMask()
{
  if (MaskPending && HasTransparency) {
    FreeBitmap();
    GetBitmap();
  }
  return CachedMask != nullptr;
}

std::unique_ptr<TBitmap> TGIFSubImage::DoGetBitmap()
{
  auto bitmap = std::make_unique<TBitmap>();
  const int width = Descriptor.Width, height = Descriptor.Height;
  TDIBWriter writer(*bitmap, GetPalette(), height, width, pf8bit);

  const bool wantMask = MaskPending && HasTransparency && ControlExtension;
  MaskPending = false;
  const int transparent = wantMask ? ControlExtension->GetTransparentColorIndex() : -1;
  TMaskBuilder mask(wantMask ? width : 0, wantMask ? height : 0);

  // Rows the data never reached are rendered from the fill, not stored.
  std::vector<uint8_t> spare;
  for (int y = 0; y < height; ++y) {
    if (y % ProgressRows == 0)
      Progress(psRunning, RowPercent(y, height), false, GIFMessages::sProgressRendering);
    const uint8_t* row = RowView(y, spare);
    std::memcpy(writer.RowPointer(y), row, static_cast<size_t>(width));
    if (wantMask)
      for (int x = 0; x < width; ++x)
        if (row[x] == transparent)
          mask.Set(x, y);
  }
  if (wantMask)
    CachedMask = mask.Make();
  return bitmap;
}

std::unique_ptr<TBitmap> TGIFSubImage::DoGetDitherBitmap()
{
  auto bitmap = std::make_unique<TBitmap>();
  const int width = Descriptor.Width, height = Descriptor.Height;
  TNetscapeColorLookup lookup;
  TFloydSteinbergDitherer ditherer(width, lookup);
  TDIBWriter writer(*bitmap, GetPalette(), height, width, pf8bit);
  const TGIFColorMap* map = GetActiveColorMap();

  const bool wantMask = MaskPending && HasTransparency && ControlExtension;
  MaskPending = false;
  const int transparent = wantMask ? ControlExtension->GetTransparentColorIndex() : -1;
  TMaskBuilder mask(wantMask ? width : 0, wantMask ? height : 0);
  uint8_t fill = 0;
  if (wantMask && transparent < map->GetCount()) {
    const TGIFColor& c = map->Data()[transparent];
    fill = static_cast<uint8_t>(
        (RoundedQuotient(36 * c.Red, 51) + RoundedQuotient(6 * c.Green, 51) + c.Blue / 51 + 1) % 256);
  }

  std::vector<uint8_t> spare;
  for (int y = 0; y < height; ++y) {
    if (y % ProgressRows == 0)
      Progress(psRunning, RowPercent(y, height), false, GIFMessages::sProgressRendering);
    const uint8_t* row = RowView(y, spare);
    uint8_t* out = writer.RowPointer(y);
    if (wantMask)
      std::memset(out, fill, static_cast<size_t>(width));
    for (int x = ditherer.CurrentColumn(); x >= 0 && x < width; x = ditherer.CurrentColumn()) {
      if (row[x] == transparent) {
        // Left out of the error diffusion; the mask hides it.
        mask.Set(x, y);
        ditherer.SkipPixel();
        continue;
      }
      // An index outside the table shows black.
      const TGIFColor c = row[x] < map->GetCount() ? map->Data()[row[x]] : TGIFColor{};
      uint8_t r, g, b;
      out[x] = static_cast<uint8_t>(ditherer.ConvertPixel(c.Red, c.Green, c.Blue, r, g, b));
    }
    ditherer.StartNextRow();
  }
  if (wantMask)
    CachedMask = mask.Make();
  return bitmap;
}

std::unique_ptr<TBitmap> TGIFSubImage::RenderTopLeft(int width, int height)
{
  width = std::min(width, static_cast<int>(Descriptor.Width));
  height = std::min(height, static_cast<int>(Descriptor.Height));
  if (GetEmpty() || width <= 0 || height <= 0)
    return nullptr;
  auto bitmap = std::make_unique<TBitmap>();
  // Dithering carries each pixel's error to its neighbours, the right-hand
  // ones included: its part is the part of the whole frame's rendering.
  if (CachedBitmap || (OwnerImage && OwnerImage->GetDoDither())) {
    if (const TBitmap* whole = GetBitmap())
      bitmap->Assign(*whole);
    bitmap->SetSize(width, height);
    return bitmap;
  }
  TDIBWriter writer(*bitmap, GetPalette(), height, width, pf8bit);
  std::vector<uint8_t> spare;
  for (int y = 0; y < height; ++y)
    std::memcpy(writer.RowPointer(y), RowView(y, spare), static_cast<size_t>(width));
  return bitmap;
}

// Image

TBitmap* TGIFImage::GetBitmap()
{
  if (Empty())
    return nullptr;
  if (!CachedBitmap) {
    // Painter threads render frames and read the image's palette meanwhile.
    TThreadListLock lock(*PainterList);
    auto bitmap = std::make_unique<TBitmap>();
    TGIFSubImage* first = FrameList->GetImage(0);
    if (first->Width() == Width() && first->Height() == Height()) {
      if (const TBitmap* frameBitmap = first->GetBitmap())
        bitmap->Assign(*frameBitmap);
    } else {
      // A frame with a table of its own beside the global one keeps its
      // colours on a true-colour screen; the global palette would map them to
      // its own entries. The screen around the frame shows entry 0 of the
      // image's palette either way.
      const bool ownColors = first->ColorMap()->GetCount() > 0 && GetColorMap()->GetCount() > 0;
      MakeScreenBitmap(*bitmap, ownColors ? nullptr : GetPalette(), Width(), Height());
      if (ownColors) {
        bitmap->Canvas()->Brush()->SetColor(GetColorMap()->GetColor(0));
        bitmap->Canvas()->FillRect(Rect(0, 0, Width(), Height()));
      }
      first->Draw(*bitmap->Canvas(), Rect(0, 0, Width(), Height()), false, false);
    }
    CachedBitmap = std::move(bitmap);
    CachedBitmap->OnChange = [this](TObject*) { Changed(); };
  }
  return CachedBitmap.get();
}

TBitmap* TGIFImage::NewBitmap()
{
  if (!CachedBitmap) {
    TThreadListLock lock(*PainterList);
    // The surface the painter composes the frames on: true colour, as a
    // device bitmap of a true-colour screen is, so frames with colour tables
    // of their own keep their colours.
    auto bitmap = std::make_unique<TBitmap>();
    MakeScreenBitmap(*bitmap, nullptr, Width(), Height());
    CachedBitmap = std::move(bitmap);
    CachedBitmap->OnChange = [this](TObject*) { Changed(); };
  }
  return CachedBitmap.get();
}

void TGIFImage::FreeBitmap()
{
  // The painter Draw started draws on it: StopDraw stops it and frees the bitmap.
  StopDraw();
}

void TGIFImage::AssignTo(TPersistent* dest) const
{
  if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
    // The image's bitmap is a cache: building it leaves the image as it is.
    if (const TBitmap* own = const_cast<TGIFImage*>(this)->GetBitmap()) {
      bitmap->Assign(*own);
    } else {
      const TBitmap empty;
      bitmap->Assign(empty);
    }
    return;
  }
  TGraphic::AssignTo(dest);
}

void TGIFImage::Assign(const TPersistent* source)
{
  if (source == this)
    return;
  if (!source) {
    Clear();
    Changed();
    return;
  }
  if (const auto* image = dynamic_cast<const TGIFImage*>(source)) {
    AssignImage(*image);
    Changed();
    return;
  }

  Clear();
  auto frame = std::make_unique<TGIFSubImage>(this);
  try {
    frame->Assign(source);
  } catch (const EConvertError&) {
    frame.reset();
    StoreScreenWidth(0);
    StoreScreenHeight(0);
    TGraphic::Assign(source);
    return;
  } catch (...) {
    frame.reset();
    StoreScreenWidth(0);
    StoreScreenHeight(0);
    throw;
  }
  FrameList->Add(frame.release());
  Changed();
}

void TGIFImage::AssignImage(const TGIFImage& source)
{
  Clear();
  // The source's handlers hear about the copy; afterwards this image has none.
  OnProgress = source.OnProgress;
  OnWarning = source.OnWarning;
  struct DropHandlers {
    TGIFImage& image;
    ~DropHandlers()
    {
      image.OnProgress = nullptr;
      image.OnWarning = nullptr;
    }
  } dropHandlers{*this};

  ReportProgress(this, psStarting, 0, false, GIFMessages::sProgressCopying);
  try {
    ScreenHeader->Assign(source.ScreenHeader.get());
    PainterPriority = source.PainterPriority;
    FBackgroundDrawColor = source.FBackgroundDrawColor;
    DrawFlags = source.DrawFlags;
    ReductionMethod = source.ReductionMethod;
    DitherMethod = source.DitherMethod;
    const int count = source.FrameList->GetCount();
    for (int i = 0; i < count; ++i) {
      auto frame = std::make_unique<TGIFSubImage>(this);
      frame->Assign(source.FrameList->GetImage(i));
      FrameList->Add(frame.release());
      ReportProgress(this, psRunning, (i + 1) * 100 / count, false, GIFMessages::sProgressCopying);
    }
  } catch (...) {
    ReportProgress(this, psEnding, 0, false, GIFMessages::sProgressCopying);
    throw;
  }
  ReportProgress(this, psEnding, 100, false, GIFMessages::sProgressCopying);
}
