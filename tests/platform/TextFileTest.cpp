/*
 * Covers reading and writing text files from raw bytes to lists of lines. Decoding honours a byte
 * order mark, then tries UTF-8 and falls back to Windows-1251; splitting accepts three kinds of
 * line end, and writing produces UTF-8 with CRLF. The file tests go through TempFile, so their
 * names live in the test folder.
 */
#include "platform/Exceptions.h"
#include "platform/TextFile.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QString TempFile(const char* name) { return TestTempDir() + u'/' + QLatin1String(name); }

} // namespace

TEST(TextFile, ValidUtf8IsReadAsUtf8AndOtherBytesAsWindows1251)
{
  // "Привет" in UTF-8, then the same word in Windows-1251 (not valid UTF-8).
  EXPECT_EQ(DecodeText(QByteArray("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82")), QString::fromUtf8("Привет"));
  // CF opens a two-byte UTF-8 sequence, but F0 is no continuation byte, so the text is invalid as
  // UTF-8 and the fallback applies.
  EXPECT_EQ(DecodeText(QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2")), QString::fromUtf8("Привет"));
  // Ё, ё and the no-break space sit outside the main Cyrillic block of 1251.
  EXPECT_EQ(DecodeText(QByteArray("\xA8\xB8\xA0")), QString::fromUtf8("Ёё\u00A0"));
  EXPECT_EQ(DecodeText(QByteArray("\xEF\xBB\xBFplain")), QStringLiteral("plain"));
}

TEST(TextFile, LinesEndAtCrLfLfOrCr)
{
  EXPECT_EQ(SplitTextLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
  // An empty line in the middle is kept, while the line end that closes the text starts no further
  // line.
  EXPECT_EQ(SplitTextLines(QStringLiteral("a\r\n\r\nb\r\n")), (QStringList{"a", "", "b"}));
  EXPECT_EQ(SplitTextLines(QString()), QStringList());
}

TEST(TextFile, WritesUtf8WithCrLfAfterEveryLine)
{
  const QString name = TempFile("lines.txt");
  // The empty last string still gets its own CRLF, so the file ends in two and reads back as three
  // lines.
  WriteTextFileLines(name, {QStringLiteral("one"), QString::fromUtf8("два"), QString()});
  EXPECT_EQ(ReadFileBytes(name), QByteArray("one\r\n\xD0\xB4\xD0\xB2\xD0\xB0\r\n\r\n"));
  EXPECT_EQ(ReadTextFileLines(name), (QStringList{"one", QString::fromUtf8("два"), ""}));
}

TEST(TextFile, MissingFileAndUnwritableTargetRaise)
{
  EXPECT_THROW(ReadTextFileLines(TempFile("missing.txt")), EFOpenError);
  QStringList lines{QStringLiteral("kept")};
  EXPECT_FALSE(TryReadTextFileLines(TempFile("missing.txt"), lines));
  EXPECT_EQ(lines, QStringList{QStringLiteral("kept")});
  EXPECT_THROW(WriteTextFileLines(TempFile("no-such-folder/x.txt"), {}), EFCreateError);
}

TEST(TextFile, LfOnlyFileReads)
{
  const QString name = TempFile("lf.txt");
  WriteFileBytes(name, "[A]\nx=1\n");
  EXPECT_EQ(ReadTextFileLines(name), (QStringList{"[A]", "x=1"}));
}

TEST(TextFile, Utf16WithItsByteOrderMarkIsRead)
{
  const QString text = QString::fromUtf8("[Main]\r\nИмя=кадр\nlast");
  QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
  for (const QChar c : text) {
    // Splits each UTF-16 unit into bytes: И is U+0418, stored as 18 04 in little-endian order and
    // 04 18 in big-endian.
    const char lo = static_cast<char>(c.unicode() & 0xFF), hi = static_cast<char>(c.unicode() >> 8);
    le.append(lo).append(hi);
    be.append(hi).append(lo);
  }
  for (const QByteArray& bytes : {le, be}) {
    TextFileContent content;
    ASSERT_TRUE(ParseTextBytes(bytes, content));
    EXPECT_EQ(content.lines, (QStringList{"[Main]", QString::fromUtf8("Имя=кадр"), "last"}));
    // A rewrite keeps the text, in the program's own form.
    EXPECT_EQ(EncodeTextLinesLike(content.lines, content), text.toUtf8());
  }
}
