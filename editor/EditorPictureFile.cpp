#include "editor/EditorPictureFile.h"

#include "frames/AnimationPause.h"
#include "frames/FrameFileKind.h"
#include "frames/PictureLoader.h"
#include "gif/GIFImage.h"
#include "gif/GIFRefusalText.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageService.h"

bool ReadEditorPicture(const QString& path, TBitmap& picture,
                       const std::function<void(const QString& refusal)>& gifFailed)
{
  switch (KindOfFile(path)) {
  case TFileKind::Gif:
    try {
      TGIFImage image;
      {
        // Reading must not start the library's playback; the flag comes
        // back on every path.
        TAnimationPause pause;
        image.LoadFromFile(path);
        picture.Assign(&image);
      }
      if (picture.Empty())
        throw Exception(QStringLiteral("The GIF file has no picture"));
      picture.SetPixelFormat(pf24bit);
      return true;
    } catch (const std::exception& e) {
      gifFailed(GIFRefusedAsNotGif(e) || !dynamic_cast<const GIFException*>(&e) ? QString() : GIFRefusalText(path, e));
      return false;
    } catch (...) {
      gifFailed(QString());
      return false;
    }
  case TFileKind::Picture:
    try {
      // The loader reports pictures that do not decode itself.
      if (!LoadPictureFile(path, picture))
        return false;
    } catch (const Exception& e) {
      // The file cannot be opened or read.
      Application->MessageBox(e.Message(), Txt("DlgError"), MB_OK | MB_ICONERROR);
      return false;
    } catch (const std::exception& e) {
      Application->MessageBox(QString::fromLocal8Bit(e.what()), Txt("DlgError"), MB_OK | MB_ICONERROR);
      return false;
    }
    picture.SetPixelFormat(pf24bit);
    return true;
  case TFileKind::Other: break;
  }
  // No reader knows the file.
  Application->MessageBox(Txt("EdUnsupportedFormat"), Txt("DlgError"), MB_OK | MB_ICONERROR);
  return false;
}
