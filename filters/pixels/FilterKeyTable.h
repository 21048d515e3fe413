#pragma once

#include "platform/Bitmap.h"
#include "platform/Edition.h"

#include <QString>

// What a filter key may read besides the working copy: the values of one
// parameter set and the two pictures that come from the main window.
struct TFilterKeyInput {
  int P1 = 0;
  int P2 = 0;
  int P3 = 0;
  int P4 = 0;
  const TBitmap* Second = nullptr;  // "Plasma": the picture it displaces by
  const TBitmap* Pattern = nullptr; // "Watermark": the overlay pattern
  int WatermarkLevel = 0;
  bool WatermarkInvert = false;
};

// The 59 filter keys, compared exactly (letter case and spaces count). The
// English edition names the colour-tone filter "Color tone", the Russian one
// "ColorTone"; every other key is the same in both.
bool IsFilterKey(const QString& key, Edition edition);

// Runs the key's routine on the 24-bit working copy with the values its row
// reads. False for a key that is none of the 59: the copy is not touched.
// A selector out of range ("Marble" type, "Ripple" or "Shadow" direction)
// and a "Plasma" or "Watermark" call without its picture run no routine and
// leave the copy as it was; that still counts as a known key.
bool RunFilterKey(const QString& key, Edition edition, TBitmap& copy, const TFilterKeyInput& in);
