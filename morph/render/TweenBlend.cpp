/*
 * Cross-fades the overlap of two pictures into a list of frames. MakeTweenFrames asks TweenOverlap
 * for the shared block, cuts it from both pictures with Part24, then runs TweenBlendPass over the
 * same q again and again, storing a copy after each pass. The blend therefore compounds, and the
 * passes must run with rising t.
 */
#include "morph/render/TweenBlend.h"

#include "morph/render/PixelCopy.h"

#include <algorithm>
#include <cstdint>

bool PlacementKeepsOverlap(int left, int top, int w1, int h1, int w2, int h2)
{
  return left <= w2 - kMinPlacementOverlap && top <= h2 - kMinPlacementOverlap && left + w1 >= kMinPlacementOverlap &&
         top + h1 >= kMinPlacementOverlap;
}

TTweenOverlap TweenOverlap(int w1, int h1, int w2, int h2, int dx, int dy)
{
  TTweenOverlap o;
  // A negative offset cuts columns off picture 1, a positive one off picture 2: w1 = 100, w2 = 80,
  // dx = -30 gives min(70, 80) = 70, starting at column 30 of picture 1.
  o.Width = dx < 0 ? std::min(w1 + dx, w2) : std::min(w1, w2 - dx);
  o.Height = dy < 0 ? std::min(h1 + dy, h2) : std::min(h1, h2 - dy);
  o.Picture1X = std::max(-dx, 0);
  o.Picture1Y = std::max(-dy, 0);
  o.Picture2X = std::max(dx, 0);
  o.Picture2Y = std::max(dy, 0);
  return o;
}

int TweenCounter(int range, int step) { return step > 0 ? range / step : 0; }

int TweenFrameCount(int range, int step)
{
  if (step <= 0 || range <= 0)
    return 1;
  // R = 10, S = 5 gives 2 frames (t = 0, 5); S = 3 gives 4 (0, 3, 6, 9).
  return 1 + (range - 1) / step;
}

void TweenBlendPass(TBitmap& q, const TBitmap& p, int range, int t)
{
  if (range <= 0 || q.PixelFormat() != pf24bit || p.PixelFormat() != pf24bit)
    return;
  const int width = std::min(q.Width(), p.Width());
  const int height = std::min(q.Height(), p.Height());
  const int keep = range - t;
  for (int y = 0; y < height; ++y) {
    uint8_t* c = q.ScanLine(y);
    const uint8_t* s = p.ScanLine(y);
    // Each product is truncated by itself, so equal bytes can darken by one: 255 with R = 10, t =
    // 3 becomes 178 + 76 = 254.
    for (int i = 0; i < width * 3; ++i)
      c[i] = static_cast<uint8_t>(keep * c[i] / range + s[i] * t / range);
  }
}

namespace {

// The w x h block of source at (x, y), as a new pf24bit bitmap.
std::unique_ptr<TBitmap> Part24(const TBitmap& source, int x, int y, int w, int h)
{
  TBitmap converted;
  const TBitmap* from = &source;
  if (source.PixelFormat() != pf24bit) {
    converted.Assign(source);
    converted.SetPixelFormat(pf24bit);
    from = &converted;
  }
  auto part = std::make_unique<TBitmap>();
  part->SetPixelFormat(pf24bit);
  part->SetSize(w, h);
  CopyRect(*part, 0, 0, w, h, *from, x, y);
  return part;
}

std::unique_ptr<TBitmap> Copy(const TBitmap& bitmap)
{
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(bitmap);
  return copy;
}

} // namespace

std::vector<std::unique_ptr<TBitmap>> MakeTweenFrames(const TBitmap& picture1, const TBitmap& picture2, int dx, int dy,
                                                      int range, int step)
{
  std::vector<std::unique_ptr<TBitmap>> frames;
  const TTweenOverlap o =
      TweenOverlap(picture1.Width(), picture1.Height(), picture2.Width(), picture2.Height(), dx, dy);
  if (o.Empty())
    return frames;
  const std::unique_ptr<TBitmap> p = Part24(picture1, o.Picture1X, o.Picture1Y, o.Width, o.Height);
  const std::unique_ptr<TBitmap> q = Part24(picture2, o.Picture2X, o.Picture2Y, o.Width, o.Height);
  frames.push_back(Copy(*q));
  // A step of 0 would never bring t up to a positive range.
  if (step <= 0)
    return frames;
  for (int t = step; t < range; t += step) {
    TweenBlendPass(*q, *p, range, t);
    frames.push_back(Copy(*q));
  }
  return frames;
}
