// The preview on a real X server while "play as animated GIF" runs and
// after each way of stopping it, driven by keys and clicks as a user gives
// them: what the screen shows is read back from the server.
#include "app/AVIForm.h"
#include "platform/Bitmap.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ToolBars.h"
#include "tests/display/XTestClient.h"
#include "tests/display/app/DisplayProject.h"
#include "tests/display/app/ProgramOnDisplay.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Frame i: a colour of its own with a black bar at a place of its own, so
// that no two frames look alike and none looks like the silver canvas.
QImage FramePicture(int i)
{
  static const QRgb colours[] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),
                                 qRgb(255, 255, 0), qRgb(255, 0, 255), qRgb(0, 255, 255)};
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(colours[i % 6]);
  QPainter p(&image);
  p.fillRect(QRect((i * 37) % (kWidth - 40), 0, 40, kHeight), Qt::black);
  p.fillRect(QRect(0, (i * 23) % (kHeight - 30), kWidth, 30), Qt::white);
  return image;
}

class PreviewPlaybackTest : public ProgramOnDisplayTest<std::tuple<int, bool>> {
protected:
  void TearDown() override
  {
    if (main)
      main->ToolButStopClick(nullptr);
    ProgramOnDisplayTest::TearDown();
  }

  void OpenProject(int count, int delay)
  {
    OpenDisplayProject(*main, QStringLiteral("playback-%1").arg(delay), count, kWidth, kHeight, delay, FramePicture);
  }

  // What the server shows where the preview's paint box is, inside the
  // part of it the scroll box lets show.
  QImage Shown() const
  {
    QWidget* frame = main->FrameWindow();
    const QPoint at = main->PaintBox1->mapTo(frame, QPoint(0, 0));
    const QSize size(std::min(kWidth, main->PaintBox1->width()), std::min(kHeight, main->PaintBox1->height()));
    return frame->screen()->grabWindow(frame->winId(), at.x(), at.y(), size.width(), size.height()).toImage();
  }

  // Which frame's picture the preview shows (every sampled pixel that
  // frame's working bitmap, drawn at its place), or -1 for none; the
  // canvas background counts as frame -2.
  std::optional<int> ShownFrame() const
  {
    const QImage shown = Shown();
    if (shown.isNull())
      return std::nullopt;
    auto matches = [&](const std::function<QRgb(int, int)>& expected) {
      for (int y = 2; y < shown.height(); y += 9)
        for (int x = 2; x < shown.width(); x += 11)
          if ((shown.pixel(x, y) & 0xFFFFFF) != (expected(x, y) & 0xFFFFFF))
            return false;
      return true;
    };
    for (int i = 0; i < main->FrameCount(); ++i) {
      const TBitmap& bitmap = *main->FFrameBitmaps[i];
      if (matches([&](int x, int y) {
            const TColor c = bitmap.PixelColor(x, y);
            return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
          }))
        return i;
    }
    const TColor back = main->FPreviewColor;
    if (matches([&](int, int) { return qRgb(GetRValue(back), GetGValue(back), GetBValue(back)); }))
      return -2;
    return -1;
  }

  // Samples the preview every step ms while the playback runs: the frames
  // it showed, -1 for a picture that is no frame's.
  std::vector<int> WatchPlayback(int step, int samples)
  {
    std::vector<int> seen;
    for (int k = 0; k < samples && main->FPlaying; ++k) {
      QTest::qWait(step);
      if (!main->FPlaying)
        break;
      seen.push_back(ShownFrame().value_or(-1));
    }
    return seen;
  }

  void Play() { user.Chord(XK_Control_L, XK_m); }
  void ClickOn(QWidget* widget) { ProgramOnDisplayTest::ClickOn(widget, 50); }
  // Lets the program take the input and draw.
  static void Settle() { QTest::qWait(400); }

};

TEST_P(PreviewPlaybackTest, ThePreviewShowsTheFramesWhilePlayingAndTheCurrentFrameAfterEachWayOfStopping)
{
  const auto [delay, panels] = GetParam();
  // Long enough a playback to look at it a few times.
  const int count = delay < 100 ? 40 : 6;
  OpenProject(count, delay);
  if (!panels) {
    main->ActionReportExecute(nullptr);
    main->ListView1->Items()->Item(0)->SetSelected(true);
  }
  // The window takes the keys once the user has clicked into it.
  ClickOn(main->StatusBar1);
  Settle();
  ASSERT_EQ(ShownFrame(), 0) << "the first frame is current once the project opens";

  const int step = delay < 100 ? 90 : 250;
  struct Stop {
    const char* Name;
    std::function<void()> Do;
    bool Pauses;
  };
  const Stop stops[] = {
      {"Ctrl+H", [&] { user.Chord(XK_Control_L, XK_h); }, false},
      {"the stop button", [&] { ClickOn(main->ToolButStop); }, false},
      {"Ctrl+W, then Ctrl+H", [&] { user.Chord(XK_Control_L, XK_w); }, true},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.Name);
    Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->FPlaying; }, 2000));
    const std::vector<int> seen = WatchPlayback(step, 3);
    ASSERT_EQ(seen.size(), 3u) << "the playback ran on";
    for (size_t k = 0; k < seen.size(); ++k)
      EXPECT_GE(seen[k], 0) << "moment " << k << ": the preview shows no frame";
    stop.Do();
    Settle();
    if (stop.Pauses) {
      ASSERT_TRUE(main->FPaused);
      EXPECT_EQ(ShownFrame(), main->FPlayIndex) << "paused: the paused frame";
      user.Chord(XK_Control_L, XK_h);
      Settle();
    }
    ASSERT_FALSE(main->FPlaying || main->FPaused);
    EXPECT_EQ(ShownFrame(), 0) << "stopped: the first frame, now current";
  }

  // Played to its end, the preview keeps the last frame.
  Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return main->FPlaying; }, 2000));
  const std::vector<int> seen = WatchPlayback(step, 1000);
  ASSERT_GE(seen.size(), 2u);
  for (size_t k = 0; k < seen.size(); ++k)
    EXPECT_GE(seen[k], 0) << "moment " << k << ": the preview shows no frame";
  Settle();
  ASSERT_FALSE(main->FPlaying);
  EXPECT_EQ(ShownFrame(), count - 1) << "ended: the last frame";
}

INSTANTIATE_TEST_SUITE_P(FrameTimesAndViews, PreviewPlaybackTest,
                         ::testing::Combine(::testing::Values(20, 400), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                           return std::to_string(std::get<0>(info.param)) + "ms" +
                                  (std::get<1>(info.param) ? "Panels" : "List");
                         });

} // namespace
