/*
 * Turns a TColor into the QColor to paint with, and back. System colours are looked up in the
 * palette at each call, so a result kept by a caller does not follow later palette changes.
 */
#include "platform/ControlsColor.h"

#include <QApplication>

namespace {

// Several indices share a role. Indices 17 and 19 do not reach this switch from ResolveColor, and
// an unlisted index gets the window colour.
QPalette::ColorRole RoleOf(int index)
{
  switch (index) {
  case 0:
  case 15:
    return QPalette::Button;
  case 1:
  case 12:
    return QPalette::Dark;
  case 2:
  case 13:
    return QPalette::Highlight;
  case 3:
  case 10:
  case 11:
    return QPalette::Mid;
  case 4:
    return QPalette::Window;
  case 5:
    return QPalette::Base;
  case 6:
    return QPalette::Shadow;
  case 7:
    return QPalette::WindowText;
  case 8:
    return QPalette::Text;
  case 9:
  case 14:
    return QPalette::HighlightedText;
  case 16:
    return QPalette::Dark;
  case 18:
    return QPalette::ButtonText;
  case 20:
    return QPalette::Light;
  case 21:
    return QPalette::Shadow;
  case 22:
    return QPalette::Midlight;
  case 23:
    return QPalette::ToolTipText;
  case 24:
    return QPalette::ToolTipBase;
  default:
    return QPalette::Window;
  }
}

} // namespace

QColor ResolveColor(TColor color, const QPalette& palette)
{
  // Tested first, so that neither value is taken for an index or for RGB bytes.
  if (color == clNone || color == clDefault)
    return {};
  if (IsSystemColor(color)) {
    const int index = color & 0xFF;
    if (index == 17 || index == 19)
      return palette.color(QPalette::Disabled, QPalette::Text);
    return palette.color(QPalette::Active, RoleOf(index));
  }
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

QColor ResolveColor(TColor color)
{
  return ResolveColor(color, QApplication::palette());
}

// Alpha is dropped, and a resolved system colour comes back as plain RGB.
TColor ColorFromQColor(const QColor& color)
{
  return RGB(color.red(), color.green(), color.blue());
}
