// Frames rendered on many threads are the frames rendered one by one, taken
// in order; a frame that fails stops the run where a loop would stop.
#include "frames/FrameRenderJobs.h"
#include "frames/FrameSettings.h"

#include "gif/GIFSettings.h"
#include "tests/common/BitmapBytes.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace {

// Builds a repeatable picture: the same seed gives the same noise and so the same bytes. Values
// wrap at 256, so the first channel starts again at column 64, where 64 * 4 = 256 becomes 0. The
// noise gives dithering and colour reduction something to work on.
std::unique_ptr<TFrameSource> Picture(int width, int height, unsigned seed)
{
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(width, height);
  std::mt19937 noise(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = picture.ScanLine(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x * 4 + noise() % 16);
      p[1] = static_cast<uint8_t>(y * 3 + seed * 20);
      p[2] = static_cast<uint8_t>((x ^ y) + noise() % 8);
    }
  return std::make_unique<TFrameSource>(picture);
}

// A snapshot of the library's global defaults. Rendering a GIF frame changes them, so the tests
// compare what a threaded run leaves behind with what a plain loop leaves.
struct TDefaults {
  int Dither, Reduction, Bits;
  friend bool operator==(const TDefaults&, const TDefaults&) = default;
};
TDefaults Defaults()
{
  return {GIFImageDefaultDitherMode, GIFImageDefaultColorReduction, GIFImageDefaultColorReductionBits};
}

class FrameRenderJobsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Widths run from 40 to 131 and heights cycle through 30, 35, 40 and 45, so some pictures
    // exceed the 90 x 60 canvas in width and others fit.
    for (int i = 0; i < 14; ++i)
      Sources.push_back(Picture(40 + 7 * i, 30 + 5 * (i % 4), static_cast<unsigned>(i)));
  }
  // A job of every kind the commands make: kept or placed rectangles,
  // stretched, mirrored, each dither and reduction.
  std::vector<TFrameRenderJob> Jobs() const
  {
    // Each call builds a new list, because a run writes the final rectangle and the working bitmap
    // into its jobs. The source pointers are borrowed from Sources, which must outlive the jobs.
    std::vector<TFrameRenderJob> jobs;
    for (size_t i = 0; i < Sources.size(); ++i) {
      TFrameRenderJob job;
      job.Source = Sources[i].get();
      // Job 5, for example, gets left 18, top 5, width 65 and height 40, while its picture is 75 x
      // 35.
      job.Rect = {static_cast<int>(i % 3) * 9, static_cast<int>(i % 2) * 5, 35 + static_cast<int>(i) * 6, 40};
      job.Keep = i % 4 != 3;
      job.Stretch = i % 3 == 1;
      job.FlipMode = static_cast<int>(i % 4);
      job.Options.ColorDither = static_cast<uint8_t>(i % 4);
      // Odd jobs use reduction 7 and even ones take values from 1 to 5. Bits run from 3 to 8, all
      // above the 2 that the failure test uses.
      job.Options.ColorReduction = static_cast<uint8_t>(i % 2 ? 7 : 1 + i % 5);
      job.Options.ReductionBit = 3 + static_cast<int>(i % 6);
      jobs.push_back(std::move(job));
    }
    return jobs;
  }
  std::vector<std::unique_ptr<TFrameSource>> Sources;
};

} // namespace

