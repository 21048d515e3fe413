#pragma once

#include <QChar>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>

// One typed character and where its top-left corner stands, in pixels from
// the top-left corner of the frame rectangle.
struct LETTERXY {
  QChar Char;
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const LETTERXY&, const LETTERXY&) = default;
};

// A measure of one character alone (its width or its height).
using TCharMeasure = std::function<int(QChar)>;

// Lays out the lines, character by character, spaces included. Within a
// line each character stands after the previous one by that one's own
// width (no kerning). A line stands one character height below the line of
// the last character laid out before it, so an empty line moves nothing
// down, while an empty first line leaves the second a height down as any
// first line does.
std::deque<LETTERXY> LayoutTypeGlyphs(const QStringList& lines, const TCharMeasure& width, const TCharMeasure& height);

// Whether the glyph draws something: spaces make no picture.
inline bool IsTypedSpace(const LETTERXY& glyph) { return glyph.Char == QLatin1Char(' '); }
