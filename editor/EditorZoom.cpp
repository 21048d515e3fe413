/*
 * Turns wheel deltas into zoom levels; 3 lines per notch give a step of 120, 7 give 51, over 120
 * give 0.
 */
#include "editor/EditorZoom.h"

int WheelStepForLines(unsigned lines)
{
  if (lines == 0)
    return 0;
  return static_cast<int>(kWheelDelta / lines) * 3;
}

int ZoomAfterWheel(int zoom, int delta, int step)
{
  if (step <= 0)
    step = kWheelDelta;
  while (delta >= step && zoom < kEditorMaxZoom) {
    delta -= step;
    ++zoom;
  }
  while (delta <= -step && zoom > kEditorMinZoom) {
    delta += step;
    --zoom;
  }
  return zoom;
}
