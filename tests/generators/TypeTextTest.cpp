// Where the typewriter's characters stand.
#include "generators/TypeText.h"

#include <gtest/gtest.h>

namespace {

// Every character is as wide as its code's last digit plus one, and 10 high.
int Width(QChar c) { return c.unicode() % 10 + 1; }
int Height(QChar) { return 10; }

std::deque<LETTERXY> Layout(const QStringList& lines) { return LayoutTypeGlyphs(lines, Width, Height); }

} // namespace

TEST(TypeTextTest, EachCharacterStandsAfterThePreviousOnesMeasuredAlone)
{
  const std::deque<LETTERXY> glyphs = Layout({"abc"});
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[0], (LETTERXY{'a', 0, 0}));
  EXPECT_EQ(glyphs[1].X, Width('a'));
  EXPECT_EQ(glyphs[2].X, Width('a') + Width('b'));
}

TEST(TypeTextTest, LinesStandOneHeightBelowTheLastLaidOut)
{
  struct Case {
    QStringList Lines;
    int SecondLineY; // of the last glyph
  };
  const Case cases[] = {
      {{"ab", "cd"}, 10},     // the second line one height down
      {{"ab", "", "cd"}, 10}, // a blank line between adds nothing
      {{"", "cd"}, 10},       // an empty first line moves the second down
      {{"a", "b", "c"}, 20},
  };
  for (const Case& c : cases) {
    const std::deque<LETTERXY> glyphs = Layout(c.Lines);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs.back().Y, c.SecondLineY) << c.Lines.join('|').toStdString();
    EXPECT_EQ(glyphs.back().X, c.Lines.back().size() > 1 ? Width(c.Lines.back()[0]) : 0);
  }
}

TEST(TypeTextTest, SpacesAreLaidOutToo)
{
  const std::deque<LETTERXY> glyphs = Layout({"a b "});
  ASSERT_EQ(glyphs.size(), 4u);
  EXPECT_TRUE(IsTypedSpace(glyphs[1]));
  EXPECT_TRUE(IsTypedSpace(glyphs[3]));
  EXPECT_FALSE(IsTypedSpace(glyphs[2]));
  EXPECT_TRUE(Layout({}).empty());
  EXPECT_TRUE(Layout({"", ""}).empty());
}
