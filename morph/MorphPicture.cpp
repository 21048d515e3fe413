#include "morph/MorphPicture.h"

#include "frames/AnimationPause.h"
#include "frames/PictureLoader.h"
#include "gif/GIFImage.h"
#include "gif/GIFRefusalText.h"
#include "platform/CodecLimits.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageService.h"

namespace {

bool IsPictureLoaderKind(const QString& ext)
{
  return ext == u".jpg" || ext == u".jpeg" || ext == u".png" || ext == u".ico" || ext == u".emf" || ext == u".wmf" ||
         ext == u".bmp";
}

bool Fail(const QString& message)
{
  Application->MessageBox(message, Txt("PictureErrorCaption"), MB_OK | MB_ICONERROR);
  return false;
}

void ReadGif(TBitmap& bitmap, const QString& path)
{
  TGIFImage image;
  {
    TAnimationPause pause;
    image.LoadFromFile(path);
  }
  bitmap.Assign(&image);
}

} // namespace

bool LoadMorphPicture(TForm*, TBitmap& bitmap, const QString& path)
{
  const QString ext = LowerCase(ExtractFileExt(path));
  const char* notThisKind = ext == u".gif" ? "GifNotGif" : "PictureNotBmp";
  try {
    if (ext == u".gif") {
      ReadGif(bitmap, path);
    } else if (IsPictureLoaderKind(ext)) {
      // It has shown its own message when it gives false.
      if (!LoadPictureFile(path, bitmap))
        return false;
    } else {
      bitmap.LoadFromFile(path);
    }
  } catch (const EStreamError& e) {
    // The file itself could not be opened or read: say so, not "not a GIF".
    return Fail(e.Message());
  } catch (const EPictureTooLarge&) {
    return Fail(Txt("PictureTooLarge"));
  } catch (const EOutOfMemory& e) {
    return Fail(e.Message());
  } catch (const EOutOfResources& e) {
    return Fail(e.Message());
  } catch (const GIFException& e) {
    // A GIF the library refuses is told with its reason and the file; only
    // a file that is no GIF at all is called one.
    return Fail(GIFRefusedAsNotGif(e) ? Txt(notThisKind) : GIFRefusalText(path, e));
  } catch (const Exception&) {
    return Fail(Txt(notThisKind));
  }
  if (bitmap.Empty())
    return Fail(Txt(notThisKind));
  return true;
}
