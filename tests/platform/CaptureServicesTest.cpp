// The hot-key bookkeeping every display shares, and what the capture
// services answer where there is no X server (these tests run offscreen).
#include "platform/CursorService.h"
#include "platform/HotKeyService.h"
#include "platform/ScreenGrab.h"
#include "tests/common/FakeCaptureServices.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Gives the tests a FakeHotKeys whose handler appends each reported press to fired, in order.
// Members are destroyed in reverse, so both owners go while keys still exists and can release what
// they held.
class HotKeyServiceTest : public ::testing::Test {
protected:
  HotKeyServiceTest()
  {
    keys.SetFiredHandler([this](QObject* owner, int id) { fired.emplace_back(owner, id); });
  }
  FakeHotKeys keys;
  QObject first;
  QObject second;
  std::vector<std::pair<QObject*, int>> fired;
};

} // namespace

TEST_F(HotKeyServiceTest, APressReachesTheOwnerOfTheCombinationWithItsId)
{
  ASSERT_TRUE(keys.Register(&first, 1010, HotKeyAlt, 'R'));
  ASSERT_TRUE(keys.Register(&second, 1011, HotKeyAlt | HotKeyShift, 'P'));
  keys.Press(HotKeyAlt | HotKeyShift, 'P');
  keys.Press(HotKeyAlt, 'R');
  keys.Press(HotKeyControl, 'R'); // held by nobody
  // The order is that of the presses, not of the registrations, and the third press adds no entry.
  const std::vector<std::pair<QObject*, int>> expected{{&second, 1011}, {&first, 1010}};
  EXPECT_EQ(fired, expected);
}

TEST_F(HotKeyServiceTest, ACombinationHeldInThisProgramIsTakenForEveryOtherOwnerOrId)
{
  ASSERT_TRUE(keys.Register(&first, 1011, HotKeyAlt, 'R'));
  // What counts is the combination: the same owner under another id is refused, and so is another
  // owner under the same id.
  EXPECT_FALSE(keys.Register(&first, 1010, HotKeyAlt, 'R'));
  EXPECT_FALSE(keys.Register(&second, 1011, HotKeyAlt, 'R'));
  // Asking again for what one already holds is no conflict.
  EXPECT_TRUE(keys.Register(&first, 1011, HotKeyAlt, 'R'));
  EXPECT_TRUE(keys.Unregister(&first, 1011));
  EXPECT_TRUE(keys.Register(&second, 1010, HotKeyAlt, 'R'));
}

TEST_F(HotKeyServiceTest, ACombinationAnotherApplicationHoldsFailsAndNothingIsHeld)
{
  keys.TakeElsewhere(HotKeyAlt, 'R');
  EXPECT_FALSE(keys.Register(&first, 1010, HotKeyAlt, 'R'));
  // A refused grab must leave no record behind, or the owner would seem to hold a key that never
  // fires.
  EXPECT_FALSE(keys.Holds(&first, 1010));
  EXPECT_TRUE(keys.Grabbed().empty());
}

TEST_F(HotKeyServiceTest, ANewCombinationForAHeldIdReplacesTheOldOnlyWhenItCanBeHad)
{
  ASSERT_TRUE(keys.Register(&first, 1010, HotKeyAlt, 'R'));
  keys.TakeElsewhere(HotKeyAlt, 'Q');
  // The new combination has to be obtained before the old one is let go. Done the other way round,
  // this failure would leave id 1010 with no key at all.
  EXPECT_FALSE(keys.Register(&first, 1010, HotKeyAlt, 'Q'));
  EXPECT_EQ(keys.Grabbed(), (std::set<std::pair<int, char>>{{HotKeyAlt, 'R'}}));
  EXPECT_TRUE(keys.Register(&first, 1010, HotKeyControl, 'S'));
  EXPECT_EQ(keys.Grabbed(), (std::set<std::pair<int, char>>{{HotKeyControl, 'S'}}));
}

TEST_F(HotKeyServiceTest, UnregisteringWhatIsNotHeldFailsAndLeavesTheRestAlone)
{
  ASSERT_TRUE(keys.Register(&first, 1010, HotKeyAlt, 'R'));
  // Owner and id must both match: id 1011 is unknown for first, and 1010 belongs to first, not
  // second.
  EXPECT_FALSE(keys.Unregister(&first, 1011));
  EXPECT_FALSE(keys.Unregister(&second, 1010));
  EXPECT_TRUE(keys.Holds(&first, 1010));
}

TEST_F(HotKeyServiceTest, OnlyLettersCanBeHeld)
{
  // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so they test both ends of the range.
  // Lower case is refused, not converted.
  for (char key : {'\0', '1', 'a', '[', '@'})
    EXPECT_FALSE(keys.Register(&first, 1010, HotKeyAlt, key)) << int(key);
  EXPECT_TRUE(keys.Grabbed().empty());
}

TEST_F(HotKeyServiceTest, AnOwnerThatGoesLetsItsKeysGo)
{
  auto owner = std::make_unique<QObject>();
  ASSERT_TRUE(keys.Register(owner.get(), 1010, HotKeyAlt, 'R'));
  ASSERT_TRUE(keys.Register(owner.get(), 1012, HotKeyAlt, 'F'));
  // The owner is destroyed without unregistering. Both its keys must be released, otherwise a
  // later press would report a dead pointer and the combination would stay taken.
  owner.reset();
  EXPECT_TRUE(keys.Grabbed().empty());
  keys.Press(HotKeyAlt, 'R');
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(keys.Register(&first, 1010, HotKeyAlt, 'R'));
}

TEST(CapturePixelFormat, FollowsTheBitsEachScreenPixelTakes)
{
  // Only 32 and 16 bits have a format of their own; the other depths listed, 15 included, fall
  // back to pf24bit.
  const std::pair<int, TPixelFormat> cases[] = {{32, pf32bit}, {16, pf16bit}, {24, pf24bit},
                                                {15, pf24bit}, {8, pf24bit},  {1, pf24bit}};
  for (const auto& [bits, format] : cases)
    EXPECT_EQ(CapturePixelFormat(bits), format) << bits;
}

// Offscreen there is no X server: each service says so, and nothing fails harder.
TEST(CaptureServicesOffscreen, AreUnavailableAndAnswerNothing)
{
  EXPECT_FALSE(HotKeys().Available());
  QObject owner;
  // The request itself is well formed, so the refusal comes from the missing display.
  EXPECT_FALSE(HotKeys().Register(&owner, 1010, HotKeyAlt, 'R'));
  EXPECT_FALSE(HotKeys().Unregister(&owner, 1010));

  EXPECT_FALSE(ScreenGrab().Available());
  TBitmap bitmap;
  EXPECT_FALSE(ScreenGrab().Grab(QRect(0, 0, 30, 20), bitmap));
  // Even a failed grab leaves the bitmap in the requested size, 30 by 20, so a caller can go on
  // with its dimensions.
  EXPECT_EQ(bitmap.Width(), 30);
  EXPECT_EQ(bitmap.Height(), 20);

  EXPECT_FALSE(ScreenCursor().Available());
  EXPECT_FALSE(ScreenCursor().Current().has_value());
  EXPECT_FALSE(ScreenCursor().Position().has_value());
}
