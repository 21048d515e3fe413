/*
 * Pins down the text conversions: integers, hex, trimming, case, comparison, float patterns and
 * plain float text. Much of it depends on the process-wide default locale, so the tests start with
 * C conventions and switch to Russian through LocaleScope near their end. Functions with the Ansi
 * prefix handle Cyrillic letters and follow the locale, while their plain counterparts fold ASCII
 * letters and leave Cyrillic ones alone.
 */
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Sets the default locale for one test.
class LocaleScope {
public:
  // FSaved is default-constructed before this body runs, so it holds the previous default locale.
  // Setting the new one in an initializer placed before it would lose that value.
  explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
  ~LocaleScope() { QLocale::setDefault(FSaved); }

private:
  QLocale FSaved;
};

const QLocale kRussian(QLocale::Russian, QLocale::Russia);
const QString kNbsp(QChar(0x00A0));

} // namespace

TEST(SysUtils, StrToIntTable)
{
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // Decimal text must fit a signed 32-bit int, while hex may use all 32 bits and wraps: $FF00000F
  // is 4278190095, less 4294967296 gives -16777201. Leading blanks pass, but a leading tab or a
  // trailing blank fails, and so does a prefix or sign without digits.
  const Case cases[] = {
      {"42", true, 42}, {"  42", true, 42}, {"+7", true, 7}, {"-2147483648", true, INT32_MIN},
      {"2147483647", true, INT32_MAX}, {"2147483648", false, 0}, {"-2147483649", false, 0},
      {"$FF", true, 255}, {"$ff", true, 255}, {"0x1f", true, 31}, {"0X1F", true, 31}, {"x10", true, 16},
      {"$FFFFFFFF", true, -1}, {"$FF00000F", true, -16777201}, {"-$10", true, -16}, {"$100000000", false, 0},
      {"42 ", false, 0}, {"\t5", false, 0}, {"", false, 0}, {"$", false, 0}, {"0x", false, 0}, {"+", false, 0},
      {"1a", false, 0}, {"1.0", false, 0}, {"0", true, 0}, {"007", true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A start value that no case expects, so a success that forgets to store its result shows up.
    int value = 12345;
    EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.text), value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(StrToIntDef(QString::fromUtf8(c.text), -99), c.ok ? c.value : -99);
  }
  try {
    StrToInt("12x");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'12x' is not a valid integer value"));
  }
}

TEST(SysUtils, IntegerText)
{
  EXPECT_EQ(IntToStr(-5), QStringLiteral("-5"));
  EXPECT_EQ(IntToStr(int64_t{1} << 40), QStringLiteral("1099511627776"));
  EXPECT_EQ(IntToHex(255, 2), QStringLiteral("FF"));
  EXPECT_EQ(IntToHex(10, 4), QStringLiteral("000A"));
  // The second argument is a minimum width: longer values keep their digits. A negative int prints
  // as its 32-bit pattern, hence eight F for -1.
  EXPECT_EQ(IntToHex(0x12345, 2), QStringLiteral("12345"));
  EXPECT_EQ(IntToHex(-1, 2), QStringLiteral("FFFFFFFF"));
}

TEST(SysUtils, TrimAndCase)
{
  EXPECT_EQ(Trim(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
  EXPECT_EQ(TrimLeft(QStringLiteral("  a ")), QStringLiteral("a "));
  EXPECT_EQ(TrimRight(QStringLiteral("  a ")), QStringLiteral("  a"));
  EXPECT_EQ(Trim(QString::fromUtf8("\u00A0a")), QString::fromUtf8("\u00A0a")); // only up to the blank
  EXPECT_EQ(UpperCase(QString::fromUtf8("abc яя")), QString::fromUtf8("ABC яя"));
  EXPECT_EQ(AnsiUpperCase(QString::fromUtf8("abc яя")), QString::fromUtf8("ABC ЯЯ"));
  EXPECT_EQ(AnsiLowerCase(QString::fromUtf8("ÀЁ")), QString::fromUtf8("àё"));
  EXPECT_TRUE(SameText(".GIF", ".gif"));
  EXPECT_FALSE(SameText(QString::fromUtf8("Я"), QString::fromUtf8("я")));
  EXPECT_TRUE(AnsiSameText(QString::fromUtf8("Я"), QString::fromUtf8("я")));
  // Case is ignored, so c against d decides. By raw character codes a (97) would sort after A (65)
  // and the sign would flip.
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("abcd", "ABC"), 0);
}

TEST(SysUtils, AnsiCompareTextFollowsTheLocale)
{
  EXPECT_EQ(AnsiCompareText("Apple", "apple"), 0);
  // Raw codes would put B (66) before a (97); the comparison has to ignore case to get this order.
  EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);
  // Code point order under C puts ё after я; Russian collation before it.
  EXPECT_GT(AnsiCompareText(QString::fromUtf8("ёж"), QString::fromUtf8("яма")), 0);
  LocaleScope russian(kRussian);
  EXPECT_LT(AnsiCompareText(QString::fromUtf8("ёж"), QString::fromUtf8("яма")), 0);
  EXPECT_EQ(AnsiCompareText(QString::fromUtf8("ЁЖ"), QString::fromUtf8("ёж")), 0);
}

