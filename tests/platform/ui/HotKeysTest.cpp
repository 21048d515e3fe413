// Hot keys of a window: a press becomes a WM_HOTKEY message to the window
// that holds the combination, queued like any posted message.
#include "platform/ui/HotKeys.h"
#include "platform/ui/Form.h"
#include "tests/common/FakeCaptureServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <vector>

namespace {

class HotKeyWindow : public TForm {
public:
  void Dispatch(TMessage& message) override
  {
    if (message.Msg == WM_HOTKEY)
      Ids.push_back(static_cast<int>(message.WParam));
    TForm::Dispatch(message);
  }
  std::vector<int> Ids;
};

} // namespace

TEST(HotKeys, APressPostsWmHotKeyWithTheIdToTheHoldingWindow)
{
  FakeHotKeyScope keys;
  HotKeyWindow start;
  HotKeyWindow stop;
  ASSERT_TRUE(RegisterHotKey(start.Handle(), 1010, MOD_ALT, 'R'));
  ASSERT_TRUE(RegisterHotKey(stop.Handle(), 1012, MOD_CONTROL | MOD_SHIFT, 'F'));
  keys->Press(HotKeyAlt, 'R');
  keys->Press(HotKeyControl | HotKeyShift, 'F');
  // Posted, not sent: nothing has arrived before the events are processed.
  EXPECT_TRUE(start.Ids.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(start.Ids, std::vector<int>{1010});
  EXPECT_EQ(stop.Ids, std::vector<int>{1012});
  EXPECT_TRUE(UnregisterHotKey(start.Handle(), 1010));
  keys->Press(HotKeyAlt, 'R');
  QCoreApplication::processEvents();
  EXPECT_EQ(start.Ids, std::vector<int>{1010});
}

TEST(HotKeys, NoWindowOrNoLetterHoldsNothing)
{
  FakeHotKeyScope keys;
  HotKeyWindow window;
  EXPECT_FALSE(RegisterHotKey(nullptr, 1010, MOD_ALT, 'R'));
  EXPECT_FALSE(RegisterHotKey(window.Handle(), 1010, MOD_ALT, 0x152));
  EXPECT_FALSE(RegisterHotKey(window.Handle(), 1010, MOD_ALT, '5'));
  EXPECT_FALSE(UnregisterHotKey(window.Handle(), 1010));
  EXPECT_TRUE(keys->Grabbed().empty());
}

TEST(HotKeys, OffscreenEveryRegistrationFailsQuietly)
{
  HotKeyWindow window;
  EXPECT_FALSE(RegisterHotKey(window.Handle(), 1010, MOD_ALT, 'R'));
  EXPECT_FALSE(UnregisterHotKey(window.Handle(), 1010));
}
