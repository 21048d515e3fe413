#pragma once

#include "frames/FrameModel.h"

// Where a fade lies: the part of the canvas that the current frame shares
// with the frame before it, or the whole current frame for the first frame.
struct TFadeArea {
  bool Common = true; // false: the two frames share no pixel
  MYRECT Area;        // canvas coordinates; empty without a common area
  int PreviousX = 0;  // the area's corner inside the previous frame
  int PreviousY = 0;
  int CurrentX = 0; // and inside the current frame
  int CurrentY = 0;
};

// previous is null for the first frame of the project. Rectangles that only
// touch at an edge share nothing.
TFadeArea FadeAreaOf(const MYRECT* previous, const MYRECT& current);

// The opacity of fade frame i of count (count >= 2): i * step for a fade
// in, 255 - i * step for a fade out, step = 255 div (count - 1), within 0..255.
int FadeOpacity(int i, int count, bool fadeIn);
