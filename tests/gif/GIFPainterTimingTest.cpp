// How long the painter shows each frame, and how often it plays the frames.
#include "gif/GIFSettings.h"
#include "tests/gif/GIFPainterSupport.h"
#include "tests/gif/GIFTestSupport.h"

#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>

namespace {

constexpr TGIFDrawOptions kSync = GIFOption(goTransparent) | GIFOption(goAnimate) | GIFOption(goLoop);
constexpr TGIFDrawOptions kAsync = kSync | GIFOption(goAsync);

class GIFPainterTiming : public ::testing::Test {
protected:
  // Stops a painter that a failed test left running, then waits for its object to go while the
  // clock it uses still exists.
  void TearDown() override
  {
    if (image)
      image->PaintStop();
    EXPECT_TRUE(PaintersGone());
  }
  // Plays the image on a surface; asynchronous painters until they end.
  void Play(TGIFDrawOptions options)
  {
    // A synchronous Paint has played everything when it returns and hands back no painter. An
    // asynchronous one needs the pump, since its frames are only delivered while this thread
    // handles events.
    if (!HasGIFOption(options, goAsync)) {
      EXPECT_EQ(image->Paint(surface->Canvas(), Rect(0, 0, 2, 2), options), nullptr);
      return;
    }
    ASSERT_NE(image->Paint(surface->Canvas(), Rect(0, 0, 2, 2), options), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return image->PainterCount() == 0; }));
  }
  // Plays the asynchronous painter until the passes reached `passes`, then stops it.
  void PlayEndlessly(TGIFDrawOptions options, int passes)
  {
    ASSERT_NE(image->Paint(surface->Canvas(), Rect(0, 0, 2, 2), options | GIFOption(goAsync)), nullptr);
    // OnLoop comes between passes, so the pass under way is loops + 1: waiting for 6 passes ends
    // once 5 loops are counted.
    ASSERT_TRUE(PumpUntil([&] { return log->loops + 1 >= passes; }));
    EXPECT_EQ(image->PainterCount(), 1);
    image->PaintStop();
    EXPECT_EQ(image->PainterCount(), 0);
  }

  // Declared first and so destroyed last, after the image whose painters read it.
  VirtualClock clock;
  std::unique_ptr<TBitmap> surface = SolidBitmap24(4, 4);
  std::unique_ptr<TGIFImage> image;
  std::unique_ptr<PaintLog> log;
};

TEST_F(GIFPainterTiming, FrameDelaysFollowTheDelayRules)
{
  struct Case {
    int delay; // -1: no graphic control extension
    int speed;
    bool async;
    uint32_t expected; // ms the first frame stays
  };
  // A unit of delay is worth 12 ms at speed 100, and the speed divides it: delay 10 gives 120 ms,
  // 60 at speed 200 and 240 at speed 50. Delay 1 is expected to last as long as 3 units, 36 ms,
  // and both delay 0 and a missing extension count as 10 units. The synchronous limit shows at
  // 2000, where 12000 ms stand for 1000 units.
  const Case cases[] = {
      {10, 100, false, 120}, {10, 100, true, 120}, {10, 200, false, 60}, {10, 200, true, 60},
      {10, 50, true, 240},   {1, 100, false, 36},  {1, 100, true, 36},   {-1, 100, false, 120},
      {0, 100, true, 120},   {0, 100, false, 120}, {2000, 100, false, 12000},
      // Only a painter that holds its caller keeps a frame to the longest delay.
      {2000, 100, true, 24000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay << " speed " << c.speed << " async " << c.async);
    // The second frame is there only to end the first: the time between the two OnPaint calls is
    // how long frame 0 stayed.
    image = Animation({c.delay, 10});
    image->SetAnimationSpeed(c.speed);
    log = std::make_unique<PaintLog>(*image, &clock);
    Play(c.async ? kAsync : kSync);
    ASSERT_EQ(log->painted, (std::vector<int>{0, 1}));
    EXPECT_EQ(log->times[1] - log->times[0], c.expected);
  }
}

