/*
 * Checks the small GUI services one by one: screen cursor, timers, clipboard, window update lock
 * and application activation. Each test drives the service and then looks at what Qt itself
 * reports, such as the override cursor or a widget's updatesEnabled. Screen, Application and the
 * clipboard are shared by the whole process, so the cursor and activation tests put back what they
 * changed before they end. The timer tests need the event loop to run, because a tick is delivered
 * only from there.
 */
#include "platform/ui/Application.h"
#include "platform/Bitmap.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Screen.h"
#include "platform/Thread.h"
#include "platform/Timer.h"
#include "platform/ui/WindowLock.h"
#include "tests/platform/ui/GuiTestSupport.h"

#include <QPixmap>

namespace {
// Gives the shape Qt shows right now. With no override cursor it gives Qt::CustomCursor, which
// none of the checks expect, so a missing override fails the check instead of crashing on a null
// pointer.
Qt::CursorShape OverrideShape()
{
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::CustomCursor;
}
} // namespace

TEST(GuiScreen, CursorIsOneValueAndTheGuardRestoresItOnEveryPath)
{
  ASSERT_NE(Screen, nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  try {
    TCursorGuard busy;
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    // The throw leaves the block through the guard's destructor, which is the path under test.
    throw Exception(QStringLiteral("failure while busy"));
  } catch (const Exception&) {
  }
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // A guard made over crDrag has to bring back crDrag, not crDefault.
  Screen->SetCursor(crDrag);
  {
    TCursorGuard busy;
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
  }
  EXPECT_EQ(Screen->Cursor(), crDrag);
  EXPECT_EQ(OverrideShape(), Qt::DragMoveCursor);
  // Not a stack: one crDefault ends it all.
  Screen->SetCursor(crHandPoint);
  // QApplication keeps override cursors on a stack. If each SetCursor pushed a new one, a single
  // restore here would uncover the crDrag entry and the nullptr check would fail.
  Screen->SetCursor(crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(GuiScreen, ProgramCursorsAndBuiltInShapes)
{
  QPixmap picture(16, 16);
  picture.fill(Qt::black);
  Screen->SetCursorImage(3, QCursor(picture, 4, 5));
  EXPECT_EQ(Screen->Cursors(3).hotSpot(), QPoint(4, 5));
  // An id without an image falls back to the arrow.
  EXPECT_EQ(Screen->Cursors(7).shape(), Qt::ArrowCursor);  // not registered
  Screen->SetCursor(3);
  EXPECT_EQ(OverrideShape(), Qt::BitmapCursor);
  Screen->SetCursor(crDefault);
  const std::pair<TCursor, Qt::CursorShape> shapes[] = {{crCross, Qt::CrossCursor},
                                                        {crSizeAll, Qt::SizeAllCursor},
                                                        {crHandPoint, Qt::PointingHandCursor},
                                                        {crHourGlass, Qt::WaitCursor},
                                                        {crDrag, Qt::DragMoveCursor},
                                                        {crArrow, Qt::ArrowCursor}};
  for (const auto& [id, shape] : shapes)
    EXPECT_EQ(CursorToQt(id).shape(), shape) << id;
  EXPECT_GT(Screen->Width(), 0);
  EXPECT_GT(Screen->Height(), 0);
  EXPECT_GT(Screen->PixelsPerInch(), 0);
}

TEST(GuiTimer, FiresWhileEnabledAndStopsWhenDisabled)
{
  TTimer timer;
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);
  int ticks = 0;
  timer.OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, &timer);
    ++ticks;
  };
  timer.SetInterval(2);
  ASSERT_TRUE(PumpEventsUntil([&] { return ticks >= 2; }));
  timer.SetEnabled(false);
  // The count is taken before any further events run, so a tick that was already due when the
  // timer was disabled would also be caught. The 10 ms sleep then covers five intervals of 2 ms.
  const int stopped = ticks;
  QApplication::processEvents();
  Sleep(10);
  QApplication::processEvents();
  EXPECT_EQ(ticks, stopped);
  timer.SetEnabled(true);
  // A plain QTimer with interval 0 fires on every pass of the event loop. Here zero has to mean
  // silence, although Enabled is true.
  timer.SetInterval(0);  // no interval, no ticks
  Sleep(5);
  QApplication::processEvents();
  EXPECT_EQ(ticks, stopped);
}

