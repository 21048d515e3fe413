/*
 * Converts between text and numbers and compares, trims and changes the case of strings. The Try
 * functions do the parsing and report failure by their result, leaving the output untouched; the
 * raising and defaulting forms are built on them. In the other direction, FloatToStr and
 * FormatFloat both take their digits from ToDecimal and then lay them out as text, FormatFloat
 * after rounding them with RoundDecimal. Floating-point text depends on the default QLocale at the
 * time of the call, except that FormatFloat can be given another one.
 */
#include "platform/SysUtils.h"

#include "platform/Exceptions.h"

#include <QCollator>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {
// Tabs and line breaks count as blank, but a no-break space (U+00A0) does not.
bool IsBlank(QChar c) { return c.unicode() <= u' '; }

QChar AsciiUpper(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; }
QChar AsciiLower(QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; }
} // namespace

QString Trim(const QString& s) { return TrimRight(TrimLeft(s)); }

QString TrimLeft(const QString& s)
{
  qsizetype i = 0;
  while (i < s.size() && IsBlank(s.at(i)))
    ++i;
  return s.mid(i);
}

QString TrimRight(const QString& s)
{
  qsizetype n = s.size();
  while (n > 0 && IsBlank(s.at(n - 1)))
    --n;
  return s.left(n);
}

QString UpperCase(const QString& s)
{
  QString r = s;
  for (QChar& c : r)
    c = AsciiUpper(c);
  return r;
}

QString LowerCase(const QString& s)
{
  QString r = s;
  for (QChar& c : r)
    c = AsciiLower(c);
  return r;
}

QString AnsiUpperCase(const QString& s) { return QLocale().toUpper(s); }
QString AnsiLowerCase(const QString& s) { return QLocale().toLower(s); }

int CompareText(const QString& a, const QString& b)
{
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    // Letters are compared as capitals, so '_' (95) sorts after 'a' (taken as 65). Only the sign
    // of the result has a meaning; when one text begins the other, the shorter comes first.
    const int d = AsciiUpper(a.at(i)).unicode() - AsciiUpper(b.at(i)).unicode();
    if (d != 0)
      return d;
  }
  return static_cast<int>(a.size() - b.size());
}

bool SameText(const QString& a, const QString& b) { return a.size() == b.size() && CompareText(a, b) == 0; }

