// Feeds arbitrary bytes to the icon reader and draws what it read.
#include "fuzz/FuzzSupport.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Icon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzReader<TIcon>(data, size, [](TIcon& icon) {
    TBitmap bitmap;
    bitmap.SetSize(icon.Width(), icon.Height());
    icon.Draw(*bitmap.Canvas(), Rect(0, 0, icon.Width(), icon.Height()));
  });
  return 0;
}
