// Per-frame strings and frame drawing of the running text.
#include "generators/RunningText.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

// Left to right, the text "abc" gives "c", "bc", "abc", then " abc", "  abc" and so on, because
// the prefix grows only once all letters are in.
std::deque<QString> BuildScrollStrings(const QString& text, int frameCount, int direction, int startX,
                                       const TTextWidthFunc& textWidth)
{
  std::deque<QString> strings;
  const int length = static_cast<int>(text.size());
  if (direction == tdLeftToRight) {
    QString prefix;
    for (int i = 0; i < frameCount; ++i) {
      if (i < length) {
        strings.push_back(text.right(i + 1));
      } else {
        prefix += QLatin1Char(' ');
        strings.push_back(prefix + text);
      }
    }
  } else if (direction == tdRightToLeft) {
    // Counts spaces by measured width: with 4-pixel spaces and startX 10 the run stops at three
    // spaces, 12 pixels.
    QString scroll(QLatin1Char(' '));
    // A font whose space has no width would never reach startX.
    for (int width = textWidth(scroll); width < startX;) {
      scroll += QLatin1Char(' ');
      const int wider = textWidth(scroll);
      if (wider <= width)
        break;
      width = wider;
    }
    for (int i = 0; i < frameCount; ++i) {
      // While a space leads, two characters go and one comes. Four spaces and the text "ab" give "
      // a", "ab", then "b  ", since the spent text is replaced by two spaces per frame.
      const bool space = !scroll.isEmpty() && scroll.front() == QLatin1Char(' ');
      scroll.remove(0, space ? 2 : 1);
      scroll += i < length ? QString(text.at(i)) : QStringLiteral("  ");
      strings.push_back(scroll);
    }
  }
  return strings;
}

void DrawRunningTextFrame(TCanvas& canvas, const TBitmap* background, const TRunningTextLayout& layout,
                          const std::deque<QString>& strings, int i, int& y)
{
  if (background)
    canvas.Draw(0, 0, const_cast<TBitmap*>(background));
  // An index outside the strings draws an empty string instead of reading past the deque.
  const auto perFrame = [&strings, i] {
    return i >= 0 && i < static_cast<int>(strings.size()) ? strings[static_cast<size_t>(i)] : QString();
  };
  switch (layout.Direction) {
  case tdLeftToRight: canvas.TextOut(layout.StartX, layout.StartY, perFrame()); break;
  case tdRightToLeft: canvas.TextOut(0, layout.StartY, perFrame()); break;
  case tdTopToBottom:
    canvas.TextOut(layout.StartX, y, layout.Text);
    y += layout.TextHeight;
    // The wrap is tested after drawing, so the caller must carry y from frame to frame: StartY 0,
    // height 20 and WrapBound 50 draw at 0, 20, 40, then 0 again.
    if (y > layout.WrapBound)
      y = layout.StartY;
    break;
  case tdBottomToTop:
    canvas.TextOut(layout.StartX, y, layout.Text);
    y -= layout.TextHeight;
    if (y < 0)
      y = layout.StartY;
    break;
  default: break;
  }
}
