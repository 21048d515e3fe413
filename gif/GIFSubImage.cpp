/*
 * Holds one frame of a GIF: its place and size, its pixels as colour indices, its own colour table
 * and extensions, and the bitmap, mask and palette cached from them. Loading reads extensions,
 * descriptor, table and pixel data in that order, and saving writes them in the same order. Pixel
 * memory is taken lazily: PixelDataSize is what the size calls for, PixelStoredSize what is really
 * held, and the rest counts as PixelFill. Changing the size discards pixels and caches, and a
 * frame reaching past the owner's screen enlarges that screen.
 */
#include "gif/GIFSubImage.h"

#include "gif/GIFEncoder.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFFrameCoder.h"
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "gif/GIFSettings.h"
#include "gif/GIFStreamIO.h"
#include "gif/LZWDecoder.h"
#include "gif/FixedPalettes.h"
#include "platform/Streams.h"

#include <algorithm>
#include <cstring>

TGIFSubImage::TGIFSubImage(TGIFImage* image)
    : TGIFItem(image),
      LocalMap(std::make_unique<TGIFLocalColorMap>(this)),
      ExtensionItems(std::make_unique<TGIFExtensionList>(image))
{
}

TGIFSubImage::~TGIFSubImage()
{
  // Leaves the owner's list before anything is torn down, so the list keeps no pointer to a dying
  // frame.
  if (OwnerImage && OwnerImage->GetImages())
    OwnerImage->GetImages()->Remove(this);
  Clear();
  ExtensionItems.reset();
  LocalMap.reset();
}

void TGIFSubImage::Clear()
{
  ExtensionItems->Clear();
  LocalMap->Clear();
  FreeImage();
  // Left and Top keep their values. DoSetBounds drops the bitmap and mask only when the size
  // really changes, so both are also freed outright below.
  SetBounds(4, 0);
  SetBounds(3, 0);
  HasTransparency = false;
  ControlExtension = nullptr;
  FreeBitmap();
  FreeMask();
}

bool TGIFSubImage::GetEmpty() const { return !(PixelDataSize > 0 && Descriptor.Width > 0 && Descriptor.Height > 0); }

void TGIFSubImage::NewImage()
{
  FreeImage();
  // Only the size is recorded. Memory comes from StorePixels once pixels are written or asked for,
  // so a large declared frame costs nothing yet.
  PixelDataSize = static_cast<size_t>(Descriptor.Width) * static_cast<size_t>(Descriptor.Height);
}

void TGIFSubImage::FreeImage()
{
  PixelData.reset();
  PixelDataSize = 0;
  PixelStoredSize = 0;
  PixelFill = 0;
}

void TGIFSubImage::NeedImage()
{
  if (PixelDataSize == 0)
    NewImage();
  if (PixelDataSize == 0)
    RaiseGIFError(GIFMessages::sEmptyImage);
}

// Makes at least count pixels real, capped at the frame's size, and answers the start of the whole
// buffer. Growing may move the buffer, so a pointer from an earlier call must not be kept across
// this one. With 1000 of 4000 pixels stored, a request for 1100 grows to 1500, while one for 2000
// gets exactly 2000.
uint8_t* TGIFSubImage::StorePixels(size_t count) const
{
  count = std::min(count, PixelDataSize);
  if (count > PixelStoredSize) {
    // Grows by halves at least, so row-by-row decoding copies little.
    const size_t grown = std::min(PixelDataSize, std::max(count, PixelStoredSize + PixelStoredSize / 2));
    // A failed realloc leaves the old block alive and still owned by PixelData. After a success
    // the old pointer is no longer valid, so it is released, not freed, before the new one is
    // taken.
    auto* pixels = static_cast<uint8_t*>(std::realloc(PixelData.get(), grown));
    if (!pixels)
      RaiseGIFError(GIFMessages::sOutOfMemDIB);
    (void)PixelData.release();
    PixelData.reset(pixels);
    std::memset(pixels + PixelStoredSize, PixelFill, grown - PixelStoredSize);
    PixelStoredSize = grown;
  }
  return PixelData.get();
}

