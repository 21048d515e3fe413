// The fade's area and opacities.
#include "generators/FadeArea.h"

#include <algorithm>

TFadeArea FadeAreaOf(const MYRECT* previous, const MYRECT& current)
{
  TFadeArea fade;
  if (!previous) {
    fade.Area = current;
    return fade;
  }
  const MYRECT& p = *previous;
  const MYRECT& c = current;
  const long long left = std::max(p.Left, c.Left);
  const long long top = std::max(p.Top, c.Top);
  const long long right =
      std::min<long long>(static_cast<long long>(p.Left) + p.Width, static_cast<long long>(c.Left) + c.Width);
  const long long bottom =
      std::min<long long>(static_cast<long long>(p.Top) + p.Height, static_cast<long long>(c.Top) + c.Height);
  if (right - left <= 0 || bottom - top <= 0) {
    fade.Common = false;
    return fade;
  }
  fade.Area = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
               static_cast<int32_t>(bottom - top)};
  fade.PreviousX = static_cast<int>(left - p.Left);
  fade.PreviousY = static_cast<int>(top - p.Top);
  fade.CurrentX = static_cast<int>(left - c.Left);
  fade.CurrentY = static_cast<int>(top - c.Top);
  return fade;
}

int FadeOpacity(int i, int count, bool fadeIn)
{
  const int step = count > 1 ? 255 / (count - 1) : 255;
  const long long alpha = fadeIn ? static_cast<long long>(i) * step : 255 - static_cast<long long>(i) * step;
  return static_cast<int>(std::clamp<long long>(alpha, 0, 255));
}
