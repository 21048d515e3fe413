/*
 * Picks the single-frame writer by extension and fills the form's option fields just before
 * calling it, because the save methods are handed only a name and a picture.
 */
#include "output/OwnFrameFiles.h"

#include "app/AVIForm.h"
#include "gif/GIFTypes.h"
#include "platform/Edition.h"

namespace {

bool Is(const QString& ext, const char* expected)
{
  return ext.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

} // namespace

// The dot belongs to the match: ".PNG" is accepted, while "png" and an empty string are not.
bool IsWritableFrameExtension(const QString& ext)
{
  for (const char* known : {".png", ".gif", ".jpg", ".jpeg", ".bmp"})
    if (Is(ext, known))
      return true;
  return false;
}

void WriteOwnFrameFile(TAVIForm& form, const QString& name, const QString& ext, TBitmap& picture,
                       TPixelFormat bmpFormat)
{
  if (Is(ext, ".png")) {
    form.FPngTransparentColor = IsEnglishEdition() ? clNone : clWhite;
    form.FPngInterlaced = false;
    form.FPngCompression = 9;
    form.SaveFramePNG(name, &picture);
  } else if (Is(ext, ".gif")) {
    form.FFrameGifTransparent = false;
    form.FFrameGifReduction = rmQuantize;
    form.FFrameGifBits = 8;
    form.FFrameGifDither = dmNearest;
    form.FFrameGifCompression = gcLZW;
    form.SaveFrameGIF(name, &picture);
  } else if (Is(ext, ".jpg") || Is(ext, ".jpeg")) {
    form.FJpegQuality = 100;
    form.SaveFrameJPG(name, &picture);
  } else {
    // An empty extension lands here too, so a caller that must not get BMP data under another name
    // has to ask IsWritableFrameExtension first.
    form.FBmpPixelFormat = bmpFormat;
    form.SaveFrameBMP(name, &picture);
  }
}
