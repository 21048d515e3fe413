/*
 * Registers TGIFImage with TPicture for files and the clipboard under one name, with a once flag
 * so concurrent callers cannot register twice.
 */
#include "gif/GIFRegistration.h"

#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "platform/Picture.h"

#include <mutex>

void RegisterGIFImageFormat()
{
  static std::once_flag once;
  std::call_once(once, [] {
    const QString name = QString::fromLatin1(GIFMessages::sGIFImageFile);
    TPicture::RegisterFileFormat(QStringLiteral("gif"), name, &NewGraphic<TGIFImage>);
    TPicture::RegisterClipboardFormat(name, &NewGraphic<TGIFImage>);
  });
}