TEST_F(FrameRenderJobsTest, AnyNumberOfThreadsGivesTheFramesRenderedOneByOne)
{
  for (const bool gif : {true, false}) {
    SCOPED_TRACE(gif ? "GIF project" : "AVI project");
    const TFrameCanvas canvas{90, 60, gif};
    // One by one, as the commands rendered them before.
    std::vector<std::vector<uint8_t>> expected;
    std::vector<MYRECT> rects;
    for (const TFrameRenderJob& job : Jobs()) {
      // A copy, since rendering may adjust the rectangle. The adjusted one is stored as the
      // expected result.
      MYRECT rect = job.Rect;
      const auto picture = job.Source->Picture();
      const auto working = job.Keep ? KeepAndRenderFrame(*picture, rect, job.Stretch, job.FlipMode, job.Options, canvas)
                                    : RenderPlacedFrame(*picture, rect, job.Stretch, job.FlipMode, job.Options, canvas);
      expected.push_back(BitmapBytes(*working));
      rects.push_back(rect);
    }
    // Taken straight after the serial loop, before the threaded runs touch the same globals.
    const TDefaults left = Defaults();
    for (const int threads : {1, 2, 8}) {
      SCOPED_TRACE(threads);
      // The last job asks for 4 bits, so setting 8 here keeps a value left by the serial loop from
      // passing for the threaded run's own.
      GIFImageDefaultColorReductionBits = 8;
      std::vector<TFrameRenderJob> jobs = Jobs();
      size_t applied = 0;
      RenderFrameJobs(
          jobs, canvas,
          [&](TFrameRenderJob& job) {
            ASSERT_LT(applied, expected.size());
            // The same address, not just equal content: jobs are handed back in list order and are
            // the caller's own objects.
            EXPECT_EQ(&job, &jobs[applied]);
            EXPECT_EQ(job.Rect, rects[applied]) << "frame " << applied;
            EXPECT_TRUE(BitmapBytes(*job.Working) == expected[applied]) << "frame " << applied;
            ++applied;
          },
          threads);
      EXPECT_EQ(applied, expected.size());
      if (gif) {
        EXPECT_EQ(Defaults(), left);
      }
    }
  }
}

TEST_F(FrameRenderJobsTest, AFrameThatFailsStopsTheRunInOrder)
{
  // A GIF canvas, because colours are reduced only in GIF projects and the bad option would
  // otherwise go unnoticed.
  const TFrameCanvas canvas{90, 60, true};
  for (const int threads : {1, 8}) {
    SCOPED_TRACE(threads);
    std::vector<TFrameRenderJob> jobs = Jobs();
    // Reduction bits the library refuses.
    jobs[5].Options.ReductionBit = 2;
    jobs[5].Options.ColorDither = 1;
    size_t applied = 0;
    EXPECT_ANY_THROW(RenderFrameJobs(jobs, canvas, [&](TFrameRenderJob&) { ++applied; }, threads));
    // Jobs 0 to 4 are applied and nothing after them, even when eight threads could have finished
    // later frames.
    EXPECT_EQ(applied, 5u);
    // The library's defaults as the loop left them: set from the failing
    // frame's options before its reduction raised.
    GIFImageDefaultDitherMode = dmNearest;
    try {
      TBitmap working;
      RenderFrame(working, *jobs[5].Source->Picture(), 0, 10, 10, false, jobs[5].Options, canvas);
    } catch (const std::exception&) {
    }
    // Read before the reset below, which makes the threaded run set the dither mode itself.
    const TDefaults loop = Defaults();
    GIFImageDefaultDitherMode = dmNearest;
    // A fresh list, as the first run has already changed its jobs; only the failing options are
    // carried over.
    std::vector<TFrameRenderJob> again = Jobs();
    again[5].Options = jobs[5].Options;
    EXPECT_ANY_THROW(RenderFrameJobs(again, canvas, [](TFrameRenderJob&) {}, threads));
    EXPECT_EQ(Defaults(), loop);
  }
  // An error the caller raises while applying ends the run too.
  std::vector<TFrameRenderJob> jobs = Jobs();
  size_t applied = 0;
  EXPECT_THROW(RenderFrameJobs(jobs, canvas,
                               [&](TFrameRenderJob&) {
                                 // The third call throws. The count staying at 3 shows that no
                                 // further job is applied, and the caller's exception type must
                                 // come through unchanged.
                                 if (++applied == 3)
                                   throw std::runtime_error("stop");
                               }),
               std::runtime_error);
  EXPECT_EQ(applied, 3u);
}
