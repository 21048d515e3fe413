// Feeds arbitrary bytes to the BMP reader.
#include "fuzz/FuzzSupport.h"
#include "platform/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzReader<TBitmap>(data, size, [](TBitmap&) {});
  return 0;
}