int AnsiCompareText(const QString& a, const QString& b)
{
  // A collator is costly to make: keep one per thread for the current locale.
  struct Cache {
    QLocale locale;
    QCollator collator;
    explicit Cache(const QLocale& l) : locale(l), collator(l) { collator.setCaseSensitivity(Qt::CaseInsensitive); }
  };
  thread_local std::unique_ptr<Cache> cache;
  const QLocale current;
  // Rebuilt when the default locale has changed since this thread's last call, so a switch of
  // language takes effect at once.
  if (!cache || cache->locale != current)
    cache = std::make_unique<Cache>(current);
  const int r = cache->collator.compare(a, b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool AnsiSameText(const QString& a, const QString& b) { return AnsiCompareText(a, b) == 0; }

bool TryStrToInt(const QString& s, int& value)
{
  qsizetype i = 0;
  const qsizetype n = s.size();
  // Only spaces are skipped, not tabs, and a blank after the number makes the text invalid.
  while (i < n && s.at(i) == u' ')
    ++i;
  bool negative = false;
  if (i < n && (s.at(i) == u'-' || s.at(i) == u'+')) {
    negative = s.at(i) == u'-';
    ++i;
  }
  bool hex = false;
  if (i < n && (s.at(i) == u'$' || s.at(i) == u'x' || s.at(i) == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && s.at(i) == u'0' && (s.at(i + 1) == u'x' || s.at(i + 1) == u'X')) {
    hex = true;
    i += 2;
  }
  // Rejects text that ends before its first digit, such as "", "-", "$" or "0x".
  if (i >= n)
    return false;
  uint64_t magnitude = 0;
  // The negative decimal limit is one higher, so that "-2147483648" is accepted.
  const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  for (; i < n; ++i) {
    const char16_t c = s.at(i).unicode();
    int digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (hex && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      return false;
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    // Checking after each digit keeps magnitude far below the 64-bit range, however long the text
    // is.
    if (magnitude > limit)
      return false;
  }
  const uint32_t bits = static_cast<uint32_t>(magnitude);
  // Negating as unsigned avoids signed overflow for the lowest int. A sign also works on
  // hexadecimal: "-$1" gives -1 and "-$FFFFFFFF" gives 1.
  value = static_cast<int>(negative ? 0u - bits : bits);
  return true;
}

int StrToInt(const QString& s)
{
  int value = 0;
  if (!TryStrToInt(s, value))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
  return value;
}

int StrToIntDef(const QString& s, int defaultValue)
{
  int value = 0;
  return TryStrToInt(s, value) ? value : defaultValue;
}

QString IntToStr(int value) { return QString::number(value); }
QString IntToStr(int64_t value) { return QString::number(static_cast<qlonglong>(value)); }

QString IntToHex(int value, int digits)
{
  // The unsigned cast makes -1 come out as FFFFFFFF instead of a signed number; 255 with 4 digits
  // gives 00FF.
  return QStringLiteral("%1").arg(static_cast<uint32_t>(value), std::max(digits, 0), 16, QChar(u'0')).toUpper();
}

bool TryStrToFloat(const QString& s, double& value)
{
  const QString text = Trim(s);
  const QString point = QLocale().decimalPoint();
  QByteArray ascii;
  ascii.reserve(text.size());
  bool seenPoint = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // from_chars knows only '.', so the locale's separator is translated. Where that is a comma,
    // "1,5" is read and "1.5" is refused. Letting through just digits, signs and 'e' also keeps
    // out words such as "inf" and "nan" and digit grouping.
    if (point.size() == 1 && c == point.at(0)) {
      if (seenPoint)
        return false;
      seenPoint = true;
      ascii += '.';
    } else if ((c >= u'0' && c <= u'9') || c == u'e' || c == u'E' || c == u'+' || c == u'-') {
      ascii += static_cast<char>(c.unicode());
    } else {
      return false;
    }
  }
  const char* first = ascii.constData();
  const char* last = first + ascii.size();
  bool negative = false;
  // from_chars accepts no leading '+', so the sign is taken off here. The check for a second sign
  // is needed because it would accept the '-' in "+-1".
  if (first < last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;
  }
  if (first == last || *first == '+' || *first == '-')
    return false;
  double parsed = 0;
  const auto [end, error] = std::from_chars(first, last, parsed, std::chars_format::general);
  // Text left over, as in "1e", and numbers beyond the range of a double are failures too.
  if (error != std::errc() || end != last || !std::isfinite(parsed))
    return false;
  value = negative ? -parsed : parsed;
  return true;
}

double StrToFloat(const QString& s)
{
  double value = 0;
  if (!TryStrToFloat(s, value))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
  return value;
}

double StrToFloatDef(const QString& s, double defaultValue)
{
  double value = 0;
  return TryStrToFloat(s, value) ? value : defaultValue;
}

namespace {

QString NonFiniteText(double value)
{
  if (std::isnan(value))
    return QStringLiteral("NAN");
  return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// The decimal digits of |value| (no leading zeros) and the position of the
// decimal point after `point` of them; empty digits for zero.
struct Decimal {
  std::string digits;
  int point = 0;
};

Decimal ToDecimal(double value, int significant)
{
  Decimal d;
  if (value == 0)
    return d;
  char buf[64];
  // Scientific form has one digit before the point, hence significant - 1 places.
  const auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, significant - 1);
  const std::string text(buf, result.ptr);
  const size_t e = text.find('e');
  for (size_t i = 0; i < e; ++i)
    if (text[i] != '.')
      d.digits += text[i];
  // The exponent counts from after the first digit, so 1.2345e+02 gives point 3.
  d.point = std::atoi(text.c_str() + e + 1) + 1;
  while (!d.digits.empty() && d.digits.back() == '0')
    d.digits.pop_back();
  return d;
}

// Rounds half away from zero to `decimals` places after the point.
void RoundDecimal(Decimal& d, int decimals)
{
  // The number of leading digits that survive. Below zero, even the first digit lies more than one
  // place beyond the last decimal, so the result is zero: 0.004 to one place has keep -1.
  const int keep = d.point + decimals;
  if (keep < 0) {
    d.digits.clear();
    d.point = 0;
    return;
  }
  if (keep >= static_cast<int>(d.digits.size()))
    return; // nothing to round away; ToDecimal left no trailing zeros
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    // The carry runs left through nines. For 9.96 to one place, "99" becomes "00", a '1' goes in
    // front and point grows to 2, giving 10. With keep 0 there are no digits to carry through, so
    // 0.06 becomes 0.1.
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
      d.digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0')
    d.digits.pop_back();
  if (d.digits.empty())
    d.point = 0;
}

} // namespace

QString FloatToStr(double value)
{
  if (!std::isfinite(value))
    return NonFiniteText(value);
  // Fifteen digits hide the binary remainder, so 0.1 + 0.2 gives 0.3.
  const Decimal d = ToDecimal(value, 15);
  if (d.digits.empty())
    return QStringLiteral("0");
  const QString point = QLocale().decimalPoint();
  QString out = value < 0 ? QStringLiteral("-") : QString();
  const int exponent = d.point - 1;
  // 1E14 is still written out in full while 1E15 takes the exponent form; at the small end 0.00001
  // is the last plain power of ten.
  if (exponent < -5 || exponent >= 15) {
    out += QChar(d.digits[0]);
    if (d.digits.size() > 1)
      out += point + QString::fromLatin1(d.digits.c_str() + 1);
    return out + u'E' + QString::number(exponent);
  }
  const int n = static_cast<int>(d.digits.size());
  // The point falls before, after or within the digits: "5" with point -1 is 0.05, "12" with point
  // 4 is 1200, and "125" with point 2 is 12.5.
  if (d.point <= 0) {
    out += u'0' + point + QString(-d.point, u'0') + QString::fromLatin1(d.digits.c_str());
  } else if (d.point >= n) {
    out += QString::fromLatin1(d.digits.c_str()) + QString(d.point - n, u'0');
  } else {
    out += QString::fromLatin1(d.digits.c_str(), d.point) + point + QString::fromLatin1(d.digits.c_str() + d.point);
  }
  return out;
}

QString FormatFloat(const QString& format, double value, const QLocale& locale)
{
  if (!std::isfinite(value))
    return NonFiniteText(value);
  auto isPlaceholder = [](QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; };
  qsizetype first = 0;
  while (first < format.size() && !isPlaceholder(format.at(first)))
    ++first;
  qsizetype last = format.size();
  while (last > first && !isPlaceholder(format.at(last - 1)))
    --last;
  const QString prefix = format.left(first);
  const QString suffix = format.mid(last);
  const QString body = format.mid(first, last - first);

  const qsizetype pointAt = body.indexOf(u'.');
  const QString intPart = pointAt < 0 ? body : body.left(pointAt);
  const QString fracPart = pointAt < 0 ? QString() : body.mid(pointAt + 1);
  const bool grouping = intPart.contains(u',');
  const qsizetype firstZero = intPart.indexOf(u'0');
  // Every digit placeholder from the first '0' on is mandatory, so "#,##0" needs one digit and
  // "0##" needs three.
  const int minIntDigits = firstZero < 0 ? 0 : static_cast<int>(intPart.mid(firstZero).count(u'0') + intPart.mid(firstZero).count(u'#'));
  int minDecimals = 0;
  int maxDecimals = 0;
  for (const QChar c : fracPart) {
    if (c == u'0')
      minDecimals = ++maxDecimals;
    else if (c == u'#')
      ++maxDecimals;
  }

  // With 18 digits the stored binary value decides the rounding: 1.005 is held as
  // 1.00499999999999989 and gives 1.00 for "0.00".
  Decimal d = ToDecimal(value, 18);
  RoundDecimal(d, maxDecimals);

  QString intDigits;
  QString fracDigits;
  const QString digits = QString::fromLatin1(d.digits.c_str());
  if (d.point <= 0) {
    fracDigits = QString(-d.point, u'0') + digits;
  } else {
    intDigits = digits.left(d.point);
    intDigits += QString(d.point - intDigits.size(), u'0');
    fracDigits = digits.mid(d.point);
  }
  while (fracDigits.size() < minDecimals)
    fracDigits += u'0';
  // Without a '0' in the whole part nothing is padded, so 0.5 with "#.##" starts at the decimal
  // point.
  while (intDigits.size() < minIntDigits)
    intDigits.prepend(u'0');

  if (grouping) {
    const QString separator = locale.groupSeparator();
    // Working from the right keeps the positions still to come valid. 1234.5 with "#,##0.00" gets
    // its one separator at position 1, giving 1,234.50 in an English locale.
    for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
      intDigits.insert(i, separator);
  }
  QString out = intDigits;
  if (!fracDigits.isEmpty())
    out += locale.decimalPoint() + fracDigits;
  // A negative value that rounded to zero has no digits left and gets no minus. The sign follows
  // the prefix, so -5 with "$0" gives "$-5".
  if (value < 0 && !d.digits.empty())
    out.prepend(u'-');
  return prefix + out + suffix;
}