uint8_t* TGIFSubImage::Data() const { return StorePixels(PixelDataSize); }

// Answers a row without growing the storage; y must be within the frame. With width 10 and 25
// pixels stored, row 1 points into the data, row 2 is 5 stored pixels and 5 of the fill, and row 3
// is all fill. The last two live in spare, so the next call with the same vector may overwrite
// them.
const uint8_t* TGIFSubImage::RowView(int y, std::vector<uint8_t>& spare) const
{
  const size_t width = Descriptor.Width;
  const size_t start = static_cast<size_t>(y) * width;
  if (start + width <= PixelStoredSize)
    return PixelData.get() + start;
  spare.assign(width, PixelFill);
  if (start < PixelStoredSize)
    std::memcpy(spare.data(), PixelData.get() + start, PixelStoredSize - start);
  return spare.data();
}

// For a caller about to write every pixel: when nothing is stored yet it skips the filling
// StorePixels does, and the bytes are indeterminate until written. Pixels already stored are kept.
uint8_t* TGIFSubImage::StoreUnfilledPixels()
{
  if (PixelStoredSize == 0 && PixelDataSize > 0) {
    auto* pixels = static_cast<uint8_t*>(std::malloc(PixelDataSize));
    if (!pixels)
      RaiseGIFError(GIFMessages::sOutOfMemDIB);
    PixelData.reset(pixels);
    PixelStoredSize = PixelDataSize;
  }
  return Data();
}

uint8_t TGIFSubImage::GetPixel(int x, int y)
{
  if (x < 0 || x >= Descriptor.Width)
    RaiseGIFError(GIFMessages::sBadPixelCoordinates);
  return GetScanline(y)[x];
}

uint8_t* TGIFSubImage::GetScanline(int y)
{
  if (y < 0 || y >= Descriptor.Height)
    RaiseGIFError(GIFMessages::sBadPixelCoordinates);
  // A frame with a size but no pixels yet gets them here, all of the fill value; one with no width
  // raises the empty-image error.
  NeedImage();
  return Data() + static_cast<size_t>(y) * Descriptor.Width;
}

uint16_t TGIFSubImage::GetBounds(int index) const
{
  switch (index) {
  case 1: return Descriptor.Left;
  case 2: return Descriptor.Top;
  case 3: return Descriptor.Width;
  case 4: return Descriptor.Height;
  default: return 0;
  }
}

void TGIFSubImage::SetBounds(int index, uint16_t value)
{
  switch (index) {
  case 1: DoSetBounds(value, Descriptor.Top, Descriptor.Width, Descriptor.Height); break;
  case 2: DoSetBounds(Descriptor.Left, value, Descriptor.Width, Descriptor.Height); break;
  case 3: DoSetBounds(Descriptor.Left, Descriptor.Top, value, Descriptor.Height); break;
  case 4: DoSetBounds(Descriptor.Left, Descriptor.Top, Descriptor.Width, value); break;
  default: break;
  }
}

TRect TGIFSubImage::GetBoundsRect() const
{
  return Rect(Descriptor.Left, Descriptor.Top, Descriptor.Left + Descriptor.Width, Descriptor.Top + Descriptor.Height);
}

