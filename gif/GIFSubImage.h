#pragma once

#include "gif/GIFColorMap.h"
#include "gif/GIFItem.h"
#include "gif/GIFTypes.h"
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

class TCanvas;

// A picture reduced for a frame, away from any image: the reduced bitmap
// (1, 4 or 8 bits) and, for a transparent source, the mask of its
// transparent colour. Built on any thread; none of it touches an image.
struct TPreparedFrame {
  struct TFree {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<TBitmap> Reduced; // none for an empty source, or when reduced without a rendering
  std::unique_ptr<TBitmap> Mask;    // none for an opaque source
  // An 8-bit Reduced's indices, rows top down without gaps, taken out where
  // the picture was prepared (or reduced straight into them, without
  // Reduced): the frame takes the buffer as its pixels.
  std::unique_ptr<uint8_t, TFree> Indices;
  // Without Reduced: the size and the 256-entry colour table of the indices.
  int Width = 0, Height = 0;
  std::vector<TRGBQuad> ColorTable;
};

// One frame of a GIF image: its image descriptor, local colour table,
// extensions and pixels, one colour index per pixel, rows top down without
// gaps.
class TGIFSubImage : public TGIFItem {
public:
  explicit TGIFSubImage(TGIFImage* image);
  ~TGIFSubImage() override;
  const char* ClassName() const override { return "TGIFSubImage"; }

  void Clear();
  // From a frame (a copy), a bitmap (1, 4 and 8 bits keep their colour
  // table and indices; any other format goes through the image's colour
  // reduction), any other graphic (through a bitmap) or a picture's graphic;
  // nullptr clears. Others raise EConvertError.
  void Assign(const TPersistent* source) override;
  // What Assign does with a bitmap before it touches the frame: a 24-bit
  // (or other true-colour) source is converted in place to pf24bit and
  // reduced with the given method; a source of 1 to 8 bits is copied.
  // Without keepRendering a reduced source goes straight into the frame's
  // indices and the frame gets no rendering (one is made when asked for).
  static TPreparedFrame PrepareBitmap(TBitmap& source, TColorReduction method, TDitherMode dither, int bits,
                                      bool keepRendering = true);
  // The rest of Assign with a bitmap: the frame takes the prepared pixels.
  void AssignPrepared(TPreparedFrame& prepared);
  bool GetEmpty() const;
  bool Empty() const { return GetEmpty(); }

  // Pixel buffer: width x height bytes, or none. Memory is taken as pixels
  // are decoded or asked for, not when a size is declared: the rows that
  // data never reached hold the fill value without being stored.
  void NewImage();
  void FreeImage();
  void NeedImage();
  // The whole buffer (stored in full from now on), or none.
  uint8_t* Data() const;
  size_t DataSize() const { return PixelDataSize; }
  // Bytes of the buffer held in memory now.
  size_t StoredSize() const { return PixelStoredSize; }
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
  // Bits the largest pixel index needs (0 without pixels).
  int IndexBits() const;
  // Bits of the local table as written: enough for every pixel index.
  int LocalTableBits() const { return std::max(LocalMap->GetBitsPerPixel(), IndexBits()); }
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
  // True builds the bitmap, false frees it.
  void SetHasBitmap(bool value);
  void NewBitmap();
  void FreeBitmap();
  void FreeMask();
  // The frame rendered as a pf8bit bitmap, built on first use and owned by
  // the frame; none for an empty frame.
  TBitmap* GetBitmap();
  // The frame's top-left part of at most width x height pixels, rendered as
  // GetBitmap renders the frame, for a caller that keeps only that part: the
  // whole frame is neither rendered nor stored for it (unless dithering
  // needs the whole). None for an empty frame or part.
  std::unique_ptr<TBitmap> RenderTopLeft(int width, int height);
  // Frees the cached bitmap, then assigns the bitmap when one is given.
  void SetBitmap(const TBitmap* bitmap);
  // Builds the bitmap when the mask is still to be made; whether the frame
  // has a mask (set bits are its transparent pixels).
  bool HasMask();
  const TBitmap* Mask() const { return CachedMask.get(); }

  // The frame's place on the logical screen scaled into rect.
  TRect ScaleRect(const TRect& rect) const;
  // Draws the frame into its scaled place in rect (or tiled over rect).
  void Draw(TCanvas& canvas, const TRect& rect, bool drawTransparent, bool drawTile);
  // Draws the frame stretched into rect itself (or tiled over rect).
  void StretchDraw(TCanvas& canvas, const TRect& rect, bool drawTransparent, bool drawTile);

