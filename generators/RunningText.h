#pragma once

#include <QString>

#include <deque>
#include <functional>

class TBitmap;
class TCanvas;

// The running-text frames without any window: the per-frame strings of the
// two horizontal directions and the drawing of one frame.

enum TTextDirection { tdLeftToRight = 0, tdRightToLeft = 1, tdTopToBottom = 2, tdBottomToTop = 3 };

// The width in pixels of a string in the text font.
using TTextWidthFunc = std::function<int(const QString&)>;

// One string per frame for the horizontal directions (empty for the
// vertical ones). Left to right the text comes in from its last letter and
// then moves right by one space per frame. Right to left a run of spaces as
// wide as startX is shifted out one character per frame (a leading space
// takes the next character with it) while the letters come in at its end.
std::deque<QString> BuildScrollStrings(const QString& text, int frameCount, int direction, int startX,
                                       const TTextWidthFunc& textWidth);

// What one frame shows and where.
struct TRunningTextLayout {
  int Direction = tdLeftToRight;
  QString Text;
  int StartX = 0;
  int StartY = 0;
  int TextHeight = 0;
  // The vertical runs go back to StartY once y passes this.
  int WrapBound = 0;
};

// Draws frame i onto canvas (which carries the text font and a clear
// brush): the background at (0, 0), then the text in the font's colour.
// y is the vertical runs' position, moved on by one text height.
void DrawRunningTextFrame(TCanvas& canvas, const TBitmap* background, const TRunningTextLayout& layout,
                          const std::deque<QString>& strings, int i, int& y);
