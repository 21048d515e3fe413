/*
 * Implements change notification for pens, brushes and fonts, and converts fonts to and from Qt.
 * Setters go through Update, so OnChange fires only when a stored value differs. Assign instead
 * copies the fields directly and fires once after the last one, even if nothing differed, so a
 * listener sees the finished state.
 */
#include "platform/CanvasTools.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// a * b / c rounded half away from zero.
int MulDivRound(int a, int b, int c)
{
  // The product is formed in double, so a * b cannot overflow int.
  const double v = static_cast<double>(a) * b / c;
  return static_cast<int>(std::lround(v));
}

template <class T> bool Update(T& field, const T& value)
{
  if (field == value)
    return false;
  field = value;
  return true;
}

} // namespace

void TPen::Changed()
{
  if (OnChange)
    OnChange(this);
}

// A null source or one of another type fails the cast and goes to TPersistent::Assign. OnChange is
// not copied: the target keeps its own listener.
void TPen::Assign(const TPersistent* source)
{
  if (const auto* pen = dynamic_cast<const TPen*>(source)) {
    FColor = pen->FColor;
    FWidth = pen->FWidth;
    FStyle = pen->FStyle;
    FMode = pen->FMode;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

void TPen::SetColor(TColor value) { if (Update(FColor, value)) Changed(); }
// A negative width is ignored; 0 is stored as it is.
void TPen::SetWidth(int value) { if (value >= 0 && Update(FWidth, value)) Changed(); }
void TPen::SetStyle(TPenStyle value) { if (Update(FStyle, value)) Changed(); }
void TPen::SetMode(TPenMode value) { if (Update(FMode, value)) Changed(); }

void TBrush::Changed()
{
  if (OnChange)
    OnChange(this);
}

void TBrush::Assign(const TPersistent* source)
{
  if (const auto* brush = dynamic_cast<const TBrush*>(source)) {
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

void TBrush::SetColor(TColor value) { if (Update(FColor, value)) Changed(); }
void TBrush::SetStyle(TBrushStyle value) { if (Update(FStyle, value)) Changed(); }

void TFont::Changed()
{
  if (OnChange)
    OnChange(this);
}

void TFont::Assign(const TPersistent* source)
{
  if (const auto* font = dynamic_cast<const TFont*>(source)) {
    FName = font->FName;
    FHeight = font->FHeight;
    FColor = font->FColor;
    FStyle = font->FStyle;
    FCharset = font->FCharset;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

// Rounding makes sizes coarser than heights: -11 gives 8.25 and -10 gives 7.5, and both read as
// size 8. SetSize(8) computes 10.67 and stores -11, so writing back the size just read can change
// a height of -10.
int TFont::Size() const { return -MulDivRound(FHeight, 72, PixelsPerInch); }
void TFont::SetSize(int value) { SetHeight(-MulDivRound(value, PixelsPerInch, 72)); }
// An empty name is ignored and the current family stays.
void TFont::SetName(const QString& value) { if (!value.isEmpty() && Update(FName, value)) Changed(); }
void TFont::SetHeight(int value) { if (Update(FHeight, value)) Changed(); }
void TFont::SetColor(TColor value) { if (Update(FColor, value)) Changed(); }
void TFont::SetStyle(TFontStyles value) { if (Update(FStyle, value)) Changed(); }
void TFont::SetCharset(int value) { if (Update(FCharset, value)) Changed(); }

QFont FontToQt(const TFont& source)
{
  QFont font(source.Name());
  const TFontStyles style = source.Style();
  font.setBold(style.Contains(fsBold));
  font.setItalic(style.Contains(fsItalic));
  font.setUnderline(style.Contains(fsUnderline));
  font.setStrikeOut(style.Contains(fsStrikeOut));
  const int height = source.Height();
  if (height < 0) {
    font.setPixelSize(-height);
  } else if (height > 0) {
    // A positive height is the cell: scale the character size to fill it.
    font.setPixelSize(height);
    const QFontMetrics metrics(font);
    const int cell = metrics.ascent() + metrics.descent();
    // If a font set to 20 pixels measures a cell of 24, the size becomes 20 * 20 / 24 = 16.67,
    // rounded to 17. The lower bound of 1 is there because Qt rejects a pixel size of 0.
    if (cell > 0 && cell != height)
      font.setPixelSize(std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * height / cell))));
  } else {
    // Height 0 gets the same 11 pixels as a new TFont.
    font.setPixelSize(11);
  }
  return font;
}

void FontFromQt(TFont& font, const QFont& qtFont)
{
  font.SetName(qtFont.family());
  // Qt reports a pixel size of -1 for a font set in points. Those are scaled by 100 to keep the
  // fraction: 8.25 points become 825 * 96 / 7200 = 11, stored as -11.
  if (qtFont.pixelSize() > 0)
    font.SetHeight(-qtFont.pixelSize());
  else
    font.SetHeight(-MulDivRound(static_cast<int>(std::lround(qtFont.pointSizeF() * 100)), TFont::PixelsPerInch, 7200));
  TFontStyles style;
  if (qtFont.bold())
    style << fsBold;
  if (qtFont.italic())
    style << fsItalic;
  if (qtFont.underline())
    style << fsUnderline;
  if (qtFont.strikeOut())
    style << fsStrikeOut;
  // Name, height and style are set one by one, so a listener may be called up to three times and
  // see a half-converted font in between.
  font.SetStyle(style);
}
