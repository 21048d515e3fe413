// Drawing a whole image, the image's painters, and their ends: stopping,
// pausing, failing, and the image going while it plays.
#include "gif/GIFSettings.h"
#include "tests/gif/GIFPainterSupport.h"
#include "tests/gif/GIFTestSupport.h"

#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

namespace {

// Asynchronous and endless: a painter given these options plays on until something ends it, so a
// test stops it, destroys the image or leaves both to TearDown. goValidateCanvas is not among
// them; the test that needs it adds it.
constexpr TGIFDrawOptions kAsyncEndless = GIFOption(goAsync) | GIFOption(goTransparent) | GIFOption(goAnimate) |
                                          GIFOption(goLoop) | GIFOption(goLoopContinously);

// The usual course of a test is to make an image, attach a PaintLog, start painters on the shared
// surface and call PumpUntil with a condition on the log. The pumping matters: an asynchronous
// painter's frames are shown through the calling thread.
class GIFImagePaint : public ::testing::Test {
protected:
  // Painters draw on surface, so they have to end before the members are destroyed. The image is
  // already null here when a test's handler or loop has destroyed it.
  void TearDown() override
  {
    if (image)
      image->PaintStop();
    image.reset();
    EXPECT_TRUE(PaintersGone());
  }

  // Declared first and so destroyed last, after the image whose painters take the time from it.
  VirtualClock clock;
  std::unique_ptr<TBitmap> surface = SolidBitmap24(8, 8);
  std::unique_ptr<TGIFImage> image;
  std::unique_ptr<PaintLog> log;
};

TEST_F(GIFImagePaint, AnimatedDrawPlaysOnTheCachedBitmapAndShowsIt)
{
  image = Animation({3, 3, 3}, 0);
  log = std::make_unique<PaintLog>(*image, &clock);
  image->Draw(*surface->Canvas(), Rect(0, 0, 4, 4));
  // Draw returns once the first frame is there.
  EXPECT_EQ(surface->PixelColor(0, 0), AnimationColor(0));
  // The right and bottom edges of a Rect lie outside it, so (3, 3) is the last pixel inside: the
  // frame fills the whole rectangle.
  EXPECT_EQ(surface->PixelColor(3, 3), AnimationColor(0));
  EXPECT_EQ(image->PainterCount(), 1);
  // Five frames of a three-frame image mean that the painter has gone past the last frame and
  // begun another round.
  ASSERT_TRUE(PumpUntil([&] { return log->painted.size() >= 5; }));

  // Drawn again, it shows the frame the painter has reached; the painter goes on.
  const int starts = log->starts;
  image->Draw(*surface->Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(image->PainterCount(), 1);
  EXPECT_EQ(log->starts, starts);

  image->StopDraw();
  EXPECT_EQ(image->PainterCount(), 0);
}

TEST_F(GIFImagePaint, DirectDrawKeepsThePainterOfTheSameRectangleOnly)
{
  image = Animation({3, 3}, 0);
  // Has to come before Draw, because SetDrawOptions stops the painters that are running.
  image->SetDrawOptions(image->DrawOptions() | GIFOption(goDirectDraw));
  log = std::make_unique<PaintLog>(*image, &clock);
  image->Draw(*surface->Canvas(), Rect(0, 0, 4, 4));
  ASSERT_TRUE(PumpUntil([&] { return log->painted.size() >= 3; }));
  image->Draw(*surface->Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(log->starts, 1);
  EXPECT_EQ(image->PainterCount(), 1);

  // Another rectangle replaces the painter instead of adding one: starts goes from 1 to 2 while
  // the count stays 1.
  image->Draw(*surface->Canvas(), Rect(4, 4, 8, 8));
  EXPECT_EQ(image->PainterCount(), 1);
  // Pixel (5, 5) lies in the second rectangle only, so its leaving black shows that the new
  // painter has drawn there.
  ASSERT_TRUE(PumpUntil([&] { return log->starts == 2 && surface->PixelColor(5, 5) != clBlack; }));
  image->StopDraw();
  EXPECT_EQ(image->PainterCount(), 0);
}

TEST_F(GIFImagePaint, AStillImageIsDrawnWithoutAPainter)
{
  image = Animation({3});
  log = std::make_unique<PaintLog>(*image, &clock);
  image->Draw(*surface->Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(surface->PixelColor(2, 2), AnimationColor(0));
  EXPECT_EQ(log->starts, 0);
  EXPECT_EQ(TGIFPainter::Instances(), 0);

  // Painted on its own, a lone frame is painted once, on the caller's thread.
  EXPECT_EQ(image->Paint(surface->Canvas(), Rect(4, 4, 8, 8), kAsyncEndless), nullptr);
  EXPECT_EQ(log->painted, (std::vector<int>{0}));
  EXPECT_EQ(surface->PixelColor(6, 6), AnimationColor(0));
}

TEST_F(GIFImagePaint, WithoutGoAsyncDrawPlaysTheWholeAnimationInsideTheCall)
{
  // The second argument is the loop count: 2 plays the two frames twice, giving 0, 1, 0, 1 below.
  // The tests that pass 0 get an animation without an end.
  image = Animation({3, 3}, 2);
  image->SetDrawOptions(image->DrawOptions() & ~GIFOption(goAsync));
  log = std::make_unique<PaintLog>(*image, &clock);
  image->Draw(*surface->Canvas(), Rect(0, 0, 4, 4));
  // Compared without pumping first, so every frame must have been painted before Draw returned.
  EXPECT_EQ(log->painted, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(log->ends, 1);
  EXPECT_EQ(image->PainterCount(), 0);
  EXPECT_EQ(TGIFPainter::Instances(), 0);
  EXPECT_EQ(surface->PixelColor(1, 1), AnimationColor(1));
}

// A synchronous painter serves the other painters' Synchronize calls while
// it waits, but never the rest of the event loop: it may run inside a paint.
TEST_F(GIFImagePaint, ASynchronousPainterDrainsOnlyTheSynchroniseQueue)
{
  image = Animation({3, 3}, 0);
  log = std::make_unique<PaintLog>(*image, &clock);
  ASSERT_NE(image->Paint(surface->Canvas(), Rect(0, 0, 2, 2), kAsyncEndless), nullptr);
  // The background painter must be running before the synchronous one starts, or there would be
  // nothing for the latter to serve.
  ASSERT_TRUE(PumpUntil([&] { return !log->painted.empty(); }));

  SetGIFPainterClock(nullptr); // the second image waits in real time
  auto still = Animation({10, 10, 10});
  bool posted = false;
  // A queued call runs only when posted events are delivered, so posted tells whether the event
  // loop ran. The lambda refers to a local, so it has to be delivered before the test returns.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { posted = true; }, Qt::QueuedConnection);
  size_t servedMeanwhile = 0;
  bool postedMeanwhile = false;
  const size_t before = log->painted.size();
  // Runs after each frame of the second image. The count is overwritten each time, so the last
  // frame's value, covering both waits before it, is the one checked; postedMeanwhile stays true
  // once set.
  still->OnAfterPaint = [&](TObject*) {
    servedMeanwhile = log->painted.size() - before;
    postedMeanwhile = postedMeanwhile || posted;
  };
  // Without goAsync all three frames play inside Paint, which then has no painter to return.
  EXPECT_EQ(still->Paint(surface->Canvas(), Rect(4, 4, 6, 6), GIFOption(goAnimate)), nullptr);
  SetGIFPainterClock(&clock);
  EXPECT_GT(servedMeanwhile, 0u);
  EXPECT_FALSE(postedMeanwhile);
  // Delivering the event now proves that it was still waiting; without this the check above would
  // also pass for a call that was never queued.
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(posted);
}

TEST_F(GIFImagePaint, PauseHoldsThePaintersUntilResumed)
{
  image = Animation({3, 3}, 0);
  log = std::make_unique<PaintLog>(*image, &clock);
  ASSERT_NE(image->Paint(surface->Canvas(), Rect(0, 0, 2, 2), kAsyncEndless), nullptr);
  ASSERT_NE(image->Paint(surface->Canvas(), Rect(2, 2, 4, 4), kAsyncEndless), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return log->painted.size() >= 4; }));

  image->PaintPause();
  const size_t paused = log->painted.size();
  // A frame already under way may still come, one per painter; then nothing.
  PumpFor(300);
  const size_t settled = log->painted.size();
  // With 4 frames logged at the pause, at most 6 may be there once the two painters have settled,
  // and the second pumping must add none.
  EXPECT_LE(settled, paused + 2);
  PumpFor(200);
  EXPECT_EQ(log->painted.size(), settled);
  // Paused painters are held, not ended, so both still count.
  EXPECT_EQ(image->PainterCount(), 2);

  image->PaintResume();
  ASSERT_TRUE(PumpUntil([&] { return log->painted.size() >= settled + 4; }));
  image->PaintStop();
  EXPECT_EQ(image->PainterCount(), 0);
}

TEST_F(GIFImagePaint, ARestartedAsynchronousPainterBeginsAgain)
{
  image = Animation({3, 3, 3});
  log = std::make_unique<PaintLog>(*image, &clock);
  // Set before Paint so that the very first frame is held. The speed is never raised again, so a
  // second start can come only from the restart.
  image->SetAnimationSpeed(0);
  ASSERT_NE(image->Paint(surface->Canvas(), Rect(0, 0, 2, 2), kAsyncEndless), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return log->painted.size() == 1; }));
  // Held by speed 0 on frame 0; a restart cuts the wait short and starts over.
  image->PaintRestart();
  ASSERT_TRUE(PumpUntil([&] { return log->starts == 2; }));
  EXPECT_EQ(image->PainterCount(), 1);
}

TEST_F(GIFImagePaint, StopDrawReturnsWithNoPainterLeft)
{
  image = Animation({3, 3}, 0);
  log = std::make_unique<PaintLog>(*image, &clock);
  image->Draw(*surface->Canvas(), Rect(0, 0, 4, 4));
  ASSERT_EQ(image->PainterCount(), 1);
  image->StopDraw();
  EXPECT_EQ(image->PainterCount(), 0);
  // Nothing is drawn once it has returned.
  const size_t painted = log->painted.size();
  // Pumping gives a paint call left in the queue its chance to run, which would show as a longer
  // log.
  PumpFor(50);
  EXPECT_EQ(log->painted.size(), painted);
}

TEST_F(GIFImagePaint, ChangingTheImageStopsItsPainters)
{
  // One way of changing an image, with the name that SCOPED_TRACE prints when it fails.
  struct Case {
    const char* name;
    std::function<void(TGIFImage&)> change;
  };
  const Case cases[] = {
      {"Clear", [](TGIFImage& i) { i.Clear(); }},
      {"OptimizeColorMap", [](TGIFImage& i) { i.OptimizeColorMap(); }},
      {"Optimize", [](TGIFImage& i) { i.Optimize(GIFOptimizeOption(ooCrop) | GIFOptimizeOption(ooMerge) |
                                                      GIFOptimizeOption(ooCleanup) | GIFOptimizeOption(ooColorMap),
                                                  rmNone, dmNearest, 8); }},
      {"Add", [](TGIFImage& i) { AddColorFrame(i, 0, 0, 2, 2, {clWhite}, {0, 0, 0, 0}); }},
      {"SetDrawOptions", [](TGIFImage& i) { i.SetDrawOptions(i.DrawOptions() | GIFOption(goTile)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image = Animation({3, 3, 3}, 0);
    log = std::make_unique<PaintLog>(*image, &clock);
    image->Draw(*surface->Canvas(), Rect(0, 0, 4, 4));
    // A second painter beside the one Draw started, so that each change has to stop both kinds.
    ASSERT_NE(image->Paint(surface->Canvas(), Rect(4, 4, 8, 8), kAsyncEndless), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return log->painted.size() >= 6; }));
    c.change(*image);
    // Checked without pumping: the change itself must have ended the painters by the time it
    // returns.
    EXPECT_EQ(image->PainterCount(), 0);
    image.reset();
    EXPECT_TRUE(PaintersGone());
  }
}

TEST_F(GIFImagePaint, NoPainterStartsWhileTheImageIsOptimised)
{
  image = Animation({3, 3, 3}, 0);
  bool asked = false;
  TGIFPainter* started = nullptr;
  image->OnProgress = [&](TObject*, TProgressStage stage, uint8_t, bool, const TRect&, const QString&) {
    // Paint is tried once, at the first progress report of the running stage, while Optimize is
    // still at work.
    if (stage != psRunning || asked)
      return;
    asked = true;
    started = image->Paint(surface->Canvas(), Rect(0, 0, 2, 2), kAsyncEndless);
  };
  image->Optimize(GIFOptimizeOption(ooColorMap) | GIFOptimizeOption(ooCleanup), rmNone, dmNearest, 8);
  // Guards the next check: started would also be null if the handler had never been called.
  EXPECT_TRUE(asked);
  EXPECT_EQ(started, nullptr);
  EXPECT_EQ(image->PainterCount(), 0);
}

TEST_F(GIFImagePaint, DestroyingAnImageWhileItAnimatesIsClean)
{
  for (int painters = 1; painters <= 3; ++painters) {
    image = Animation({3, 3, 3}, 0);
    log = std::make_unique<PaintLog>(*image, &clock);
    image->Draw(*surface->Canvas(), Rect(0, 0, 4, 4));
    // Counts from 1 because Draw has already started one painter: for painters = 3 this adds two.
    for (int i = 1; i < painters; ++i)
      ASSERT_NE(image->Paint(surface->Canvas(), Rect(4, 4, 8, 8), kAsyncEndless), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return log->painted.size() >= 10; }));
    image.reset();
    // Freed by the image itself, without an event loop.
    EXPECT_EQ(TGIFPainter::Instances(), 0);
  }
}

