#include "platform/Colors.h"

#include "platform/SysUtils.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace {

struct ColorName {
  TColor color;
  const char* name;
};

constexpr std::array<ColorName, 52> kColorNames = {{
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"}, {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"}, {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"},
    {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"}, {clNone, "clNone"}, {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
}};

constexpr uint32_t kOldSystemColor = 0x80000000u;
constexpr int kLastSystemIndex = 30;

QColor PaletteColor(int index)
{
  const QPalette palette = qGuiApp ? QGuiApplication::palette() : QPalette(QColor(0xF0, 0xF0, 0xF0));
  switch (index) {
  case 0: return palette.color(QPalette::Button); // scroll bar
  case 1: return palette.color(QPalette::Window); // desktop
  case 2: return palette.color(QPalette::Highlight); // active caption
  case 3: return palette.color(QPalette::Mid); // inactive caption
  case 4: return palette.color(QPalette::Window); // menu
  case 5: return palette.color(QPalette::Base); // window
  case 6: return palette.color(QPalette::Shadow); // window frame
  case 7: return palette.color(QPalette::WindowText); // menu text
  case 8: return palette.color(QPalette::Text); // window text
  case 9: return palette.color(QPalette::HighlightedText); // caption text
  case 10: return palette.color(QPalette::Window); // active border
  case 11: return palette.color(QPalette::Window); // inactive border
  case 12: return palette.color(QPalette::Dark); // application workspace
  case 13: return palette.color(QPalette::Highlight);
  case 14: return palette.color(QPalette::HighlightedText);
  case 15: return palette.color(QPalette::Button); // button face
  case 16: return palette.color(QPalette::Dark); // button shadow
  case 17: return palette.color(QPalette::Disabled, QPalette::Text); // grey text
  case 18: return palette.color(QPalette::ButtonText);
  case 19: return palette.color(QPalette::Disabled, QPalette::WindowText); // inactive caption text
  case 20: return palette.color(QPalette::Light); // button highlight
  case 21: return palette.color(QPalette::Shadow); // 3D dark shadow
  case 22: return palette.color(QPalette::Midlight); // 3D light
  case 23: return palette.color(QPalette::ToolTipText); // info text
  case 24: return palette.color(QPalette::ToolTipBase); // info background
  case 26: return palette.color(QPalette::Link); // hot light
  case 27: return palette.color(QPalette::Highlight); // gradient of the active caption
  case 28: return palette.color(QPalette::Mid); // gradient of the inactive caption
  case 29: return palette.color(QPalette::Highlight); // menu highlight
  case 30: return palette.color(QPalette::Window); // menu bar
  default: return QColor(0, 0, 0); // no such system colour
  }
}

} // namespace

bool ColorToIdent(int color, QString& ident)
{
  for (const ColorName& entry : kColorNames)
    if (entry.color == color) {
      ident = QLatin1String(entry.name);
      return true;
    }
  return false;
}

bool IdentToColor(const QString& ident, int& color)
{
  for (const ColorName& entry : kColorNames)
    if (SameText(ident, QLatin1String(entry.name))) {
      color = entry.color;
      return true;
    }
  return false;
}

QString ColorToString(TColor color)
{
  QString ident;
  if (ColorToIdent(color, ident))
    return ident;
  return u'$' + IntToHex(color, 8);
}

TColor StringToColor(const QString& s)
{
  int color = 0;
  if (IdentToColor(s, color))
    return color;
  color = StrToInt(s);
  const uint32_t bits = static_cast<uint32_t>(color);
  if ((bits & 0xFF000000u) == kOldSystemColor && (bits & 0x00FFFFFFu) <= kLastSystemIndex)
    color = clSystemColor | static_cast<int>(bits & 0xFFu);
  return color;
}

TColor ColorToRGB(TColor color)
{
  if (color >= 0)
    return color;
  const QColor c = PaletteColor(color & 0xFF);
  return RGB(c.red(), c.green(), c.blue());
}
