// Feeds arbitrary bytes to the PNG reader and copies what it read.
#include "fuzz/FuzzSupport.h"
#include "platform/Bitmap.h"
#include "platform/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  TMemoryStream stream;
  FuzzStream(data, size, stream);
  FuzzRun([&] {
    TPNGObject png;
    png.LoadFromStream(stream);
    TBitmap bitmap;
    bitmap.Assign(&png);
  });
  return 0;
}
