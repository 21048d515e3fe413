/*
 * Tints buttons and panels by writing a scheme's colour into the widget's own palette, and sets a
 * button's glyph. Both SetColorScheme methods store the value, then go through ApplyFace with the
 * palette role their control uses.
 */
#include "platform/ui/XiControls.h"

#include "platform/Bitmap.h"

#include <QApplication>

QColor ColorSchemeFace(TColorScheme scheme)
{
  switch (scheme) {
  case csNeoDesert:
    return QColor(238, 222, 190);
  case csNeoSky:
    return QColor(204, 224, 246);
  case csNeoSun:
    return QColor(252, 236, 170);
  default:
    return {};
  }
}

namespace {

void ApplyFace(QWidget* w, TColorScheme scheme, QPalette::ColorRole role)
{
  QPalette pal = w->palette();
  const QColor face = ColorSchemeFace(scheme);
  // csCustom has no colour of its own and gives an invalid QColor, so choosing it puts the
  // application's colour back over an earlier tint.
  pal.setColor(role, face.isValid() ? face : QApplication::palette().color(role));
  w->setPalette(pal);
}

} // namespace

TXiButton::TXiButton(QWidget* parent) : TButton(parent) {}

void TXiButton::SetColorScheme(TColorScheme value)
{
  FColorScheme = value;
  ApplyFace(this, value, QPalette::Button);
}

void TXiButton::SetGlyph(const TBitmap* glyph)
{
  SetGlyph(glyph ? GlyphPixmap(*glyph) : QPixmap());
}

void TXiButton::SetGlyph(const QPixmap& glyph)
{
  setIcon(glyph.isNull() ? QIcon() : QIcon(glyph));
  if (!glyph.isNull())
    setIconSize(glyph.size());
}

void TXiButton::SetLayout(TButtonLayout value)
{
  FLayout = value;
  setLayoutDirection(value == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void TXiPanel::SetColorScheme(TColorScheme value)
{
  FColorScheme = value;
  ApplyFace(this, value, QPalette::Window);
  // Qt fills a child widget from its Window colour only with this on.
  setAutoFillBackground(true);
}
