/*
 * Converts colours to text and back through one name table, searched from the top in both
 * directions. When no name matches, ColorToString writes hexadecimal digits and StringToColor
 * hands the text to StrToInt. Numbers in the older system colour form are rewritten on reading, so
 * such a value does not come back unchanged from its own text.
 */
#include "platform/Colors.h"

#include "platform/SysUtils.h"

#include <array>

namespace {

struct ColorName {
  TColor color;
  const char* name;
};

// The array size must follow the rows: too many do not compile, and too few leave entries with a
// null name at the end. If two names share a value, the upper row is the one written.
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
// Highest index StringToColor converts; larger ones stay as read.
constexpr int kLastSystemIndex = 30;


} // namespace

// On false, ident keeps its former content.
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
  // Names come first because StrToInt raises on text such as "clRed".
  if (IdentToColor(s, color))
    return color;
  color = StrToInt(s);
  // Values from 0x80000000 up are negative as int, so the masks and comparisons work on the
  // unsigned bits.
  const uint32_t bits = static_cast<uint32_t>(color);
  // -2147483633 is 0x8000000F: the top byte matches and the index is 15, which gives clBtnFace.
  // All 24 lower bits are compared, so 0x8000010F stays as it is although its low byte alone would
  // pass.
  if ((bits & 0xFF000000u) == kOldSystemColor && (bits & 0x00FFFFFFu) <= kLastSystemIndex)
    color = clSystemColor | static_cast<int>(bits & 0xFFu);
  return color;
}

