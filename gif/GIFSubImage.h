#pragma once

#include "gif/GIFColorMap.h"
#include "gif/GIFItem.h"
#include "platform/Bitmap.h"

#include <cstdlib>
#include <memory>

// One frame of a GIF image: its image descriptor, local colour table,
// extensions and pixels, one colour index per pixel, rows top down without
// gaps.
class TGIFSubImage : public TGIFItem {
public:
  explicit TGIFSubImage(TGIFImage* image);
  ~TGIFSubImage() override;
  const char* ClassName() const override { return "TGIFSubImage"; }

  void Clear();
  bool GetEmpty() const;
  bool Empty() const { return GetEmpty(); }

  // Pixel buffer: width x height bytes, or none.
  void NewImage();
  void FreeImage();
  void NeedImage();
  uint8_t* Data() const { return PixelData.get(); }
  size_t DataSize() const { return PixelDataSize; }
  // Raise "Invalid pixel coordinates" outside the frame.
  uint8_t GetPixel(int x, int y);
  uint8_t* GetScanline(int y);

  // 1 = Left, 2 = Top, 3 = Width, 4 = Height; any other index answers 0.
  uint16_t GetBounds(int index) const;
  void SetBounds(int index, uint16_t value);
  int Left() const { return Descriptor.Left; }
  int Top() const { return Descriptor.Top; }
  int Width() const { return Descriptor.Width; }
  int Height() const { return Descriptor.Height; }
  TRect GetBoundsRect() const;
  void SetBoundsRect(const TRect& rect);
  TRect GetClientRect() const { return Rect(0, 0, Descriptor.Width, Descriptor.Height); }
  // Stores the bounds; a new size gets a new zero-filled pixel buffer, and
  // the logical screen grows to hold the frame.
  void DoSetBounds(int left, int top, int width, int height);
  const TImageDescriptor& GetDescriptor() const { return Descriptor; }

  bool GetInterlaced() const { return (Descriptor.PackedFields & 0x40) != 0; }
  void SetInterlaced(bool value);

  // The local table (empty when the frame uses the global one).
  TGIFLocalColorMap* ColorMap() const { return LocalMap.get(); }
  // The local table, or the global one when the local is empty and the global is not.
  TGIFColorMap* GetActiveColorMap() const;
  int GetBitsPerPixel() const { return LocalMap->GetBitsPerPixel(); }
  int GetColorResolution() const { return GetBitsPerPixel() - 1; }
  TGIFVersion GetVersion() const override;

  TGIFExtensionList& Extensions() const { return *ExtensionItems; }
  TGIFExtensionList* GetExtensions() const { return ExtensionItems.get(); }
  // The frame's graphic control extension (it lives in Extensions()), or none.
  TGIFGraphicControlExtension* GraphicControlExtension() const { return ControlExtension; }
  bool Transparent() const { return HasTransparency; }

  // The palette handle stays owned by the frame (or its cached bitmap).
  HPALETTE GetPalette();
  // The frame takes ownership of the handle.
  void SetPalette(HPALETTE palette);
  bool GetHasBitmap() const { return CachedBitmap != nullptr; }
  void NewBitmap();
  void FreeBitmap();
  void FreeMask();

  void Prepare();
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  // Reads / writes the frame's image data (code size byte, sub-blocks, terminator).
  void Decompress(TStream& stream);
  void Compress(TStream& stream);

private:
  friend class TGIFGraphicControlExtension;
  friend class TGIFExtension;

  struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
  };

  void RenderOnLoad();

  std::unique_ptr<TBitmap> CachedBitmap;
  std::unique_ptr<TBitmap> CachedMask;
  bool MaskPending = true;
  HPALETTE FramePalette = nullptr;
  std::unique_ptr<uint8_t, FreeDeleter> PixelData;
  size_t PixelDataSize = 0;
  std::unique_ptr<TGIFLocalColorMap> LocalMap;
  TImageDescriptor Descriptor;
  std::unique_ptr<TGIFExtensionList> ExtensionItems;
  bool HasTransparency = false;
  TGIFGraphicControlExtension* ControlExtension = nullptr;
};
