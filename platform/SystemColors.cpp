#include "platform/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

struct SystemColorEntry {
  QPalette::ColorGroup group;
  QPalette::ColorRole role; // NoRole: the classic colour is kept
  TColor classic;
};

// Indexed by COLOR_xxx. The classic values are used without an application
// object, so pictures drawn by tools and tests do not depend on a style.
const SystemColorEntry kSystemColors[] = {
    {QPalette::Active, QPalette::Button, RGB(212, 208, 200)},         // scroll bar
    {QPalette::Active, QPalette::NoRole, RGB(58, 110, 165)},          // desktop
    {QPalette::Active, QPalette::Highlight, RGB(10, 36, 106)},        // active caption
    {QPalette::Active, QPalette::Mid, RGB(128, 128, 128)},            // inactive caption
    {QPalette::Active, QPalette::Window, RGB(212, 208, 200)},         // menu
    {QPalette::Active, QPalette::Base, RGB(255, 255, 255)},           // window
    {QPalette::Active, QPalette::Shadow, RGB(0, 0, 0)},               // window frame
    {QPalette::Active, QPalette::WindowText, RGB(0, 0, 0)},           // menu text
    {QPalette::Active, QPalette::Text, RGB(0, 0, 0)},                 // window text
    {QPalette::Active, QPalette::HighlightedText, RGB(255, 255, 255)}, // caption text
    {QPalette::Active, QPalette::Button, RGB(212, 208, 200)},         // active border
    {QPalette::Active, QPalette::Button, RGB(212, 208, 200)},         // inactive border
    {QPalette::Active, QPalette::Dark, RGB(128, 128, 128)},           // application workspace
    {QPalette::Active, QPalette::Highlight, RGB(10, 36, 106)},        // highlight
    {QPalette::Active, QPalette::HighlightedText, RGB(255, 255, 255)}, // highlight text
    {QPalette::Active, QPalette::Button, RGB(212, 208, 200)},         // button face
    {QPalette::Active, QPalette::Dark, RGB(128, 128, 128)},           // button shadow
    {QPalette::Disabled, QPalette::Text, RGB(128, 128, 128)},         // grey text
    {QPalette::Active, QPalette::ButtonText, RGB(0, 0, 0)},           // button text
    {QPalette::Inactive, QPalette::WindowText, RGB(212, 208, 200)},   // inactive caption text
    {QPalette::Active, QPalette::Light, RGB(255, 255, 255)},          // button highlight
    {QPalette::Active, QPalette::Shadow, RGB(64, 64, 64)},            // 3D dark shadow
    {QPalette::Active, QPalette::Midlight, RGB(212, 208, 200)},       // 3D light
    {QPalette::Active, QPalette::ToolTipText, RGB(0, 0, 0)},          // info text
    {QPalette::Active, QPalette::ToolTipBase, RGB(255, 255, 225)},    // info background
    {QPalette::Active, QPalette::NoRole, RGB(181, 181, 181)},         // (unused index)
    {QPalette::Active, QPalette::Link, RGB(0, 0, 128)},               // hot-tracked item
    {QPalette::Active, QPalette::Highlight, RGB(166, 202, 240)},      // active caption gradient
    {QPalette::Inactive, QPalette::Mid, RGB(192, 192, 192)},          // inactive caption gradient
    {QPalette::Active, QPalette::Highlight, RGB(49, 106, 197)},       // menu highlight
    {QPalette::Active, QPalette::Window, RGB(236, 233, 216)},         // menu bar
};

} // namespace

namespace {

QColor Classic(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

} // namespace

QColor SysColorInPalette(int index, const QPalette& palette)
{
  if (index < 0 || index >= static_cast<int>(std::size(kSystemColors)))
    return Qt::black;
  const SystemColorEntry& entry = kSystemColors[index];
  if (entry.role == QPalette::NoRole)
    return Classic(entry.classic);
  return palette.color(entry.group, entry.role);
}

TColor GetSysColor(int index)
{
  if (index < 0 || index >= static_cast<int>(std::size(kSystemColors)))
    return clBlack;
  if (!QGuiApplication::instance())
    return kSystemColors[index].classic;
  const QColor c = SysColorInPalette(index, QGuiApplication::palette());
  return RGB(c.red(), c.green(), c.blue());
}

TColor ColorToRGB(TColor color)
{
  // Older class libraries marked system colours with 0x80000000 only.
  if (color < 0)
    return GetSysColor(color & 0xFF);
  return color;
}