TEST_F(GIFPainterTiming, ASynchronousPainterWaitsBeforeTheFirstFrameAsynchronousOneDoesNot)
{
  image = Animation({10, 10});
  log = std::make_unique<PaintLog>(*image, &clock);
  const uint32_t start = clock.Now();
  Play(kSync);
  // One delay unit at normal speed passes before frame 0. The virtual clock moves only in waits,
  // so the difference can be compared exactly.
  EXPECT_EQ(log->times.at(0) - start, 12u);

  log = std::make_unique<PaintLog>(*image, &clock);
  const uint32_t asyncStart = clock.Now();
  Play(kAsync);
  EXPECT_EQ(log->times.at(0) - asyncStart, 0u);
}

TEST_F(GIFPainterTiming, TheDelayExponentScalesEveryDelay)
{
  const int saved = GIFDelayExp;
  GIFDelayExp = 10;
  image = Animation({7, 10});
  log = std::make_unique<PaintLog>(*image, &clock);
  Play(kSync);
  // The exponent is global, so it is put back before the expectation. A failed assertion inside
  // Play leaves only Play, and this line still runs.
  GIFDelayExp = saved;
  EXPECT_EQ(log->times.at(1) - log->times.at(0), 70u);
}

TEST_F(GIFPainterTiming, LoopCountGivesThatManyPassesInAll)
{
  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "async" : "sync");
    image = Animation({3, 3}, 3);
    log = std::make_unique<PaintLog>(*image, &clock);
    Play(async ? kAsync : kSync);
    EXPECT_EQ(log->painted, (std::vector<int>{0, 1, 0, 1, 0, 1}));
    // Three passes have two changes between them, hence two OnLoop calls but a single start and a
    // single end.
    EXPECT_EQ(log->loops, 2);
    EXPECT_EQ(log->starts, 1);
    EXPECT_EQ(log->ends, 1);
  }
}

TEST_F(GIFPainterTiming, WithoutALoopExtensionOnePass)
{
  for (bool async : {false, true}) {
    image = Animation({3, 3});
    log = std::make_unique<PaintLog>(*image, &clock);
    Play(async ? kAsync : kSync);
    EXPECT_EQ(log->painted, (std::vector<int>{0, 1}));
  }
}

TEST_F(GIFPainterTiming, WithoutGoLoopOnePassWhateverTheCount)
{
  image = Animation({3, 3}, 3);
  log = std::make_unique<PaintLog>(*image, &clock);
  Play(kAsync & ~GIFOption(goLoop));
  EXPECT_EQ(log->painted, (std::vector<int>{0, 1}));
}

TEST_F(GIFPainterTiming, WithoutGoAnimateAPassPaintsOneFrame)
{
  image = Animation({3, 3}, 3);
  log = std::make_unique<PaintLog>(*image, &clock);
  // goLoop and the count of 3 are still set, yet one OnPaint is expected in all, not one for each
  // pass.
  Play(kSync & ~GIFOption(goAnimate));
  EXPECT_EQ(log->painted, (std::vector<int>{0}));
}

TEST_F(GIFPainterTiming, LoopCountZeroIsEndlessOnlyForAnAsynchronousPainter)
{
  image = Animation({3, 3}, 0);
  log = std::make_unique<PaintLog>(*image, &clock);
  Play(kSync);
  EXPECT_EQ(log->painted, (std::vector<int>{0, 1}));

  log = std::make_unique<PaintLog>(*image, &clock);
  PlayEndlessly(kAsync, 6);
  // The painter may go on before the pump sees the fifth loop, so only a lower bound holds.
  EXPECT_GE(log->loops, 5);
  // Stopped, it ends without its end handler.
  EXPECT_EQ(log->ends, 0);
}

