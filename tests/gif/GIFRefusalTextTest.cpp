// What the program says of a GIF file the library refused: the file and
// the reason, every reason in the edition's own words.
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "gif/GIFRefusalText.h"
#include "platform/Edition.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

struct TEditionReset {
  ~TEditionReset() { SetEdition(Edition::Russian); }
};

QString Refusal(Edition edition, const QString& reason)
{
  if (CurrentEdition() != edition)
    SetEdition(edition);
  return GIFRefusalText(QStringLiteral("/tmp/файл.gif"), GIFFileException(reason, QStringLiteral("/tmp/файл.gif")));
}

} // namespace

TEST(GIFRefusalText, EveryReasonIsSaidInTheEditionsLanguage)
{
  TEditionReset reset;
  using namespace GIFMessages;
  // Every error the library raises, as a refusal of a file may carry it.
  const char* const reasons[] = {
      sOutOfData, sTooManyColors, sBadColorIndex, sBadVersion, sNoFrames, sBadSignature, sScreenBadColorSize,
      sImageBadColorSize, sUnknownExtension, sBadExtensionLabel, sOutOfMemDIB, sDIBCreate, sDecodeTooFewBits,
      sDecodeCircular, sBadTrailer, sBadExtensionInstance, sBadBlockSize, sBadControlBlockSize, sBadTextBlockSize,
      sBadBlock, sUnsupportedClass, sInvalidData, sBadHeight, sBadWidth, sNoColorTable, sBadPixelCoordinates,
      sUnsupportedBitmap, sInvalidPixelFormat, sBadDimension, sImageTooLarge, sBadCodeSize, sNoDIB, sInvalidStream,
      sInvalidColor, sInvalidBitSize, sEmptyColorMap, sEmptyImage, sNoImage, sInvalidReduction, sOutOfResources};
  const QString prefix = QStringLiteral("Не удаётся открыть файл GIF \"/tmp/файл.gif\": ");
  for (const char* reason : reasons) {
    SCOPED_TRACE(reason);
    const QString russian = Refusal(Edition::Russian, QString::fromLatin1(reason));
    EXPECT_TRUE(russian.startsWith(prefix)) << russian.toStdString();
    // No word of the library's English in it (the format's name aside).
    EXPECT_FALSE(russian.mid(prefix.size())
                     .remove(QStringLiteral("GIF"))
                     .contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << russian.toStdString();
  }
  for (const char* reason : reasons) {
    SCOPED_TRACE(reason);
    EXPECT_TRUE(Refusal(Edition::English, QString::fromLatin1(reason))
                    .startsWith(QStringLiteral("Cannot open the GIF file \"/tmp/файл.gif\": ")));
  }

  // A few in full.
  const struct {
    const char* reason;
    const char* russian;
    const char* english;
  } said[] = {
      {sNoImage, "в файле нет ни одного изображения", "the file holds no image"},
      {sUnknownExtension, "в файле есть недопустимый блок", "a block of the file is not valid"},
      {sNoColorTable, "в файле не задана таблица цветов", "the file defines no colour table"},
      {sBadCodeSize, "данные изображения повреждены", "the picture data is damaged"},
      // One the program has no words of its own for: the English edition
      // adds the library's.
      {sBadVersion, "данные GIF недопустимы", "the GIF data is not valid (Unsupported GIF version)"},
  };
  for (const auto& s : said) {
    SCOPED_TRACE(s.reason);
    EXPECT_EQ(Refusal(Edition::Russian, QString::fromLatin1(s.reason)),
              QStringLiteral("Не удаётся открыть файл GIF \"/tmp/файл.gif\": %1.").arg(QString::fromUtf8(s.russian)));
    EXPECT_EQ(Refusal(Edition::English, QString::fromLatin1(s.reason)),
              QStringLiteral("Cannot open the GIF file \"/tmp/файл.gif\": %1.").arg(QString::fromUtf8(s.english)));
  }
}