void TGIFSubImage::SetBoundsRect(const TRect& rect)
{
  DoSetBounds(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

void TGIFSubImage::DoSetBounds(int left, int top, int width, int height)
{
  // Compared after narrowing to 16 bits, as the values are stored. A mere move keeps the pixels
  // and caches, while a new width or height discards them.
  const bool sizeChanged = static_cast<uint16_t>(width) != Descriptor.Width ||
                           static_cast<uint16_t>(height) != Descriptor.Height;
  Descriptor.Left = static_cast<uint16_t>(left);
  Descriptor.Top = static_cast<uint16_t>(top);
  Descriptor.Width = static_cast<uint16_t>(width);
  Descriptor.Height = static_cast<uint16_t>(height);
  if (sizeChanged) {
    FreeBitmap();
    FreeMask();
    NewImage();
  }
  if (!OwnerImage)
    return;
  bool warned = false;
  // A screen is at most 65535 wide and high: a frame reaching past that
  // makes it as large as it can be, not a wrapped-round small one.
  const int right = std::min(Descriptor.Left + Descriptor.Width, 0xFFFF);
  const int bottom = std::min(Descriptor.Top + Descriptor.Height, 0xFFFF);
  // The screen grows here and never shrinks. A frame at Left 90 and 20 wide turns a 100-wide
  // screen into 110 with a warning; a screen still at 0 takes the size silently.
  if (OwnerImage->Width() < right) {
    if (OwnerImage->Width() >= 1) {
      Warning(gsWarning, GIFMessages::sBadWidth);
      warned = true;
    }
    // Not SetWidth: frames read from a file may lie outside the screen, and
    // its check would refuse this growth (and raise even while clearing).
    OwnerImage->StoreScreenWidth(right);
  }
  if (OwnerImage->Height() < bottom) {
    if (OwnerImage->Height() >= 1) {
      Warning(gsWarning, GIFMessages::sBadHeight);
      warned = true;
    }
    OwnerImage->StoreScreenHeight(bottom);
  }
  if (warned)
    Warning(gsWarning, GIFMessages::sScreenSizeExceeded);
}

void TGIFSubImage::SetInterlaced(bool value)
{
  if (value)
    Descriptor.PackedFields |= 0x40;
  else
    Descriptor.PackedFields &= static_cast<uint8_t>(~0x40);
}

// Falls back to the frame's own table even when that is empty, so the answer is never null but may
// hold no colours.
TGIFColorMap* TGIFSubImage::GetActiveColorMap() const
{
  if (LocalMap->GetCount() == 0 && OwnerImage && OwnerImage->GetColorMap()->GetCount() > 0)
    return OwnerImage->GetColorMap();
  return LocalMap.get();
}

TGIFVersion TGIFSubImage::GetVersion() const
{
  if (LocalMap->GetOptimized())
    return gv89a;
  for (int i = 0; i < ExtensionItems->GetCount(); ++i)
    if (ExtensionItems->GetExtension(i)->GetVersion() == gv89a)
      return gv89a;
  return gv87a;
}

HPALETTE TGIFSubImage::GetPalette()
{
  // The cached bitmap's own palette comes first, since its pixels were rendered for it. The
  // image's palette, used further down when the frame has no table, is passed on without being
  // kept in FramePalette, which holds only palettes belonging to this frame.
  if (CachedBitmap && CachedBitmap->Palette())
    return CachedBitmap->Palette();
  if (FramePalette)
    return FramePalette.get();
  if (OwnerImage && OwnerImage->GetDoDither()) {
    FramePalette.reset(WebPalette());
    return FramePalette.get();
  }
  if (LocalMap->GetCount() == 0)
    return OwnerImage ? OwnerImage->GetPalette() : nullptr;
  FramePalette.reset(LocalMap->ExportPalette());
  return FramePalette.get();
}

void TGIFSubImage::SetPalette(HPALETTE palette)
{
  if (palette == FramePalette.get())
    return;
  // The frame takes over the new handle, which is why being handed its current one returns early:
  // resetting would free the very palette being set.
  FramePalette.reset();
  if (CachedBitmap && CachedBitmap->Palette() != palette) {
    FreeBitmap();
    if (OwnerImage) {
      OwnerImage->PaletteModified = true;
      OwnerImage->ChangedBy(this);
    }
  }
  FramePalette.reset(palette);
}

void TGIFSubImage::NewBitmap()
{
  FreeBitmap();
  CachedBitmap = std::make_unique<TBitmap>();
}

void TGIFSubImage::FreeBitmap() { CachedBitmap.reset(); }

void TGIFSubImage::FreeMask()
{
  CachedMask.reset();
  // Rendering builds the mask only while this is set, then clears it. A frame found to have no
  // transparent pixel is thus not searched again.
  MaskPending = true;
}

int TGIFSubImage::IndexBits() const
{
  if (PixelDataSize == 0)
    return 0;
  const uint8_t* pixels = PixelData.get();
  // Pixels not stored yet count through the fill value, so nothing is allocated to measure them. A
  // largest index of 4 means 5 colours and gives 3 bits.
  uint8_t largest = PixelStoredSize < PixelDataSize ? PixelFill : 0;
  for (size_t i = 0; i < PixelStoredSize; ++i)
    largest = std::max(largest, pixels[i]);
  return BitsForColorCount(largest + 1);
}

void TGIFSubImage::Prepare()
{
  uint8_t& packed = Descriptor.PackedFields;
  // Without a table only the interlace bit and the two reserved bits survive; the table, sort and
  // size bits must be 0.
  if (LocalMap->GetCount() == 0) {
    packed &= 0x40 | 0x10 | 0x08;
    return;
  }
  // The low three bits hold the table's bits less one: a 5-bit table is stored as 4, and loading
  // gets 2 << 4 = 32 entries back.
  packed = static_cast<uint8_t>(0x80 | (packed & 0x40) | (LocalMap->GetOptimized() ? 0x20 : 0) |
                                ((LocalTableBits() - 1) & 0x07));
}

void TGIFSubImage::LoadFromStream(TStream& stream)
{
  Clear();
  ExtensionItems->LoadFromStream(stream, this);

  uint8_t next = 0;
  // Data ending here is no error; the frame stays without pixels and keeps its extensions.
  if (!TryReadByte(stream, next))
    return;
  // The byte was only peeked at. It goes back because it is either the descriptor's first byte or
  // the file's trailer, which is left for the caller.
  stream.Seek(-1, soFromCurrent);
  if (next == 0x3B || next == 0)
    return; // extensions only

  uint8_t bytes[ImageDescriptorSize];
  ReadExact(stream, bytes, ImageDescriptorSize);
  // Kept apart until the size check passes, so a refused frame never takes on the declared size.
  const TImageDescriptor declared = UnpackDescriptor(bytes);
  CheckGIFPictureSize(declared.Width, declared.Height);
  Descriptor = declared;
  if (Descriptor.Width == 0 || Descriptor.Height == 0) {
    if (OwnerImage)
      TakeScreenSize();
    Warning(gsWarning, GIFMessages::sScreenSizeExceeded);
  }
  if (Descriptor.PackedFields & 0x80)
    LocalMap->LoadFromStream(stream, 2 << (Descriptor.PackedFields & 0x07));
  const uint64_t coded = Decompress(stream);
  // Multiplied in 64 bits. If a 100 x 100 frame has data for 4000 pixels, the image's count of
  // uncoded pixels rises by 6000.
  const uint64_t asked = static_cast<uint64_t>(Descriptor.Width) * Descriptor.Height;
  if (OwnerImage && asked > coded)
    OwnerImage->Images().CountUncodedPixels(asked - coded);
  if (GIFImageRenderOnLoad)
    RenderOnLoad();
}

void TGIFSubImage::TakeScreenSize()
{
  // The declared size was checked, but the screen's is taken here, and a
  // frame lying past the screen grows it: a few frames of no size, each
  // placed past the last, would build a screen and frames of any size from
  // a few bytes. What they end with is held to the same bound; a refused
  // frame leaves the screen as it was.
  const int screenWidth = OwnerImage->Width(), screenHeight = OwnerImage->Height();
  try {
    // Setting the height can already widen the screen, so the width is read afresh afterwards. A
    // frame of width 0 at Left 120 on a 100-wide screen first widens it to 120, then becomes 120
    // wide itself and pushes the screen to 240.
    SetBounds(4, static_cast<uint16_t>(screenHeight));
    SetBounds(3, static_cast<uint16_t>(OwnerImage->Width()));
    CheckGIFPictureSize(Descriptor.Width, Descriptor.Height);
    CheckGIFPictureSize(OwnerImage->Width(), OwnerImage->Height());
  } catch (...) {
    // The frame is freed next; at no size and place, clearing it grows nothing.
    Descriptor.Left = Descriptor.Top = Descriptor.Width = Descriptor.Height = 0;
    FreeImage();
    OwnerImage->StoreScreenWidth(screenWidth);
    OwnerImage->StoreScreenHeight(screenHeight);
    throw;
  }
}

void TGIFSubImage::RenderOnLoad() { GetBitmap(); }

void TGIFSubImage::SaveToStream(TStream& stream)
{
  ExtensionItems->SaveToStream(stream);
  // A frame without pixels still writes its extensions, matching what loading accepts.
  if (GetEmpty())
    return;
  // Must come before packing, so the descriptor's flags and size bits describe the table written
  // after it.
  Prepare();
  uint8_t bytes[ImageDescriptorSize];
  PackDescriptor(Descriptor, bytes);
  WriteExact(stream, bytes, ImageDescriptorSize);
  LocalMap->SaveToStream(stream, (Descriptor.PackedFields & 0x07) + 1);
  Compress(stream);
}

uint64_t TGIFSubImage::Decompress(TStream& stream)
{
  NewImage();
  // Set after NewImage, which resets the fill to 0. Pixels the data never reaches then show as
  // transparent.
  if (HasTransparency && ControlExtension)
    PixelFill = ControlExtension->GetTransparentColorIndex();
  TLZWDecoder decoder(stream, [this](const char* message) { Warning(gsWarning, message); });
  const size_t width = Descriptor.Width;
  // Rows are stored as the data reaches them: a frame whose data ends early
  // takes no more memory than the data filled.
  decoder.Decode([this, width](int row) { return StorePixels((static_cast<size_t>(row) + 1) * width) + row * width; },
                 Descriptor.Width, Descriptor.Height, GetInterlaced());
  return decoder.PixelCapacity();
}

void TGIFSubImage::Compress(TStream& stream)
{
  // A save on several threads has the data coded already.
  if (OwnerImage && OwnerImage->SavingCoder && OwnerImage->SavingCoder->Write(this, stream))
    return;
  CodePixels(stream);
}

TGIFSubImage::TCoding TGIFSubImage::CodingInput() const
{
  TCoding coding;
  // Indices past the end of the table (damaged files hold them, and other
  // readers paint them) are kept: the table is written padded up to them.
  if (LocalMap->GetCount() > 0) {
    coding.Bits = LocalTableBits();
  } else {
    // The image's depth applies unless an index needs more: depth 4 with an index of 20 present
    // gives 5 bits.
    coding.Bits = std::max(OwnerImage ? OwnerImage->GetBitsPerPixel() : 0, IndexBits());
  }
  coding.Limit = 1 << coding.Bits;
  coding.RLE = OwnerImage && OwnerImage->Compression() == gcRLE;
  coding.Interlaced = GetInterlaced();
  coding.Width = Descriptor.Width;
  coding.Height = Descriptor.Height;
  // Stores every remaining row, since the encoder reads the frame as one block. The pointer holds
  // only while the frame's pixels are neither freed nor resized.
  coding.Pixels = Data();
  return coding;
}

// Works from the coding record alone and reads nothing else of the frame, so the record's pixels
// must stay alive until it returns.
void TGIFSubImage::CodePixels(const TCoding& coding, TStream& stream)
{
  std::unique_ptr<TGIFEncoder> encoder;
  if (coding.RLE)
    encoder = std::make_unique<TRLEEncoder>();
  else
    encoder = std::make_unique<TLZWEncoder>();
  encoder->Encode(stream, coding.Bits, coding.Limit, coding.Pixels, coding.Interlaced, coding.Height, coding.Width);
}
