#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

// Text and number helpers with the class library's meaning.

// Trim removes characters up to and including the blank (control characters too).
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);

// UpperCase, LowerCase, SameText and CompareText change or ignore the case
// of the letters a..z only; the Ansi forms follow the locale's rules.
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
QString AnsiUpperCase(const QString& s);
QString AnsiLowerCase(const QString& s);
int CompareText(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);
// Locale-aware, case-insensitive order of the default QLocale (code point
// order under the C locale).
int AnsiCompareText(const QString& a, const QString& b);
bool AnsiSameText(const QString& a, const QString& b);

// Integers as the class library reads them: leading blanks, a sign, then
// decimal digits or a hexadecimal number after "$", "x" or "0x". Hexadecimal
// numbers take all 32 bits ("$FFFFFFFF" is -1); decimal ones must fit an int.
bool TryStrToInt(const QString& s, int& value);
// Raises EConvertError "'<s>' is not a valid integer value".
int StrToInt(const QString& s);
int StrToIntDef(const QString& s, int defaultValue);
QString IntToStr(int value);
QString IntToStr(int64_t value);
// Upper-case hexadecimal of the 32-bit pattern, at least `digits` digits.
QString IntToHex(int value, int digits);

// Floating-point text with the default QLocale's decimal separator.
bool TryStrToFloat(const QString& s, double& value);
// Raises EConvertError "'<s>' is not a valid floating point value".
double StrToFloat(const QString& s);
double StrToFloatDef(const QString& s, double defaultValue);
// Up to 15 significant digits, exponent form ("1E20") for large and tiny values.
QString FloatToStr(double value);
// Formats with a pattern of '0' (digit), '#' (optional digit), '.' (decimal
// point) and ',' (digit grouping), with the locale's separators; other
// characters before or after the placeholders are copied. Rounds half away
// from zero on 18 significant digits.
QString FormatFloat(const QString& format, double value, const QLocale& locale = QLocale());
