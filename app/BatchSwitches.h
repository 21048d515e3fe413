#pragma once

#include <QString>

// The folder batch mode's switch text, e.g. "/s=1/w=320/h=240/t=100/x".
// Each switch counts by its first occurrence, with exact letter case. A
// number runs from the "=" to the next "/" (which must be there); a value
// that is missing, not a number or meaningless (a size below 1, a negative
// time) leaves the default.
struct TBatchSwitches {
  bool Sort = false;     // "/s=1": the files in ascending order
  bool Optimize = false; // "/с=1" (Cyrillic es): one colour map, crop and merge
  int Width = 0;         // "/w=": the frame width limit
  int Height = 0;        // "/h=": the frame height limit
  int Time = 0;          // "/t=": the frame time in milliseconds
  bool Close = false;    // "/x": the program ends after the build
};

TBatchSwitches ParseBatchSwitches(const QString& text, int defaultWidth, int defaultHeight, int defaultTime);

// A frame time in milliseconds as the delay of a GIF frame: hundredths of a
// second, held at what the field stores.
int BatchFrameDelay(int timeMs);

// Where the batch writes: the third argument when it names a ".gif" file,
// else "Result.gif" in the folder (given with its trailing delimiter).
QString BatchOutputPath(const QString& folder, const QString& argument);
