// Empty frames as picture files.
#include "generators/EmptyFrameFile.h"

#include "app/AVIForm.h"
#include "platform/SysUtils.h"

QString EmptyFrameExtension(int format)
{
  switch (format) {
  case efJpg: return QStringLiteral(".jpg");
  case efGif: return QStringLiteral(".gif");
  case efPng: return QStringLiteral(".png");
  default: return QStringLiteral(".bmp");
  }
}

int EmptyFrameFormatOfExtension(const QString& extension)
{
  if (SameText(extension, QStringLiteral(".png")))
    return efPng;
  if (SameText(extension, QStringLiteral(".gif")))
    return efGif;
  if (SameText(extension, QStringLiteral(".jpg")) || SameText(extension, QStringLiteral(".jpeg")))
    return efJpg;
  if (SameText(extension, QStringLiteral(".bmp")))
    return efBmp;
  return -1;
}

void WriteEmptyFrameFile(TAVIForm& main, int format, const QString& path)
{
  TBitmap* frame = main.FWorkBitmap.get();
  switch (format) {
  case efJpg:
    main.FJpegQuality = 100;
    main.SaveFrameJPG(path, frame);
    break;
  case efGif:
    main.FFrameGifTransparent = false;
    main.FFrameGifReduction = 7;
    main.FFrameGifBits = 8;
    main.FFrameGifDither = 0;
    main.FFrameGifCompression = 0;
    main.SaveFrameGIF(path, frame);
    break;
  case efPng:
    main.FPngTransparentColor = clWhite;
    main.FPngInterlaced = false;
    main.FPngCompression = 9;
    main.SaveFramePNG(path, frame);
    break;
  default:
    main.FBmpPixelFormat = main.FScreenPixelFormat;
    main.SaveFrameBMP(path, frame);
    break;
  }
}