TEST(GuiTimer, PreciseOneShotFiresOnceAndCanBeKilled)
{
  TPreciseTimer timer;
  int shots = 0;
  const unsigned first = timer.SetOneShot(0, [&] { ++shots; });
  EXPECT_NE(first, 0u);
  EXPECT_EQ(timer.Id(), first);
  ASSERT_TRUE(PumpEventsUntil([&] { return shots == 1; }));
  // A spent shot leaves the timer idle with id 0, and a later shot gets a new id.
  EXPECT_FALSE(timer.Active());
  EXPECT_EQ(timer.Id(), 0u);
  Sleep(5);
  QApplication::processEvents();
  EXPECT_EQ(shots, 1);

  // Adding 10 instead of 1 shows which shot leaked: a killed shot that still fired would make the
  // count 11, a repeat of the first one 2.
  const unsigned second = timer.SetOneShot(1, [&] { shots += 10; });
  EXPECT_NE(second, first);
  timer.Kill();
  Sleep(5);
  QApplication::processEvents();
  EXPECT_EQ(shots, 1);

  // A shot that starts the next one, as playback does frame by frame.
  int frames = 0;
  // The function captures itself by reference to start itself again, so it must outlive the last
  // shot. Frames 1 and 2 each set another shot and frame 3 sets none. The new shot is set from
  // inside the callback, so the timer must not clear its state after the callback returns.
  std::function<void()> frame = [&] {
    if (++frames < 3)
      timer.SetOneShot(1, frame);
  };
  timer.SetOneShot(1, frame);
  ASSERT_TRUE(PumpEventsUntil([&] { return frames == 3; }));
}

TEST(GuiClipboard, TextAndBitmapsGoRoundTheClipboard)
{
  TClipboard* clipboard = Clipboard();
  clipboard->SetAsText(QString::fromUtf8("кадр 1"));
  EXPECT_TRUE(clipboard->HasFormat(CF_TEXT));
  EXPECT_EQ(clipboard->AsText(), QString::fromUtf8("кадр 1"));

  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  bitmap.ScanLine(0)[0] = 0x10;  // B
  bitmap.ScanLine(0)[1] = 0x20;  // G
  bitmap.ScanLine(0)[2] = 0x30;  // R
  // Three bytes make a pixel, so byte 6 of row 1 is the blue of pixel 2 (2 * 3). Its green and red
  // must be cleared as well, or the pixel would stay white.
  bitmap.ScanLine(1)[6] = 0xFF;
  bitmap.ScanLine(1)[7] = bitmap.ScanLine(1)[8] = 0; // blue on the new bitmap's white
  clipboard->Assign(bitmap);
  EXPECT_TRUE(clipboard->HasFormat(CF_BITMAP));
  TBitmap back;
  ASSERT_TRUE(clipboard->GetBitmap(back));
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(back.Height(), 2);
  EXPECT_EQ(back.PixelColor(0, 0), RGB(0x30, 0x20, 0x10));
  EXPECT_EQ(back.PixelColor(2, 1), RGB(0, 0, 0xFF));
  clipboard->Clear();
  EXPECT_FALSE(clipboard->HasFormat(CF_BITMAP));
  EXPECT_FALSE(clipboard->GetBitmap(back));
}

TEST(GuiWindowLock, UpdatesOfOneControlAreSuspendedAndRestored)
{
  QWidget first;
  QWidget second;
  {
    TLockWindowUpdate lock(&first);
    EXPECT_FALSE(first.updatesEnabled());
  }
  EXPECT_TRUE(first.updatesEnabled());

  EXPECT_TRUE(LockWindowUpdate(&first));
  // A refused lock must leave both controls as they were: first still suspended, second still
  // updating.
  EXPECT_FALSE(LockWindowUpdate(&second));  // one control at a time
  EXPECT_FALSE(first.updatesEnabled());
  EXPECT_TRUE(second.updatesEnabled());
  // A null control releases the lock.
  EXPECT_TRUE(LockWindowUpdate(nullptr));
  EXPECT_TRUE(first.updatesEnabled());
}

TEST(GuiApplication, ActivationHandlersFollowTheApplicationState)
{
  std::vector<std::string> seen;
  // Sent before the handlers are set, so the test starts from a known inactive state whatever the
  // application was in.
  emit Application->applicationStateChanged(Qt::ApplicationInactive);
  Application->OnActivate = [&](TObject* sender) {
    EXPECT_EQ(sender, Application);
    seen.push_back("activate");
  };
  Application->OnDeactivate = [&](TObject*) { seen.push_back("deactivate"); };
  emit Application->applicationStateChanged(Qt::ApplicationActive);
  // The repeated state must not call OnActivate again, so only one "activate" is expected.
  emit Application->applicationStateChanged(Qt::ApplicationActive);
  emit Application->applicationStateChanged(Qt::ApplicationInactive);
  // Application outlives this test while the handlers refer to its locals, so they have to be
  // removed here.
  Application->OnActivate = nullptr;
  Application->OnDeactivate = nullptr;
  EXPECT_EQ(seen, (std::vector<std::string>{"activate", "deactivate"}));
}
