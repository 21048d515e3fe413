#pragma once

#include "morph/render/Region.h"

// The region through which picture 1's part shows in a frame of the region
// wipe methods 0 to 13, for a frame of W x H pixels at progress x, y (and
// step for "Diamond"), limited to the frame. Empty for the other methods.
// Progress values must be 0..kMaxWipeProgress (RenderTransitionFrame holds
// them there), so that no coordinate overflows.
TRegion WipeRegion(int method, int W, int H, int x, int y, int step);

constexpr int kMaxWipeProgress = 1 << 24;
