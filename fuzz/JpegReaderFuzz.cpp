// Feeds arbitrary bytes to the JPEG reader and copies what it read.
#include "fuzz/FuzzSupport.h"
#include "platform/Bitmap.h"
#include "platform/JpegImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzReader<TJPEGImage>(data, size, [](TJPEGImage& jpeg) {
    TBitmap bitmap;
    bitmap.Assign(&jpeg);
  });
  return 0;
}
