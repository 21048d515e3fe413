// Feeds arbitrary bytes to the PNG reader and copies what it read.
#include "fuzz/FuzzSupport.h"
#include "platform/Bitmap.h"
#include "platform/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzReader<TPNGObject>(data, size, [](TPNGObject& png) {
    TBitmap bitmap;
    bitmap.Assign(&png);
  });
  return 0;
}
