// A generator dialog's GIF into the images folder.
#include "generators/EffectGifFile.h"

#include "app/AVIForm.h"
#include "app/DataFolders.h"
#include "generators/GeneratedFiles.h"
#include "gif/GIFImage.h"
#include "platform/ui/Application.h"

bool WriteEffectGif(TForm& dialog, const QString& baseName, const std::function<void(TGIFImage&)>& build)
{
  TAVIForm& main = *AVIForm;
  try {
    TGIFImage image;
    build(image);
    if (!CheckWorkFolder(main, &dialog)) {
      dialog.SetModalResult(mrNone);
      return false;
    }
    const QString path = FirstFreeFileName(main.FWorkFolder, baseName, QStringLiteral(".gif"));
    image.SaveToFile(path);
    main.FEffectGifFile = path;
  } catch (...) {
    dialog.SetModalResult(mrNone);
    Application->HandleException(&dialog);
    return false;
  }
  return true;
}