TEST(SysUtils, FormatFloatPatterns)
{
  // Passed explicitly so that the table does not depend on the default locale.
  const QLocale c = QLocale::c();
  struct Case {
    const char* format;
    double value;
    const char* text;
  };
  // Exact halves round away from zero: 2.25 gives 2.3 and -12.5 gives -13. The double nearest to
  // 0.15 lies just below it and gives 0.1. A negative value that rounds to zero loses its sign,
  // and one thousands mark in the pattern groups the whole integer part, however many # stand
  // before it.
  const Case cases[] = {
      {"#,#0.0", 0.2, "0.2"}, {"#,#0.0", 1.0, "1.0"}, {"#,#0.0", 1234.56, "1,234.6"},
      {"#######,#0.0", 2.5, "2.5"}, {"########,#0.0", 1234567.0, "1,234,567.0"},
      {"###0", 12.5, "13"}, {"###0", -12.5, "-13"}, {"###0", 0.4, "0"}, {"###0", 12345.0, "12345"},
      {"#,#0.0", -0.04, "0.0"}, {"#,#0.0", -1.25, "-1.3"}, {"#,#0.0", 0.15, "0.1"}, {"#,#0.0", 2.25, "2.3"},
      {"#,#0.0", 9.96, "10.0"}, {"#,#0.0", 999.95, "1,000.0"}, {"0.00", 0.005, "0.01"}, {"0.##", 1.5, "1.5"},
      {"0.##", 2.0, "2"}, {"#.#", 0.5, ".5"}, {"0.0 s", 3.0, "3.0 s"}, {"000", 7.0, "007"},
      {"#,#0.0", 1e20, "100,000,000,000,000,000,000.0"}, {"0.0", 0.0001, "0.0"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.format) + " " + std::to_string(k.value));
    EXPECT_EQ(FormatFloat(QString::fromUtf8(k.format), k.value, c), QString::fromUtf8(k.text));
  }
  // The pattern keeps its comma and point in any locale; the output takes the locale's own signs,
  // here a decimal comma and no-break spaces between groups.
  EXPECT_EQ(FormatFloat("#######,#0.0", 2500 * 0.001, kRussian), QStringLiteral("2,5"));
  EXPECT_EQ(FormatFloat("#######,#0.0", 1234567.89, kRussian),
            QStringLiteral("1") + kNbsp + QStringLiteral("234") + kNbsp + QStringLiteral("567,9"));
  EXPECT_EQ(FormatFloat("###0", std::numeric_limits<double>::quiet_NaN(), c), QStringLiteral("NAN"));
  // The default is the default locale.
  LocaleScope russian(kRussian);
  EXPECT_EQ(FormatFloat("#,#0.0", 1.0), QStringLiteral("1,0"));
}

TEST(SysUtils, FloatText)
{
  EXPECT_EQ(FloatToStr(2.5), QStringLiteral("2.5"));
  // The sum is really 0.30000000000000004; fifteen significant digits hide the tail. The same
  // limit rounds 123456789012345678 below.
  EXPECT_EQ(FloatToStr(0.1 + 0.2), QStringLiteral("0.3"));
  EXPECT_EQ(FloatToStr(100), QStringLiteral("100"));
  EXPECT_EQ(FloatToStr(-0.00001), QStringLiteral("-0.00001"));
  EXPECT_EQ(FloatToStr(1.5e-6), QStringLiteral("1.5E-6"));
  EXPECT_EQ(FloatToStr(1e20), QStringLiteral("1E20"));
  EXPECT_EQ(FloatToStr(123456789012345678.0), QStringLiteral("1.23456789012346E17"));
  EXPECT_EQ(FloatToStr(0), QStringLiteral("0"));
  // Blanks on both sides are accepted here, unlike the integer parser, which refuses a trailing
  // one.
  EXPECT_DOUBLE_EQ(StrToFloat(" 2.5 "), 2.5);
  EXPECT_DOUBLE_EQ(StrToFloat("-1e3"), -1000);
  EXPECT_DOUBLE_EQ(StrToFloatDef("2,5", 7), 7);
  EXPECT_DOUBLE_EQ(StrToFloatDef("inf", 7), 7);
  EXPECT_DOUBLE_EQ(StrToFloatDef("", 7), 7);
  EXPECT_THROW(StrToFloat("abc"), EConvertError);
  LocaleScope russian(kRussian);
  EXPECT_DOUBLE_EQ(StrToFloat("2,5"), 2.5);
  // The decimal sign is strict both ways: the point fails under Russian just as the comma failed
  // under C, and the fallback 7 comes back.
  EXPECT_DOUBLE_EQ(StrToFloatDef("2.5", 7), 7);
  EXPECT_EQ(FloatToStr(2.5), QStringLiteral("2,5"));
}
