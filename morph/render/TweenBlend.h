#pragma once

#include "platform/Bitmap.h"

#include <memory>
#include <vector>

// The blend transition's pixel work, free of widgets: where the two pictures
// overlap, and the passes that turn picture 2's part of the overlap into
// picture 1's.

// Picture 1 must keep this many pixels over picture 2 in each direction.
constexpr int kMinPlacementOverlap = 4;

// Whether picture 1 (w1 x h1) placed at (left, top) of picture 2 (w2 x h2)
// keeps at least kMinPlacementOverlap pixels over it in both directions.
bool PlacementKeepsOverlap(int left, int top, int w1, int h1, int w2, int h2);

// The overlap of picture 1 placed at (dx, dy) on picture 2: its size and
// where it starts in either picture. Width or height is 0 or less when the
// pictures do not overlap.
struct TTweenOverlap {
  int Width = 0;
  int Height = 0;
  int Picture1X = 0;
  int Picture1Y = 0;
  int Picture2X = 0;
  int Picture2Y = 0;
  bool Empty() const { return Width <= 0 || Height <= 0; }
};
TTweenOverlap TweenOverlap(int w1, int h1, int w2, int h2, int dx, int dy);

// What the frame counter shows for range R and step S: R div S (one less
// than the frames made when S does not divide R).
int TweenCounter(int range, int step);
// The frames made for R and S: frame 0 and one for each t = S, 2S, ... < R.
int TweenFrameCount(int range, int step);

// One pass over two pf24bit bitmaps of the same size: every colour byte c of
// q becomes (R - t) * c div R + p * t div R, p the byte of p at the same
// place. q is changed in place, so the next pass blends this one's result.
void TweenBlendPass(TBitmap& q, const TBitmap& p, int range, int t);

// All frames of the blend, in playing order: picture 2's part of the overlap
// unchanged, then one pass for each t. Both pictures are used as pf24bit.
// An empty overlap gives no frames.
std::vector<std::unique_ptr<TBitmap>> MakeTweenFrames(const TBitmap& picture1, const TBitmap& picture2, int dx, int dy,
                                                      int range, int step);
