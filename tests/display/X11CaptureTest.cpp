// Hot keys, screen grabs and the cursor on a virtual X server, with keys
// and the pointer played by a client of the test's own through XTest.
#include "platform/CursorService.h"
#include "platform/ScreenGrab.h"
#include "platform/ui/Form.h"
#include "platform/ui/HotKeys.h"
#include "tests/display/XTestClient.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <vector>

namespace {

// A window that notes the hot keys it is sent.
class HotKeyWindow : public TForm {
public:
  void Dispatch(TMessage& message) override
  {
    if (message.Msg == WM_HOTKEY)
      Ids.push_back(static_cast<int>(message.WParam));
    TForm::Dispatch(message);
  }
  // Lets events come in until count hot keys arrived or a while passed.
  void WaitFor(size_t count, int ms = 2000)
  {
    QElapsedTimer timer;
    timer.start();
    // Running out of time is no failure here: the loop just ends, and the caller judges by what
    // Ids holds.
    while (Ids.size() < count && timer.elapsed() < ms)
      QTest::qWait(10);
    QTest::qWait(50); // and a little longer, so a second message would show
  }
  std::vector<int> Ids;
};

class X11Test : public ::testing::Test {
protected:
  void SetUp() override
  {
    // A skip in SetUp also keeps the test's body from running, so no test reaches for an X
    // connection on another platform such as offscreen.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
  }
};

} // namespace

TEST_F(X11Test, AltRHeldAs1010ArrivesOnceAlsoWithNumLockOrCapsLockOn)
{
  OtherClient user;
  HotKeyWindow window;
  ASSERT_TRUE(RegisterHotKey(window.Handle(), 1010, MOD_ALT, 'R'));
  // X matches a key grab against the exact modifier state, so Alt+R with Num Lock or Caps Lock on
  // is a different combination to the server. The 0 round is plain Alt+R.
  for (xcb_keysym_t lock : {xcb_keysym_t(0), xcb_keysym_t(XK_Num_Lock), xcb_keysym_t(XK_Caps_Lock)}) {
    if (lock)
      user.Tap(lock);
    window.Ids.clear();
    user.TypeAltR();
    window.WaitFor(1);
    EXPECT_EQ(window.Ids, std::vector<int>{1010}) << "lock " << lock;
    // A second tap switches the lock off again, so the next round and the later tests start
    // without it.
    if (lock)
      user.Tap(lock);
  }
  EXPECT_TRUE(UnregisterHotKey(window.Handle(), 1010));
  window.Ids.clear();
  user.TypeAltR();
  // Nothing should arrive, so this wait runs its full length; hence 300 ms and not the default
  // 2000.
  window.WaitFor(1, 300);
  EXPECT_TRUE(window.Ids.empty());
}

TEST_F(X11Test, ACombinationAnotherClientHoldsCannotBeRegistered)
{
  OtherClient other;
  HotKeyWindow window;
  // The server gives a key combination on a window to one client at a time, so the grab has to
  // come before the registration that must fail.
  ASSERT_TRUE(other.GrabAltR());
  EXPECT_FALSE(RegisterHotKey(window.Handle(), 1010, MOD_ALT, 'R'));
  other.UngrabAltR();
  EXPECT_TRUE(RegisterHotKey(window.Handle(), 1010, MOD_ALT, 'R'));
  EXPECT_TRUE(UnregisterHotKey(window.Handle(), 1010));
}

TEST_F(X11Test, AltRHeldUnderAnotherIdIsTakenFor1010)
{
  HotKeyWindow window;
  ASSERT_TRUE(RegisterHotKey(window.Handle(), 1011, MOD_ALT, 'R'));
  // Same window and same keys, only the id differs: the combination itself is what is taken.
  EXPECT_FALSE(RegisterHotKey(window.Handle(), 1010, MOD_ALT, 'R'));
  EXPECT_TRUE(UnregisterHotKey(window.Handle(), 1011));
}

TEST_F(X11Test, AfterUnregisteringAnotherClientCanGrabTheCombination)
{
  OtherClient other;
  {
    HotKeyWindow window;
    ASSERT_TRUE(RegisterHotKey(window.Handle(), 1010, MOD_ALT, 'R'));
    EXPECT_FALSE(other.GrabAltR());
    EXPECT_TRUE(UnregisterHotKey(window.Handle(), 1010));
  }
  EXPECT_TRUE(other.GrabAltR());
  other.UngrabAltR();
}

TEST_F(X11Test, AWindowThatGoesLetsItsHotKeyGo)
{
  // Declared outside the block so that its connection outlives the window. UnregisterHotKey is not
  // called, so only the window's destruction can free the keys.
  OtherClient other;
  {
    HotKeyWindow window;
    ASSERT_TRUE(RegisterHotKey(window.Handle(), 1010, MOD_ALT, 'R'));
  }
  EXPECT_TRUE(other.GrabAltR());
  other.UngrabAltR();
}

