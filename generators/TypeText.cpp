// Where the typewriter's characters stand.
#include "generators/TypeText.h"

std::deque<LETTERXY> LayoutTypeGlyphs(const QStringList& lines, const TCharMeasure& width, const TCharMeasure& height)
{
  std::deque<LETTERXY> glyphs;
  int previousLineY = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    for (qsizetype j = 0; j < line.size(); ++j) {
      LETTERXY glyph;
      glyph.Char = line[j];
      // For j > 0 the last glyph is always the previous character of this line, so its X is the
      // base.
      glyph.X = j == 0 ? 0 : glyphs.back().X + width(line[j - 1]);
      glyph.Y = i == 0 ? 0 : height(line[j]) + previousLineY;
      glyphs.push_back(glyph);
    }
    // Updated only after the whole line, so its characters all measure from the same previous
    // line.
    if (!glyphs.empty())
      previousLineY = glyphs.back().Y;
  }
  return glyphs;
}
