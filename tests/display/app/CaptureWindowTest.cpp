// The capture tool window on a virtual X server with a black root window
// (the server paints what a moved window uncovers at once): its grabs leave
// the window itself out, its hot keys act only while it is shown, and the
// cursor goes into the frames where the pointer is.
#include "app/AVIForm.h"
#include "generators/FormHandleCapture.h"
#include "platform/Bitmap.h"
#include "platform/CursorService.h"
#include "platform/ScreenGrab.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/ToolBars.h"
#include "tests/app/StartupWizard.h"
#include "tests/display/XTestClient.h"
#include "tests/display/app/WindowManager.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include <memory>

namespace {

const TColor kBackground = RGB(0, 0, 0);
const QRect kArea(250, 200, 200, 150);

class CaptureWindowTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    main = std::make_unique<TAVIForm>(nullptr);
    DropStartupWizard(*main);
    AVIForm = main.get();
    main->FCaptureLeft = kArea.x();
    main->FCaptureTop = kArea.y();
    main->FCaptureWidth = kArea.width();
    main->FCaptureHeight = kArea.height();
    main->FCaptureManual = true;
    main->FCaptureCursor = false;
    for (int slot = 0; slot < 3; ++slot)
      main->FHotKeyModifiers[slot] = MOD_ALT;
    main->FHotKeyKeys[0] = 'R';
    main->FHotKeyKeys[1] = 'P';
    main->FHotKeyKeys[2] = 'F';
  }
  void TearDown() override
  {
    tool.reset();
    FormHandleCapture = nullptr;
    AVIForm = nullptr;
    main.reset();
  }

  // The tool window shown inside the area (alone, as the capture command
  // leaves it: the main window a closed one showed is hidden again).
  TFormHandleCapture& ShowTool()
  {
    main->Hide();
    tool = std::make_unique<TFormHandleCapture>(nullptr);
    FormHandleCapture = tool.get();
    tool->Show();
    tool->SetBounds(300, 250, tool->Width(), tool->Height());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(tool->FrameWindow()));
    QTest::qWait(200);
    return *tool;
  }
  void Click()
  {
    tool->ButRunMouseDown(tool->ButRun, mbLeft, {}, 0, 0);
    tool->ButRunMouseUp(tool->ButRun, mbLeft, {}, 0, 0);
  }
  // Pixels of the frame that are not the background colour.
  static int Foreign(const TBitmap& frame, QRect* bounds = nullptr)
  {
    int count = 0;
    QRect box;
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x)
        if (frame.PixelColor(x, y) != kBackground) {
          ++count;
          box |= QRect(x, y, 1, 1);
        }
    if (bounds)
      *bounds = box;
    return count;
  }
  // Lets events in until the tool holds count frames or a while passed.
  void WaitForFrames(size_t count, int ms = 3000)
  {
    QElapsedTimer timer;
    timer.start();
    while (tool->FCapturedFrames.size() < count && timer.elapsed() < ms)
      QTest::qWait(10);
  }

  std::unique_ptr<TAVIForm> main;
  std::unique_ptr<TFormHandleCapture> tool;
};

} // namespace

TEST_F(CaptureWindowTest, TheWindowIsInNoFrame)
{
  OtherClient user;
  user.MovePointer(1000, 700);
  ShowTool();
  // Without the move the window would be in the picture.
  TBitmap before;
  ASSERT_TRUE(ScreenGrab().Grab(kArea, before));
  ASSERT_GT(Foreign(before), 0);

  Click();
  ASSERT_EQ(tool->FCapturedFrames.size(), 1u);
  EXPECT_EQ(Foreign(*tool->FCapturedFrames[0]), 0);
  EXPECT_EQ(tool->Left(), 300);
  EXPECT_EQ(tool->Top(), 250);

  // The timer's grabs move it away as well, on the program's own clock.
  main->FCaptureManual = false;
  main->FCapturePeriod = 100;
  main->FCaptureMaxFrames = 4;
  tool->Close();
  ShowTool();
  Click();
  WaitForFrames(4);
  ASSERT_EQ(tool->FCapturedFrames.size(), 4u);
  for (const auto& frame : tool->FCapturedFrames)
    EXPECT_EQ(Foreign(*frame), 0);
}

