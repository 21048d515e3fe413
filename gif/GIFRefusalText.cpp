#include "gif/GIFRefusalText.h"

#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "platform/Texts.h"

#include <new>

namespace {

// The library's reason in the edition's words. A reason may carry more
// after the message it begins with ("Image too large (19877 x 6346)").
QString ReasonText(const QString& reason)
{
  const auto is = [&reason](const char* message) { return reason.startsWith(QLatin1String(message)); };
  if (is(GIFMessages::sOutOfData))
    return Txt("GifReasonCut");
  if (is(GIFMessages::sBadSignature))
    return Txt("GifReasonNotGif");
  if (is(GIFMessages::sImageTooLarge)) {
    // The declared size, when the reason gives it.
    QString size = reason.mid(static_cast<qsizetype>(qstrlen(GIFMessages::sImageTooLarge))).trimmed();
    if (size.startsWith(u'(') && size.endsWith(u')'))
      return Txt("GifReasonTooLargeSize").arg(size.mid(1, size.size() - 2));
    return Txt("GifReasonTooLarge");
  }
  if (is(GIFMessages::sNoImage))
    return Txt("GifReasonNoImage");
  if (is(GIFMessages::sDecodeCircular))
    return Txt("GifReasonDamaged");
  if (is(GIFMessages::sOutOfMemDIB))
    return Txt("GifReasonNoMemory");
  return Txt("GifReasonOther").arg(reason);
}

} // namespace

QString GIFRefusalText(const QString& fileName, const std::exception& error)
{
  QString reason;
  if (const auto* refused = dynamic_cast<const GIFFileException*>(&error))
    reason = ReasonText(refused->Reason());
  else if (const auto* gif = dynamic_cast<const GIFException*>(&error))
    reason = ReasonText(gif->Message());
  else if (dynamic_cast<const std::bad_alloc*>(&error))
    reason = Txt("GifReasonNoMemory");
  else
    // The file's own errors (it could not be opened or read).
    reason = Txt("GifReasonUnreadable");
  return Txt("GifFileRefused").arg(fileName, reason);
}

bool GIFRefusedAsNotGif(const std::exception& error)
{
  QString reason;
  if (const auto* refused = dynamic_cast<const GIFFileException*>(&error))
    reason = refused->Reason();
  else if (const auto* gif = dynamic_cast<const GIFException*>(&error))
    reason = gif->Message();
  return reason.startsWith(QLatin1String(GIFMessages::sBadSignature));
}