TEST_F(GIFImagePaint, AHandlerMayDestroyTheImageItsPainterPlays)
{
  image = Animation({3, 3, 3}, 0);
  int calls = 0;
  // The handler belongs to the image it destroys. It therefore counts the call before the reset
  // and afterwards uses only the local painter, which outlives the image and reports a null
  // Image().
  image->OnAfterPaint = [&](TObject* sender) {
    ++calls;
    auto* painter = static_cast<TGIFPainter*>(sender);
    EXPECT_EQ(painter->Image(), image.get());
    image.reset();
    EXPECT_EQ(painter->Image(), nullptr);
  };
  ASSERT_NE(image->Paint(surface->Canvas(), Rect(0, 0, 2, 2), kAsyncEndless), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !image; }));
  EXPECT_TRUE(PaintersGone());
  EXPECT_EQ(calls, 1);
}

TEST_F(GIFImagePaint, AnExceptionThatEndsAPainterGoesToTheWarningHandler)
{
  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "async" : "sync");
    image = Animation({3, 3}, 0);
    std::vector<QString> messages;
    std::vector<TGIFSeverity> severities;
    bool fromPainter = false;
    image->OnWarning = [&](TObject* sender, TGIFSeverity severity, const QString& message) {
      messages.push_back(message);
      severities.push_back(severity);
      fromPainter = dynamic_cast<TGIFPainter*>(sender) != nullptr;
    };
    int paints = 0;
    // The first frame passes and the second throws. A final count of 2 shows that no frame was
    // tried after the failure.
    image->OnPaint = [&](TObject*) {
      if (++paints == 2)
        throw EInvalidGraphic(QStringLiteral("Frame lost"));
    };
    TGIFDrawOptions options = GIFOption(goAnimate) | GIFOption(goLoop);
    if (async)
      options |= GIFOption(goAsync);
    TGIFPainter* painter = image->Paint(surface->Canvas(), Rect(0, 0, 2, 2), options);
    // The pointer is only compared with null, since an asynchronous painter ends by itself and may
    // be gone soon after. In the synchronous case the error must also stay inside Paint.
    EXPECT_EQ(painter != nullptr, async);
    ASSERT_TRUE(PumpUntil([&] { return image->PainterCount() == 0; }));
    EXPECT_EQ(messages, (std::vector<QString>{QStringLiteral("Frame lost")}));
    EXPECT_EQ(severities, (std::vector<TGIFSeverity>{gsError}));
    EXPECT_TRUE(fromPainter);
    EXPECT_EQ(paints, 2);
    // The handlers refer to locals of this loop pass, so the image goes before they do.
    image.reset();
    EXPECT_TRUE(PaintersGone());
  }
}

