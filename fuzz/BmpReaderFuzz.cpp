// Feeds arbitrary bytes to the BMP reader.
#include "fuzz/FuzzSupport.h"
#include "platform/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  TMemoryStream stream;
  FuzzStream(data, size, stream);
  FuzzRun([&] {
    TBitmap bitmap;
    bitmap.LoadFromStream(stream);
  });
  return 0;
}
