/*
 * Builds one frame of a picture wipe. The target takes P's size and is filled from picture 2, then
 * P is drawn over it, through a clip region for methods 0 to 13 or by block copies and squeezes
 * for 14 to 19. The background must go first, because the second pass writes only the pixels its
 * method covers.
 */
#include "morph/render/TransitionFrame.h"

#include "morph/render/PixelCopy.h"
#include "morph/render/WipeRegions.h"

#include "platform/Texts.h"

#include <algorithm>
#include <memory>

QStringList WipeMethodNames()
{
  QStringList names;
  // A name's index in the list is its method number.
  for (int k = 0; k < kWipeMethodCount; ++k)
    names << Txt(QStringLiteral("WipeMethod%1").arg(k).toUtf8().constData());
  return names;
}

namespace {

// P and picture 2 are 24-bit; another format is drawn from a 24-bit copy.
const TBitmap& As24(const TBitmap& bitmap, std::unique_ptr<TBitmap>& copy)
{
  // The result refers either to the argument or to the bitmap held by copy, so copy must outlive
  // it.
  if (bitmap.PixelFormat() == pf24bit)
    return bitmap;
  copy = std::make_unique<TBitmap>();
  copy->Assign(bitmap);
  copy->SetPixelFormat(pf24bit);
  return *copy;
}

// Methods 14 to 19: P, or its parts, copied or squeezed onto the frame.
void DrawCopyMethod(TBitmap& t, const TBitmap& P, int method, int x, int y)
{
  const int W = P.Width(), H = P.Height(), cx = W / 2, cy = H / 2, L = x / 2, T = y / 2;
  switch (method) {
  case 14: // P rotated right by x
    // With W = 10 and x = 3, P's columns 0..6 land on 3..9 and its columns 7..9 on 0..2.
    CopyRect(t, x, 0, W - x, H, P, 0, 0);
    CopyRect(t, 0, 0, x, H, P, W - x, 0);
    break;
  case 15: // P rotated left by x
    CopyRect(t, 0, 0, W - x, H, P, x, 0);
    CopyRect(t, W - x, 0, x, H, P, 0, 0);
    break;
  case 16:
    // At x = W this has no width and draws nothing; the copy below then covers the whole frame.
    StretchBltBlackOnWhite(t, x, 0, W - x, H, P, 0, 0, W, H);
    CopyRect(t, 0, 0, x, H, P, W - x, 0);
    break;
  case 17:
    StretchBltBlackOnWhite(t, 0, 0, W - x, H, P, 0, 0, W, H);
    CopyRect(t, W - x, 0, x, H, P, 0, 0);
    break;
  case 18: // the four corners of P, growing
    // Halves round down, so at x = 1 L is 0 and no corner appears yet.
    CopyRect(t, 0, 0, L, T, P, 0, 0);
    CopyRect(t, 0, H - T, L, T, P, 0, H - T);
    CopyRect(t, W - L, H - T, L, T, P, W - L, H - T);
    CopyRect(t, W - L, 0, L, T, P, W - L, 0);
    break;
  case 19: // P's quarters squeezed into the growing corners
    StretchBltBlackOnWhite(t, 0, 0, L, T, P, 0, 0, cx, cy);
    StretchBltBlackOnWhite(t, 0, H - T, L, T, P, 0, cy, cx, cy);
    StretchBltBlackOnWhite(t, W - L, H - T, L, T, P, cx, cy, cx, cy);
    StretchBltBlackOnWhite(t, W - L, 0, L, T, P, cx, 0, cx, cy);
    break;
  default: break;
  }
}

} // namespace

void RenderTransitionFrame(TBitmap& target, const TBitmap& P, int x, int y, int step, int method,
                           const TWipeBackground& background)
{
  const int W = P.Width(), H = P.Height();
  target.SetPixelFormat(pf24bit);
  target.SetSize(W, H);
  if (W <= 0 || H <= 0) {
    target.Modify();
    return;
  }
  x = std::clamp(x, 0, kMaxWipeProgress);
  y = std::clamp(y, 0, kMaxWipeProgress);
  step = std::clamp(step, 0, kMaxWipeProgress);
  std::unique_ptr<TBitmap> p24, back24;
  const TBitmap& p = As24(P, p24);
  const TBitmap& back = As24(background.picture2, back24);
  // Negative offsets count as 0.
  CopyRect(target, 0, 0, W, H, back, std::max(background.picture1Left, 0), std::max(background.picture1Top, 0));
  // A method outside 0..19 draws nothing more, leaving only the background.
  if (method >= 0 && method <= 13)
    CopyThroughRegion(target, p, WipeRegion(method, W, H, x, y, step));
  else
    DrawCopyMethod(target, p, method, x, y);
  target.Modify();
}