TEST_F(CaptureWindowTest, TheStartHotKeyActsOnlyWhileTheWindowIsShown)
{
  OtherClient user;
  user.MovePointer(1000, 700);
  ShowTool();
  tool->Hide();
  user.TypeAltR();
  QTest::qWait(300);
  EXPECT_TRUE(tool->FCapturedFrames.empty());

  tool->Show();
  QTest::qWait(100);
  user.TypeAltR();
  WaitForFrames(1);
  ASSERT_EQ(tool->FCapturedFrames.size(), 1u);
  EXPECT_EQ(Foreign(*tool->FCapturedFrames[0]), 0);
}

TEST_F(CaptureWindowTest, TheCursorIsDrawnAtThePointerLessItsHotSpotAndTheAreasOrigin)
{
  OtherClient user;
  const QPoint pointer(270, 220);
  user.MovePointer(pointer.x(), pointer.y());
  main->FCaptureCursor = true;
  ShowTool();
  const std::optional<TCursorShot> shot = ScreenCursor().Current();
  ASSERT_TRUE(shot.has_value());
  // The rectangle the cursor's pixels that are not black over black take.
  QRect visible;
  for (int y = 0; y < shot->Image.height(); ++y)
    for (int x = 0; x < shot->Image.width(); ++x) {
      const QRgb premultiplied = reinterpret_cast<const QRgb*>(shot->Image.constScanLine(y))[x];
      if ((premultiplied & 0xFFFFFF) != 0)
        visible |= QRect(x, y, 1, 1);
    }
  const QRect expected = visible.translated(pointer - shot->HotSpot - kArea.topLeft());

  Click();
  ASSERT_EQ(tool->FCapturedFrames.size(), 1u);
  QRect drawn;
  EXPECT_GT(Foreign(*tool->FCapturedFrames[0], &drawn), 0);
  EXPECT_EQ(drawn, expected);

  // Outside the area the cursor is in no frame.
  user.MovePointer(1000, 700);
  Click();
  ASSERT_EQ(tool->FCapturedFrames.size(), 2u);
  EXPECT_EQ(Foreign(*tool->FCapturedFrames[1]), 0);

  // Without the option there is none even where the pointer is.
  main->FCaptureCursor = false;
  tool->Close();
  ShowTool();
  user.MovePointer(pointer.x(), pointer.y());
  Click();
  ASSERT_EQ(tool->FCapturedFrames.size(), 1u);
  EXPECT_EQ(Foreign(*tool->FCapturedFrames[0]), 0);
}


TEST_F(CaptureWindowTest, UnderAWindowManagerTheWindowIsBackAtItsPlaceAfterEveryGrab)
{
  WindowManager manager;
  if (!manager.Running())
    GTEST_SKIP() << "needs openbox";
  OtherClient user;
  ShowTool();
  QTest::qWait(300);
  const xcb_window_t window = static_cast<xcb_window_t>(tool->FrameWindow()->winId());
  QPoint place;
  ASSERT_TRUE(user.ScreenPlace(window, place.rx(), place.ry()));
  const QPoint recorded(tool->Left(), tool->Top());

  // Twenty grabs by the start button, clicked as the user clicks it.
  const QPoint button = tool->ButRun->mapToGlobal(tool->ButRun->rect().center());
  for (int grab = 1; grab <= 20; ++grab) {
    user.MovePointer(button.x(), button.y());
    QTest::qWait(50);
    user.Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool->FCapturedFrames.size() == size_t(grab); }, 3000)) << grab;
    // The window manager has answered every move by now. Clicks close
    // together make double clicks, the others single ones.
    QTest::qWait(grab % 2 ? 200 : 700);
    QPoint now;
    ASSERT_TRUE(user.ScreenPlace(window, now.rx(), now.ry()));
    EXPECT_EQ(now, place) << "grab " << grab;
    EXPECT_EQ(QPoint(tool->Left(), tool->Top()), recorded) << "grab " << grab;
  }

  // And twenty by the timer.
  main->FCaptureManual = false;
  main->FCapturePeriod = 150;
  main->FCaptureMaxFrames = 20;
  tool->Close();
  ShowTool();
  QTest::qWait(300);
  const xcb_window_t automatic = static_cast<xcb_window_t>(tool->FrameWindow()->winId());
  ASSERT_TRUE(user.ScreenPlace(automatic, place.rx(), place.ry()));
  Click();
  WaitForFrames(20, 10000);
  ASSERT_EQ(tool->FCapturedFrames.size(), 20u);
  QTest::qWait(300);
  QPoint now;
  ASSERT_TRUE(user.ScreenPlace(automatic, now.rx(), now.ry()));
  EXPECT_EQ(now, place);
}
