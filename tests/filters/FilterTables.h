#pragma once

// Every routine of the pixel library with the argument sets worth running:
// both ends of its dialog's range, start values, and values out of range.

#include "platform/Bitmap.h"

#include <functional>
#include <string>
#include <vector>

struct FilterCall {
  std::string name;
  std::function<void(TBitmap&)> run;
};

std::vector<FilterCall> AllFilterCalls();
