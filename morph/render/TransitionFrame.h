#pragma once

#include "platform/Bitmap.h"

#include <QStringList>

// The region wipe: one frame of the wipe transition, composed from picture
// 2's part of the overlap and picture 1's part P.

constexpr int kWipeMethodCount = 20;

// The method names in list order (the index is the method); the English
// edition names the last one differently.
QStringList WipeMethodNames();

// Where the frame's background comes from: picture 2 and picture 1's
// placement in it (left and top, possibly negative).
struct TWipeBackground {
  const TBitmap& picture2;
  int picture1Left = 0;
  int picture1Top = 0;
};

// Makes target a W x H pf24bit frame (W, H: P's size): picture 2's part of
// the overlap, then picture 1's part P shown by the method at progress x, y
// (pixels) or step (fiftieths, for "Diamond"). A method outside
// 0..kWipeMethodCount-1 leaves picture 2's part. Progress values below 0 or
// beyond kMaxWipeProgress are held at those limits.
void RenderTransitionFrame(TBitmap& target, const TBitmap& P, int x, int y, int step, int method,
                           const TWipeBackground& background);
