/*
 * Converts between TColor values and QColor: system colours are looked up in a palette by their
 * low byte, plain ones are split into bytes.
 */
#include "platform/ui/ControlsColor.h"

#include <QApplication>

QColor ResolveColor(TColor color, const QPalette& palette)
{
  if (color == clNone || color == clDefault)
    return {};
  if (IsSystemColor(color))
    return SysColorInPalette(color & 0xFF, palette);
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

QColor ResolveColor(TColor color)
{
  return ResolveColor(color, QApplication::palette());
}

TColor ColorFromQColor(const QColor& color)
{
  return RGB(color.red(), color.green(), color.blue());
}