TEST_F(GIFImagePaint, AnAbortEndsAPainterSilently)
{
  image = Animation({3, 3}, 0);
  int warnings = 0;
  image->OnWarning = [&](TObject*, TGIFSeverity, const QString&) { ++warnings; };
  // Abort ends the painter by an exception too, but one that is not reported to OnWarning.
  image->OnPaint = [](TObject*) { Abort(); };
  ASSERT_NE(image->Paint(surface->Canvas(), Rect(0, 0, 2, 2), kAsyncEndless), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return image->PainterCount() == 0; }));
  EXPECT_EQ(warnings, 0);
}

TEST_F(GIFImagePaint, WithValidateCanvasAPainterEndsWhenItsCanvasGoes)
{
  image = Animation({3, 3}, 0);
  log = std::make_unique<PaintLog>(*image, &clock);
  QImage widget(8, 8, QImage::Format_RGB32);
  widget.fill(Qt::black);
  // Declared after widget and before canvas, so that destruction runs canvas, painter, device.
  QPainter qpainter(&widget);
  TCanvas canvas(&qpainter);
  ASSERT_NE(image->Paint(&canvas, Rect(0, 0, 4, 4), kAsyncEndless | GIFOption(goValidateCanvas)), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return log->painted.size() >= 3; }));
  // The paint event is over: its device is gone.
  canvas.SetPainter(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return image->PainterCount() == 0; }));
  // The painter ended without its end event, unlike one that plays to its last frame.
  EXPECT_EQ(log->ends, 0);
}

TEST_F(GIFImagePaint, SpeedChangesReachThePainterDrawStarted)
{
  image = Animation({10, 10}, 0);
  log = std::make_unique<PaintLog>(*image, &clock);
  image->SetAnimationSpeed(5000);
  // Speeds above 1000 are cut to 1000.
  EXPECT_EQ(image->AnimationSpeed(), 1000);
  image->SetAnimationSpeed(100);
  image->Draw(*surface->Canvas(), Rect(0, 0, 4, 4));
  ASSERT_TRUE(PumpUntil([&] { return log->times.size() >= 3; }));
  image->SetAnimationSpeed(200);
  // Skips the next frame, whose wait may have begun at the old speed. With 3 times logged, from is
  // 4, six are awaited, and times[5] - times[4] is measured: 60 on the virtual clock for a delay
  // of 10 at speed 200.
  const size_t from = log->times.size() + 1;
  ASSERT_TRUE(PumpUntil([&] { return log->times.size() >= from + 2; }));
  EXPECT_EQ(log->times[from + 1] - log->times[from], 60u);
}

} // namespace
