/*
 * Turns a still picture, from a file or from bytes in memory, into pixels in a caller's bitmap.
 * The extension picks the kind, and the kind picks the route: bitmaps load themselves, metafiles
 * and icons are drawn over a white field, and JPEG and PNG share one stream decoder. Both entry
 * points end by refusing a bitmap without pixels, and failures leave as exceptions for the caller
 * to report.
 */
#include "frames/PictureDecode.h"

#include "platform/BitmapPixels.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Icon.h"
#include "platform/JpegImage.h"
#include "platform/Metafile.h"
#include "platform/PngImage.h"
#include "platform/Streams.h"

namespace {

// The extension from the file name's last dot, in ASCII lower case: the
// comparison must not depend on the locale (a Turkish "I" is still an "i").
QString LowerExtension(const QString& path)
{
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  // A dot before the last slash belongs to a folder: in "/pics.v2/photo" the dot is at 5 and the
  // slash at 8, so there is no extension.
  if (dot < 0 || dot < slash)
    return {};
  QString ext = path.mid(dot);
  for (QChar& c : ext)
    if (c >= u'A' && c <= u'Z')
      c = QChar(c.unicode() + (u'a' - u'A'));
  return ext;
}

// A picture drawn onto the bitmap gets a white field where it paints nothing.
void SizeWhite(TBitmap& bitmap, int width, int height)
{
  // This comes before the buffer below, where a negative width cast to size_t would ask for an
  // enormous row.
  if (width <= 0 || height <= 0)
    throw EInvalidGraphic(QStringLiteral("The picture is empty"));
  bitmap.SetSize(width, height);
  // One row of white BGR triples, 300 bytes for a width of 100, serves every line and is converted
  // to the bitmap's own pixel format.
  const std::vector<uint8_t> white(static_cast<size_t>(width) * 3, 0xFF);
  BitmapPixels::NearestIndex nearest(bitmap.ColorTable());
  for (int y = 0; y < height; ++y)
    BitmapPixels::BgrToRow(white.data(), width, bitmap.PixelFormat(), nearest, bitmap.ScanLine(y));
}

// A picture without pixels is as useless as one that does not decode.
void CheckNotEmpty(const TBitmap& bitmap)
{
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
    throw EInvalidGraphic(QStringLiteral("The picture is empty"));
}

// Reads from the stream's current position and takes every kind but Jpeg for PNG, so callers must
// let just those two through.
void DecodeStream(TPictureKind kind, TStream& stream, TBitmap& bitmap)
{
  if (kind == TPictureKind::Jpeg) {
    TJPEGImage jpeg;
    jpeg.LoadFromStream(stream);
    jpeg.MoveBitmapTo(bitmap);
  } else {
    TPNGObject png;
    png.LoadFromStream(stream);
    png.MoveBitmapTo(bitmap);
  }
}

} // namespace

TPictureKind PictureKindOf(const QString& path)
{
  const QString ext = LowerExtension(path);
  if (ext == u".bmp")
    return TPictureKind::Bmp;
  if (ext == u".emf" || ext == u".wmf")
    return TPictureKind::Metafile;
  if (ext == u".jpg" || ext == u".jpeg")
    return TPictureKind::Jpeg;
  if (ext == u".png")
    return TPictureKind::Png;
  if (ext == u".ico")
    return TPictureKind::Icon;
  return TPictureKind::Other;
}

void DecodePicture(TPictureKind kind, const QString& path, TBitmap& bitmap)
{
  switch (kind) {
  case TPictureKind::Bmp: bitmap.LoadFromFile(path); break;
  case TPictureKind::Metafile: {
    TMetafile metafile;
    {
      // The inner block frees the stream's copy of the file before the bitmap's pixels are
      // allocated.
      TMemoryStream data;
      data.LoadFromFile(path);
      data.SetPosition(0);
      metafile.LoadFromStream(data);
    }
    SizeWhite(bitmap, metafile.Width(), metafile.Height());
    metafile.Draw(*bitmap.Canvas(), Rect(0, 0, metafile.Width(), metafile.Height()));
    break;
  }
  case TPictureKind::Jpeg:
  case TPictureKind::Png: {
    TFileStream file(path, fmOpenRead | fmShareDenyWrite);
    DecodeStream(kind, file, bitmap);
    break;
  }
  case TPictureKind::Icon: {
    TIcon icon;
    icon.LoadFromFile(path);
    SizeWhite(bitmap, icon.Width(), icon.Height());
    icon.Draw(*bitmap.Canvas(), Rect(0, 0, icon.Width(), icon.Height()));
    break;
  }
  // Returns past the final check, which would otherwise raise for a bitmap that is still empty.
  case TPictureKind::Other: return;
  }
  CheckNotEmpty(bitmap);
}

void DecodePictureBytes(TPictureKind kind, const std::vector<uint8_t>& bytes, TBitmap& bitmap)
{
  if (kind != TPictureKind::Jpeg && kind != TPictureKind::Png)
    throw EInvalidGraphic(QStringLiteral("Only JPEG and PNG data is kept as bytes"));
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end, where the decoder would find nothing to read.
  stream.SetPosition(0);
  DecodeStream(kind, stream, bitmap);
  CheckNotEmpty(bitmap);
}
