// In the ThreadSanitizer build (VELTO_TSAN) only: the suppressions leave
// our picture buffers checked where Qt reads them. A QImage over a bitmap's
// pixels (as TBitmap::ImageView makes) copied on one thread while our code
// writes the pixels on another is a race the sanitizer must report, though
// the copy runs inside Qt's libraries.
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <thread>

#if defined(__SANITIZE_THREAD__)

namespace {

// Our side of the race: plain writes into the bitmap's pixels.
__attribute__((noinline)) void WriteOurPixels(TBitmap& bitmap)
{
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width() * 3; ++x)
      row[x] = static_cast<uint8_t>(x + y);
  }
}

// Qt copies the picture on another thread while we write it, with nothing
// between the two; the sanitizer's report makes the program end with 66.
[[noreturn]] void RaceOurWriteAgainstAQtCopy()
{
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(64, 64);
  const QImage view = bitmap.ImageView();
  std::thread copier([&view] {
    const QImage copy = view.copy();
    if (copy.isNull())
      std::abort();
  });
  WriteOurPixels(bitmap);
  copier.join();
  std::exit(0);
}

} // namespace

TEST(ThreadSanitizer, OurWriteRacingAQtCopyOfTheSamePixelsIsReported)
{
  // The child runs the test program afresh: a forked copy of this
  // many-threaded program could not start the copier thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RaceOurWriteAgainstAQtCopy(), ::testing::ExitedWithCode(66),
              "ThreadSanitizer: data race(.|\n)*WriteOurPixels");
}

#endif
