#include "gif/GIFRefusalText.h"

#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "platform/Edition.h"
#include "platform/Texts.h"

#include <algorithm>
#include <initializer_list>
#include <new>

namespace {

// The library's reason in the edition's words. A reason may carry more
// after the message it begins with ("Image too large (19877 x 6346)").
QString ReasonText(const QString& reason)
{
  const auto is = [&reason](const char* message) { return reason.startsWith(QLatin1String(message)); };
  const auto isAny = [&is](std::initializer_list<const char*> messages) {
    return std::any_of(messages.begin(), messages.end(), is);
  };
  using namespace GIFMessages;
  if (is(sOutOfData))
    return Txt("GifReasonCut");
  if (is(sBadSignature))
    return Txt("GifReasonNotGif");
  if (is(sImageTooLarge)) {
    // The declared size, when the reason gives it.
    QString size = reason.mid(static_cast<qsizetype>(qstrlen(sImageTooLarge))).trimmed();
    if (size.startsWith(u'(') && size.endsWith(u')'))
      return Txt("GifReasonTooLargeSize").arg(size.mid(1, size.size() - 2));
    return Txt("GifReasonTooLarge");
  }
  if (isAny({sNoImage, sEmptyImage, sBadDimension}))
    return Txt("GifReasonNoImage");
  if (isAny({sDecodeCircular, sDecodeTooFewBits, sBadCodeSize, sBadPixelCoordinates, sInvalidColor, sBadColorIndex}))
    return Txt("GifReasonDamaged");
  if (isAny({sBadExtensionLabel, sBadExtensionInstance, sUnknownExtension, sBadBlockSize, sBadControlBlockSize,
             sBadTextBlockSize, sBadBlock, sInvalidData, sScreenBadColorSize, sImageBadColorSize, sTooManyColors,
             sBadTrailer}))
    return Txt("GifReasonBadBlock");
  if (isAny({sNoColorTable, sEmptyColorMap}))
    return Txt("GifReasonNoColors");
  if (isAny({sOutOfMemDIB, sDIBCreate, sOutOfResources}))
    return Txt("GifReasonNoMemory");
  // The library's own words are English: the English edition adds them,
  // the Russian one says only what it can say in Russian.
  return IsEnglishEdition() ? Txt("GifReasonOther").arg(reason) : Txt("GifReasonOther");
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