TEST_F(GIFPainterTiming, LoopContinuouslyRepeatsWithoutALoopExtension)
{
  image = Animation({3, 3});
  log = std::make_unique<PaintLog>(*image, &clock);
  PlayEndlessly(kAsync | GIFOption(goLoopContinously), 4);
  EXPECT_GE(log->loops, 3);

  // A synchronous painter repeats inside the call until a handler stops it.
  log = std::make_unique<PaintLog>(*image, &clock);
  // This takes the place of the log's own OnLoop handler, so it must be set after the log is made
  // and must count the loops itself. The third call comes after the third pass and stops the
  // painter before a fourth, which leaves six frames.
  image->OnLoop = [this](TObject*) {
    if (++log->loops == 3)
      image->PaintStop();
  };
  Play(kSync | GIFOption(goLoopContinously));
  EXPECT_EQ(log->painted, (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

TEST_F(GIFPainterTiming, LaterPassesStartAtTheFrameWithTheLoopExtension)
{
  image = Animation({3, 3, 3}, 2, 1);
  log = std::make_unique<PaintLog>(*image, &clock);
  Play(kSync);
  // The first pass shows all three frames. The second begins at frame 1, which carries the loop
  // extension, so frame 0 appears once.
  EXPECT_EQ(log->painted, (std::vector<int>{0, 1, 2, 1, 2}));
}

TEST_F(GIFPainterTiming, AHandlerMayChooseTheNextFrame)
{
  image = Animation({3, 3, 3});
  log = std::make_unique<PaintLog>(*image, &clock);
  // After frame 0 the choice of 2 must survive the refused 7, which skips frame 1. After frame 2
  // only the refused 7 is given, so the run ends normally.
  log->afterPaint = [](TGIFPainter& painter) {
    if (painter.ActiveImage() == 0)
      painter.SetActiveImage(2);
    painter.SetActiveImage(7); // no such frame: ignored
  };
  Play(kSync);
  EXPECT_EQ(log->painted, (std::vector<int>{0, 2}));
}

TEST_F(GIFPainterTiming, SpeedZeroHoldsAnAsynchronousPainterUntilTheSpeedChanges)
{
  image = Animation({10, 10, 10});
  log = std::make_unique<PaintLog>(*image, &clock);
  image->SetAnimationSpeed(0);
  TGIFPainter* painter = image->Paint(surface->Canvas(), Rect(0, 0, 2, 2), kAsync);
  ASSERT_NE(painter, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return log->painted.size() == 1; }));
  // These are real milliseconds, during which the virtual clock could run through many frame
  // delays. A count that is still 1 shows that the painter is held and not merely slow.
  PumpFor(100);
  EXPECT_EQ(log->painted.size(), 1u);
  // The pointer is still good here because the painter is held at frame 0 and has not ended. The
  // speed is changed on the painter itself, not on the image.
  painter->SetAnimationSpeed(100);
  ASSERT_TRUE(PumpUntil([&] { return image->PainterCount() == 0; }));
  EXPECT_EQ(log->painted, (std::vector<int>{0, 1, 2}));
}

TEST_F(GIFPainterTiming, ARestartBeginsANewRunFromTheFirstFrame)
{
  image = Animation({3, 3, 3});
  log = std::make_unique<PaintLog>(*image, &clock);
  log->afterPaint = [this](TGIFPainter&) {
    // The log is not cleared by the restart, so its size equals 2 only once and the second run can
    // finish. The list then holds 0, 1 from the first run and 0, 1, 2 from the second.
    if (log->painted.size() == 2)
      image->PaintRestart();
  };
  Play(kSync);
  EXPECT_EQ(log->painted, (std::vector<int>{0, 1, 0, 1, 2}));
  EXPECT_EQ(log->starts, 2);
}

// The system clock: a frame of delay 10 takes about 120 ms (only a floor and
// a generous ceiling are checked).
TEST(GIFPainterRealTime, AFrameOfDelayTenTakesAboutAHundredAndTwentyMilliseconds)
{
  // No virtual clock exists in this test, so the painter really waits. Without a loop extension
  // there is one pass, hence exactly two times.
  auto image = Animation({10, 10});
  auto surface = SolidBitmap24(4, 4);
  std::vector<std::chrono::steady_clock::time_point> times;
  image->OnPaint = [&](TObject*) { times.push_back(std::chrono::steady_clock::now()); };
  EXPECT_EQ(image->Paint(surface->Canvas(), Rect(0, 0, 2, 2), kSync), nullptr);
  ASSERT_EQ(times.size(), 2u);
  const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(times[1] - times[0]).count();
  EXPECT_GE(shown, 110);
  EXPECT_LT(shown, 2000);
}

} // namespace
