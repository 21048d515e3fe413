/*
 * Checks the conversions between colours, their names and numbers, and the resolving of system
 * colours to RGB. Text goes through StringToColor and back through ColorToString, while ColorToRGB
 * is compared with the palette of the running Qt application, so the last test needs a
 * QGuiApplication to exist.
 */
#include "platform/Colors.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

TEST(Colors, StringToColorTable)
{
  struct Case {
    const char* text;
    TColor color;
  };
  // Hex digits read blue, green, red from the left, so $0000FF is red. Names ignore case.
  const Case cases[] = {
      {"0", clBlack}, {"16777215", clWhite}, {"15792890", 0xF0FAFA}, {"$0000FF", clRed}, {"$00C0C0C0", clSilver},
      {"clWhite", clWhite}, {"CLWHITE", clWhite}, {"clbtnface", clBtnFace}, {"clInfoBk", clInfoBk},
      {"clScrollBar", clScrollBar}, {"clNone", clNone}, {"clMoneyGreen", clMoneyGreen},
      {"-16777201", clBtnFace}, {"$FF00000F", clBtnFace},
      // The older system-colour form reads as the current one.
      {"-2147483633", clBtnFace}, {"$80000018", clInfoBk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StringToColor(QString::fromUtf8(c.text)), c.color);
  }
  // A system colour is 0xFF000000 plus its index: -16777216 + 15 = -16777201 for index 15. The
  // older form, 0x8000000F, is -2147483633.
  EXPECT_EQ(clBtnFace, -16777201);
  EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
  EXPECT_THROW(StringToColor(""), EConvertError);
}

TEST(Colors, ColorToStringUsesNamesElseHex)
{
  EXPECT_EQ(ColorToString(clRed), QStringLiteral("clRed"));
  EXPECT_EQ(ColorToString(clBtnFace), QStringLiteral("clBtnFace"));
  EXPECT_EQ(ColorToString(0xF0FAFA), QStringLiteral("$00F0FAFA"));
  // Whichever form ColorToString picks, name or hex, must read back as the same number.
  for (TColor color : {clWhite, clInfoBk, clDefault, static_cast<TColor>(0x123456)})
    EXPECT_EQ(StringToColor(ColorToString(color)), color);
  QString ident;
  EXPECT_FALSE(ColorToIdent(0x010203, ident));
  int color = 0;
  EXPECT_TRUE(IdentToColor("clAqua", color));
  EXPECT_EQ(color, clAqua);
}

TEST(Colors, ColorToRGBResolvesSystemColoursThroughThePalette)
{
  ASSERT_NE(qGuiApp, nullptr);
  const QColor button = QGuiApplication::palette().color(QPalette::Button);
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(button.red(), button.green(), button.blue()));
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x8000000F)), ColorToRGB(clBtnFace));
  const QColor tip = QGuiApplication::palette().color(QPalette::ToolTipBase);
  EXPECT_EQ(ColorToRGB(clInfoBk), RGB(tip.red(), tip.green(), tip.blue()));
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
  // clNone is no palette colour and comes back unchanged.
  EXPECT_EQ(ColorToRGB(clNone), clNone);
}
