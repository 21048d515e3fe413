#include "output/FrameWriters.h"

#include "app/MainFormState.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "output/HourGlass.h"
#include "platform/Bitmap.h"
#include "platform/Blt.h"
#include "platform/Edition.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"
#include "platform/Streams.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

// Leaves the source not transparent on every way out of a GIF writer.
class TransparencyReset {
public:
  explicit TransparencyReset(TBitmap& source) : FSource(source) {}
  ~TransparencyReset() { FSource.SetTransparent(false); }
  TransparencyReset(const TransparencyReset&) = delete;
  TransparencyReset& operator=(const TransparencyReset&) = delete;

private:
  TBitmap& FSource;
};

void SetGifDefaults(uint8_t reduction, int bits, uint8_t dither, uint8_t compression)
{
  GIFImageDefaultColorReduction = static_cast<TColorReduction>(reduction);
  GIFImageDefaultColorReductionBits = bits;
  GIFImageDefaultDitherMode = static_cast<TDitherMode>(dither);
  GIFImageDefaultCompression = static_cast<TGIFCompression>(compression);
}

// One frame made from the source (a palette source keeps its pixels and
// palette, others are reduced with the defaults), one optimised colour map.
void WriteOneFrameGif(const QString& fileName, TBitmap& source)
{
  TGIFImage gif;
  gif.Assign(&source);
  gif.OptimizeColorMap();
  gif.SaveToFile(fileName);
}

} // namespace

void SaveFrameBMP(const TMainFormState& options, const QString& fileName, TBitmap& source)
{
  // The conversion is the raster copy's: palette formats take the nearest
  // entry of the table a new bitmap of that format has.
  TBitmap bmp;
  bmp.SetPixelFormat(options.FBmpPixelFormat);
  bmp.SetSize(source.Width(), source.Height());
  BitBlt(bmp.Canvas(), 0, 0, source.Width(), source.Height(), source.Canvas(), 0, 0, SRCCOPY);
  bmp.SaveToFile(fileName);
}

void SaveFrameJPG(const TMainFormState& options, const QString& fileName, TBitmap& source)
{
  HourGlass cursor;
  TJPEGImage jpeg;
  jpeg.Assign(&source);
  // The Russian edition keeps the class's quality of 90 for pictures past
  // 700 pixels, whatever was chosen.
  if (IsEnglishEdition() || std::max(source.Width(), source.Height()) <= 700)
    jpeg.SetCompressionQuality(options.FJpegQuality);
  jpeg.Compress();
  TMemoryStream stream;
  jpeg.SaveToStream(stream);
  stream.SaveToFile(fileName);
}

void SaveFramePNG(const TMainFormState& options, const QString& fileName, TBitmap& source)
{
  HourGlass cursor;
  TPNGObject png;
  png.Assign(&source);
  png.SetTransparentColor(options.FPngTransparentColor);
  png.SetInterlaceMethod(options.FPngInterlaced ? imAdam7 : imNone);
  png.SetCompressionLevel(options.FPngCompression);
  png.SaveToFile(fileName);
}

void SaveFrameGIF(const TMainFormState& options, const QString& fileName, TBitmap& source)
{
  TransparencyReset reset(source);
  if (options.FFrameGifTransparent) {
    source.SetTransparent(true);
    source.SetTransparentColor(options.FFrameGifTransparentColor);
  }
  SetGifDefaults(options.FFrameGifReduction, options.FFrameGifBits, options.FFrameGifDither,
                 options.FFrameGifCompression);
  HourGlass cursor;
  WriteOneFrameGif(fileName, source);
}

void ExportFrameGIF(const TMainFormState& options, const QString& fileName, TBitmap& source)
{
  HourGlass cursor;
  TransparencyReset reset(source);
  source.SetTransparent(options.FSaveGifTransparent);
  if (!source.Empty())
    source.SetTransparentColor(source.PixelColor(0, source.Height() - 1));
  SetGifDefaults(options.FSaveGifReduction, options.FSaveGifBits, options.FSaveGifDither, options.FSaveGifCompression);
  WriteOneFrameGif(fileName, source);
}