namespace {

// The grab service pretending the screen has another depth.
class DepthGrab : public TQtScreenGrab {
public:
  explicit DepthGrab(int depth) : FDepth(depth) {}

protected:
  // Stands in for the real depth, so other depths can be tried on one server.
  int Depth() const override { return FDepth; }

private:
  int FDepth;
};

} // namespace

TEST_F(X11Test, AGrabOverAPaintedWindowIsItsColourEverywhereInTheScreensFormat)
{
  QWidget window;
  window.setWindowFlags(Qt::FramelessWindowHint);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(10, 200, 30));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.setGeometry(200, 150, 200, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Exposure only means the window may paint; the pause gives its pixels time to reach the screen
  // before the grab.
  QTest::qWait(200);

  ASSERT_TRUE(ScreenGrab().Available());
  EXPECT_EQ(ScreenGrab().ScreenSize(), QSize(1280, 800));
  EXPECT_EQ(ScreenGrab().FramePixelFormat(), pf32bit);
  TBitmap bitmap;
  // The window covers x 200 to 399 and y 150 to 349, so this area lies wholly inside it and has no
  // background pixel.
  ASSERT_TRUE(ScreenGrab().Grab(QRect(250, 200, 100, 100), bitmap));
  ASSERT_EQ(bitmap.Width(), 100);
  ASSERT_EQ(bitmap.Height(), 100);
  EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
  // Mismatches are counted, so a bad grab gives one failure and not up to 10,000.
  int wrong = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      wrong += bitmap.PixelColor(x, y) != RGB(10, 200, 30);
  EXPECT_EQ(wrong, 0);

  // A depth of 16 keeps its own format, while 8 is expected to come back as 24-bit colour.
  const std::pair<int, TPixelFormat> depths[] = {{16, pf16bit}, {8, pf24bit}};
  for (const auto& [depth, format] : depths) {
    DepthGrab grab(depth);
    TBitmap shallow;
    ASSERT_TRUE(grab.Grab(QRect(250, 200, 100, 100), shallow)) << depth;
    EXPECT_EQ(shallow.PixelFormat(), format) << depth;
    EXPECT_EQ(shallow.Width(), 100);
  }
}

TEST_F(X11Test, AnAreaPartlyOffTheScreenIsBlackBeyondItsEdgeAndEveryPixelOpaque)
{
  QWidget window;
  window.setWindowFlags(Qt::FramelessWindowHint);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(200, 40, 90));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  // Fills the bottom right corner of the 1280 by 800 screen exactly, up to x 1279 and y 799.
  window.setGeometry(1180, 700, 100, 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(200);

  TBitmap bitmap;
  // Starts 50 pixels before both edges, so only the top left 50 by 50 pixels are on the screen,
  // all of them the window's. Pixel (49, 49) is screen point (1279, 799); (50, 49) is already
  // outside and must be black.
  ASSERT_TRUE(ScreenGrab().Grab(QRect(1230, 750, 100, 100), bitmap));
  ASSERT_EQ(bitmap.PixelFormat(), pf32bit);
  int wrong = 0, translucent = 0;
  for (int y = 0; y < 100; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < 100; ++x) {
      const TColor expected = x < 50 && y < 50 ? RGB(200, 40, 90) : RGB(0, 0, 0);
      wrong += bitmap.PixelColor(x, y) != expected;
      // The fourth byte of a 32-bit pixel is its alpha, read from the row because the comparison
      // with RGB covers only the three colours.
      translucent += row[x * 4 + 3] != 0xFF;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(translucent, 0);
}

TEST_F(X11Test, TheCursorServiceGivesTheCursorItsHotSpotAndThePointerPosition)
{
  OtherClient user;
  // MovePointer waits for a reply from the server, so the move has been handled before the service
  // is asked.
  user.MovePointer(123, 77);
  ASSERT_TRUE(ScreenCursor().Available());
  const std::optional<TCursorShot> shot = ScreenCursor().Current();
  ASSERT_TRUE(shot.has_value());
  EXPECT_FALSE(shot->Image.isNull());
  EXPECT_GT(shot->Image.width(), 0);
  EXPECT_GT(shot->Image.height(), 0);
  EXPECT_TRUE(shot->Image.rect().contains(shot->HotSpot));
  EXPECT_EQ(shot->Position, QPoint(123, 77));
  EXPECT_EQ(ScreenCursor().Position(), std::optional<QPoint>(QPoint(123, 77)));
}
