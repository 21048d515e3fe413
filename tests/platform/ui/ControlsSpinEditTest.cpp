// The spin edit: clamping, digits-only typing, OnChange and the Enter and
// Escape keys a dialog moves the focus with.
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"
#include "tests/platform/ui/ControlsGallery.h"

#include <climits>
#include <string>
#include <vector>

namespace {

using ControlsSpinEdit = ControlsGallery;

// Sets, types and steps values in a TCSpinEdit and checks two things that can differ: the text it
// shows and the number Value reads from it. SetValue clamps before it writes the text, while typed
// text or text set by SetText stays as it is and is clamped only when read, until the focus
// leaves. The tests that send keys or move the focus show the window first, since focus needs an
// active window.
TEST_F(ControlsSpinEdit, ValueIsClampedWhenSetAndWhenRead)
{
  auto* spin = new TCSpinEdit(Parent());
  spin->SetMinValue(1);
  spin->SetMaxValue(100);
  spin->SetValue(500);
  EXPECT_EQ(spin->Text(), QStringLiteral("100"));
  spin->SetValue(-3);
  EXPECT_EQ(spin->Value(), 1);

  struct Case {
    const char* text;
    int value;
  };
  // The limits are 1 and 100. Text that is not wholly a number reads as the minimum, so "12x"
  // gives 1 and not 12. Spaces around a number are ignored, and one too long for an int reads as
  // the maximum.
  const std::vector<Case> cases{
      {"50", 50},   {"250", 100}, {"0", 1}, {"", 1}, {"abc", 1}, {"12x", 1}, {" 7 ", 7},
      {"99999999999999999999", 100},
  };
  for (const Case& c : cases) {
    spin->SetText(QString::fromLatin1(c.text));
    EXPECT_EQ(spin->Value(), c.value) << c.text;
  }
  // Changing a limit reads differently but rewrites nothing.
  spin->SetText(QStringLiteral("80"));
  spin->SetMaxValue(60);
  EXPECT_EQ(spin->Value(), 60);
  EXPECT_EQ(spin->Text(), QStringLiteral("80"));
}

TEST_F(ControlsSpinEdit, EqualLimitsMeanNoLimits)
{
  auto* spin = new TCSpinEdit(Parent());
  // Both limits start at 0, and equal limits switch clamping off, so negative numbers pass as
  // well.
  EXPECT_EQ(spin->MinValue(), 0);
  EXPECT_EQ(spin->MaxValue(), 0);
  spin->SetValue(12345);
  EXPECT_EQ(spin->Value(), 12345);
  spin->SetValue(-7);
  EXPECT_EQ(spin->Value(), -7);
  spin->SetText(QStringLiteral("99999999999999999999"));
  // A number too large for an int stops at INT_MAX instead of wrapping round. Text that is no
  // number falls back to 0.
  EXPECT_EQ(spin->Value(), INT_MAX);
  spin->SetText(QStringLiteral("x"));
  EXPECT_EQ(spin->Value(), 0);
}

TEST_F(ControlsSpinEdit, OnlyDigitsCanBeTyped)
{
  auto* spin = new TCSpinEdit(Parent());
  spin->SetMaxValue(1000);
  ShowWindow();
  spin->SetFocus();
  spin->SetText(QString());
  QTest::keyClicks(spin, QStringLiteral("1a-2 .3+"));
  // Letters, the space, the dot and both signs are dropped, and the digits 1, 2 and 3 remain.
  EXPECT_EQ(spin->Text(), QStringLiteral("123"));
  QTest::keyClick(spin, Qt::Key_Backspace);
  EXPECT_EQ(spin->Text(), QStringLiteral("12"));
  // Typed past the maximum: the text stays, the value reads clamped.
  QTest::keyClicks(spin, QStringLiteral("345"));
  EXPECT_EQ(spin->Text(), QStringLiteral("12345"));
  EXPECT_EQ(spin->Value(), 1000);
}

TEST_F(ControlsSpinEdit, OnChangeRunsForTypingAndForCode)
{
  auto* spin = new TCSpinEdit(Parent());
  spin->SetMaxValue(50);
  ShowWindow();
  spin->SetFocus();
  std::vector<QString> seen;
  spin->OnChange = [&](TObject* sender) { seen.push_back(static_cast<TCSpinEdit*>(sender)->Text()); };

  spin->SetValue(7);
  spin->SetValue(7);
  spin->SetValue(70);
  spin->selectAll();
  QTest::keyClicks(spin, QStringLiteral("3"));
  QTest::keyClick(spin, Qt::Key_Up);
  spin->SetIncrement(5);
  spin->Button()->UpButton()->click();
  // The second 7 changes nothing and runs no event, and 70 arrives as "50". Typing replaces the
  // selected text with "3", the Up key adds the default step of 1, and the button adds the new
  // step of 5 to reach 9.
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("7"), QStringLiteral("50"), QStringLiteral("3"),
                                        QStringLiteral("4"), QStringLiteral("9")}));

  // Detached, the handler misses a change made meanwhile.
  {
    // Keeps the handler away until the block ends. The change to 20 is missed, so the count stays
    // 5, and 21 is heard again as the sixth.
    TDetachedHandler quiet(spin->OnChange);
    spin->SetValue(20);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(spin->Value(), 20);
  spin->SetValue(21);
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(ControlsSpinEdit, EnterAndEscapeMoveTheFocusAsTheHandlerDecides)
{
  auto* spin = new TCSpinEdit(Parent());
  auto* ok = new TXiButton(Parent());
  auto* cancel = new TXiButton(Parent());
  spin->SetBounds(0, 0, 80, 22);
  ok->SetBounds(0, 40, 80, 25);
  cancel->SetBounds(100, 40, 80, 25);
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  ShowWindow();

  // Keys the handler leaves alone reach the parent (a dialog's Enter and Escape).
  QWidget* parent = Parent();
  int parentKeys = 0;
  struct KeyCounter : QObject {
    int* count;
    bool eventFilter(QObject*, QEvent* e) override
    {
      if (e->type() == QEvent::KeyPress)
        ++*count;
      // Returning false lets the event go on, so the filter only counts.
      return false;
    }
  } counter;
  counter.count = &parentKeys;
  parent->installEventFilter(&counter);

  std::vector<int> keys;
  spin->OnKeyPress = [&](TObject*, char16_t& key) {
    keys.push_back(key);
    if (key == 13) {
      // Zeroing the key marks it as used, so it does not go on to the parent. parentKeys stays 0
      // until the handler is removed.
      key = 0;
      ok->SetFocus();
    } else if (key == 27) {
      key = 0;
      cancel->SetFocus();
    }
  };
  spin->SetFocus();
  QTest::keyClick(spin, Qt::Key_Return);
  EXPECT_TRUE(ok->Focused());
  spin->SetFocus();
  QTest::keyClick(spin, Qt::Key_Escape);
  EXPECT_TRUE(cancel->Focused());
  EXPECT_EQ(keys, (std::vector<int>{13, 27}));
  EXPECT_EQ(parentKeys, 0);

  spin->OnKeyPress = nullptr;
  spin->SetFocus();
  QTest::keyClick(spin, Qt::Key_Return);
  EXPECT_EQ(parentKeys, 1);
  EXPECT_TRUE(spin->Focused());
  parent->removeEventFilter(&counter);

  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_TRUE(ok->Default());
  EXPECT_FALSE(ok->Cancel());
  EXPECT_EQ(ok->property("velto_modalResult").toInt(), 1);
  EXPECT_TRUE(cancel->property("velto_cancel").toBool());
}

TEST_F(ControlsSpinEdit, LeavingPutsAnOutOfRangeNumberBack)
{
  auto* spin = new TCSpinEdit(Parent());
  auto* other = new TEdit(Parent());
  other->SetBounds(0, 40, 80, 22);
  spin->SetMinValue(10);
  spin->SetMaxValue(20);
  ShowWindow();
  spin->SetFocus();
  spin->SetText(QStringLiteral("55"));
  other->SetFocus();
  // Leaving the field writes the clamped value back: 55 becomes 20.
  EXPECT_EQ(spin->Text(), QStringLiteral("20"));
  // Text that is no number stays as typed and reads as the minimum.
  spin->SetFocus();
  spin->SetText(QString());
  other->SetFocus();
  EXPECT_EQ(spin->Text(), QString());
  EXPECT_EQ(spin->Value(), 10);
}

} // namespace
