#include "frames/PictureLoader.h"

#include "platform/Icon.h"
#include "platform/Metafile.h"
#include "platform/ui/Application.h"
#include "platform/JpegImage.h"
#include "platform/ui/MessageService.h"
#include "platform/PngImage.h"
#include "platform/BitmapPixels.h"
#include "platform/CodecLimits.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/Texts.h"

#include <vector>

namespace {

enum class Kind { Bmp, Metafile, Jpeg, Png, Icon, Other };

// The extension from the file name's last dot, in ASCII lower case: the
// comparison must not depend on the locale (a Turkish "I" is still an "i").
QString LowerExtension(const QString& path)
{
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot < 0 || dot < slash)
    return {};
  QString ext = path.mid(dot);
  for (QChar& c : ext)
    if (c >= u'A' && c <= u'Z')
      c = QChar(c.unicode() + (u'a' - u'A'));
  return ext;
}

Kind KindOf(const QString& path)
{
  const QString ext = LowerExtension(path);
  if (ext == u".bmp")
    return Kind::Bmp;
  if (ext == u".emf" || ext == u".wmf")
    return Kind::Metafile;
  if (ext == u".jpg" || ext == u".jpeg")
    return Kind::Jpeg;
  if (ext == u".png")
    return Kind::Png;
  if (ext == u".ico")
    return Kind::Icon;
  return Kind::Other;
}

const char* MessageKey(Kind kind)
{
  switch (kind) {
  case Kind::Bmp: return "PictureNotBmp";
  case Kind::Metafile: return "PictureNotMetafile";
  case Kind::Jpeg: return "PictureNotJpeg";
  case Kind::Png: return "PictureNotPng";
  default: return "PictureNotIco";
  }
}

// A picture drawn onto the bitmap gets a white field where it paints nothing.
void SizeWhite(TBitmap& bitmap, int width, int height)
{
  if (width <= 0 || height <= 0)
    throw EInvalidGraphic(QStringLiteral("The picture is empty"));
  bitmap.SetSize(width, height);
  const std::vector<uint8_t> white(static_cast<size_t>(width) * 3, 0xFF);
  BitmapPixels::NearestIndex nearest(bitmap.ColorTable());
  for (int y = 0; y < height; ++y)
    BitmapPixels::BgrToRow(white.data(), width, bitmap.PixelFormat(), nearest, bitmap.ScanLine(y));
}

void Decode(Kind kind, const QString& path, TBitmap& bitmap)
{
  switch (kind) {
  case Kind::Bmp: bitmap.LoadFromFile(path); break;
  case Kind::Metafile: {
    TMetafile metafile;
    {
      TMemoryStream data;
      data.LoadFromFile(path);
      data.SetPosition(0);
      metafile.LoadFromStream(data);
    }
    SizeWhite(bitmap, metafile.Width(), metafile.Height());
    metafile.Draw(*bitmap.Canvas(), Rect(0, 0, metafile.Width(), metafile.Height()));
    break;
  }
  case Kind::Jpeg: {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(path);
    jpeg.MoveBitmapTo(bitmap);
    break;
  }
  case Kind::Png: {
    TPNGObject png;
    png.LoadFromFile(path);
    png.MoveBitmapTo(bitmap);
    break;
  }
  case Kind::Icon: {
    TIcon icon;
    icon.LoadFromFile(path);
    SizeWhite(bitmap, icon.Width(), icon.Height());
    icon.Draw(*bitmap.Canvas(), Rect(0, 0, icon.Width(), icon.Height()));
    break;
  }
  case Kind::Other: return;
  }
  // A picture without pixels is as useless as one that does not decode.
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
    throw EInvalidGraphic(QStringLiteral("The picture is empty"));
}

} // namespace

void DecodePictureFile(const QString& path, TBitmap& bitmap) { Decode(KindOf(path), path, bitmap); }

void ShowPictureError(const QString& path, bool tooLarge)
{
  // Refused for its size, not for its content: saying "not a PNG" would mislead.
  Application->MessageBox(Txt(tooLarge ? "PictureTooLarge" : MessageKey(KindOf(path))), Txt("PictureErrorCaption"),
                          MB_OK | MB_ICONERROR);
}

bool LoadPictureFile(const QString& path, TBitmap& bitmap)
{
  try {
    DecodePictureFile(path, bitmap);
  } catch (const EPictureTooLarge&) {
    ShowPictureError(path, true);
    return false;
  } catch (const EInvalidGraphic&) {
    ShowPictureError(path, false);
    return false;
  }
  return true;
}
