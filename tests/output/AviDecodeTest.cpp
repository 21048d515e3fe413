// The written AVI files as another program sees them: libavformat and
// libavcodec decode each frame, and the pixels must be the colours written.
#include "output/AviWriter.h"

#include "platform/Bitmap.h"
#include "tests/common/AviDecode.h"
#include "tests/common/GraphicTestSupport.h"
#include "tests/common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Red sits in the lowest byte of a TColor and blue in the third, so 0x0000FF gives {255, 0, 0}.
Rgb ColourOf(const TBitmap& bmp, int x, int y)
{
  const TColor c = bmp.PixelColor(x, y);
  return {int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)};
}

TEST(AviDecodeTest, EveryBitDepthDecodesToTheWrittenColours)
{
  for (const TPixelFormat format : {pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    SCOPED_TRACE(TBitmap::BitsFor(format));
    std::vector<std::unique_ptr<TBitmap>> bitmaps;
    for (int f = 0; f < 2; ++f) {
      // A row of 13 pixels takes 39 bytes at 24 bits and is padded to 40, so a wrong row length
      // would shift the colours.
      auto bmp = BlankBitmap(13, 7, pf24bit);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
          uint8_t* p = bmp->ScanLine(y) + 3 * x;
          // Blue comes first in the pixel. At x = 12 in the second frame the sum is 268, which the
          // cast wraps to 12.
          p[0] = static_cast<uint8_t>(x * 19 + f * 40);
          p[1] = static_cast<uint8_t>(y * 36);
          p[2] = static_cast<uint8_t>(255 - x * 13);
        }
      // The wanted colours are read after this conversion, so whatever it rounds away is not
      // counted against the file.
      bmp->SetPixelFormat(format);
      bitmaps.push_back(std::move(bmp));
    }
    const QString path = TestTempDir() + QStringLiteral("/decode-%1.avi").arg(TBitmap::BitsFor(format) + (format == pf15bit));
    TAviWriter* w = AviWriterCreate(path, 40);
    for (const auto& b : bitmaps)
      ASSERT_EQ(AviWriterAddFrame(w, b.get()), 0);
    ASSERT_EQ(AviWriterClose(w), 0);

    int width = 0, height = 0;
    const auto frames = DecodeAvi(path, width, height);
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(width, 13);
    ASSERT_EQ(height, 7);
    for (size_t f = 0; f < 2; ++f)
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
          Rgb want = ColourOf(*bitmaps[f], x, y);
          // The mask clears the low three bits of the wanted value: green 36 becomes 32.
          if (format == pf15bit || format == pf16bit)
            for (int& v : want)
              v &= 0xF8; // five bits a channel in the file
          ASSERT_EQ(frames[f][static_cast<size_t>(y * 13 + x)], want) << "frame " << f << " at " << x << "," << y;
        }
  }
}

} // namespace