  // Trims the rows and columns that hold only the transparent index; a frame
  // with nothing else becomes empty.
  void Crop();
  // Makes transparent the pixels that show the same colour as the previous
  // frame shows there.
  void Merge(TGIFSubImage* previous);

  void Prepare();
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  // Reads / writes the frame's image data (code size byte, sub-blocks,
  // terminator). Decompress answers the most pixels the data could give.
  uint64_t Decompress(TStream& stream);
  void Compress(TStream& stream);
  // What coding a frame's pixels reads of the frame and its image, taken
  // on the saving thread: a save on several threads hands each worker its
  // frame's before the workers start, so they read nothing the saving thread
  // goes on writing (the descriptor's packed byte, the pixel buffer that
  // Data() may still move).
  struct TCoding {
    int Bits = 0;
    int Limit = 0;
    bool RLE = false;
    bool Interlaced = false;
    int Width = 0;
    int Height = 0;
    const uint8_t* Pixels = nullptr; // stored in full: it stays put while the frame is unchanged
  };
  TCoding CodingInput() const;
  // What Compress writes, coded here.
  static void CodePixels(const TCoding& coding, TStream& stream);
  void CodePixels(TStream& stream) const { CodePixels(CodingInput(), stream); }

protected:
  // A TBitmap receives a copy of the rendered frame; others raise EConvertError.
  void AssignTo(TPersistent* dest) const override;

private:
  friend class TGIFGraphicControlExtension;
  friend class TGIFExtension;
  friend class TGIFImage;
  friend class TColorMapOptimizer;
  friend class TImageOptimizer;

  struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
  };

  void RenderOnLoad();
  // A frame read with a width or height of 0 takes the screen's size,
  // within the picture bound (else "Image too large").
  void TakeScreenSize();
  void AssignFrame(const TGIFSubImage& source);
  void AssignBitmap(const TBitmap& source);
  void AssignGraphic(const TGraphic& source);
  // Takes a prepared picture into a frame whose size is set already.
  void InstallPrepared(TPreparedFrame& prepared);
  // Takes the bitmap's pixels and colours into the frame (its size is set already).
  // indices: the 8-bit bitmap's indices taken out already, or none.
  void ImportBitmap(TBitmap& bitmap, std::unique_ptr<uint8_t, TPreparedFrame::TFree> indices = {});
  // Pixels whose mask pixel is not black become transparent.
  void ApplyMaskBitmap(TBitmap& mask);
  std::unique_ptr<TBitmap> DoGetBitmap();
  std::unique_ptr<TBitmap> DoGetDitherBitmap();
  // Sets the transparent flag and index, making the control extension when needed.
  void MakeTransparent(int index);
  // Whether one more colour fits the table the frame uses.
  bool MapHasRoom() const;
  // The index that Merge makes pixels transparent with, added when needed.
  int PickTransparentIndex();
  // The index PickTransparentIndex would give now, adding nothing: one past
  // the table when it would add one.
  int TransparentIndexToPick() const;
  // Crop with the block to keep worked out (an empty one clears the frame).
  void CropTo(const TRect& kept);
  void Progress(TProgressStage stage, int percent, bool redrawNow, const char* message);

  std::unique_ptr<TBitmap> CachedBitmap;
  std::unique_ptr<TBitmap> CachedMask;
  bool MaskPending = true;
  TPaletteHandle FramePalette;
  // Makes at least the first count bytes of the buffer stored; the bytes
  // newly stored take the fill value.
  uint8_t* StorePixels(size_t count) const;
  // Row y as the frame holds it, storing nothing: the stored row, or spare
  // holding what is stored of it and the fill value after that.
  const uint8_t* RowView(int y, std::vector<uint8_t>& spare) const;
  // The whole buffer stored but, when it was not yet, not filled: for a
  // caller that writes every byte.
  uint8_t* StoreUnfilledPixels();

  // The first PixelStoredSize of PixelDataSize bytes are in PixelData; the
  // others hold PixelFill. Data() stores the rest, hence mutable.
  mutable std::unique_ptr<uint8_t, FreeDeleter> PixelData;
  size_t PixelDataSize = 0;
  mutable size_t PixelStoredSize = 0;
  uint8_t PixelFill = 0;
  std::unique_ptr<TGIFLocalColorMap> LocalMap;
  TImageDescriptor Descriptor;
  std::unique_ptr<TGIFExtensionList> ExtensionItems;
  bool HasTransparency = false;
  TGIFGraphicControlExtension* ControlExtension = nullptr;
};
