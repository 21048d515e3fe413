/*
 * Checks that a form can join and leave the topmost band without being hidden or moved, and that
 * the stay-on-top style puts it there. The last test checks that a dialog script's observer lives
 * only as long as its script.
 */
#include "platform/ui/DialogScript.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WindowTopmost.h"

#include <gtest/gtest.h>

TEST(WindowTopmost, AShownWindowEntersAndLeavesTheTopmostBandStillShownInItsPlace)
{
  TForm form(nullptr);
  form.SetBounds(40, 50, 200, 120);
  form.Show();
  const TRect before = form.BoundsRect();
  EXPECT_FALSE(WindowTopmost(form));
  SetWindowTopmost(form, true);
  EXPECT_TRUE(WindowTopmost(form));
  EXPECT_TRUE(form.Visible());
  SetWindowTopmost(form, false);
  EXPECT_FALSE(WindowTopmost(form));
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.BoundsRect(), before);
}

TEST(WindowTopmost, AStayOnTopFormStartsInTheBand)
{
  TForm form(nullptr);
  form.SetFormStyle(fsStayOnTop);
  // Holds before the form is ever shown.
  EXPECT_TRUE(WindowTopmost(form));
}

TEST(DialogScriptObserver, SeesEachBoxBeforeItIsAnsweredAndEndsWithTheScript)
{
  QStringList seen;
  {
    DialogScript script;
    script.OnAsk([&](const DialogRecord& record) {
      seen << record.Text;
      EXPECT_FALSE(record.Answered);
    });
    script.Queue(DialogAnswer::Button(IDOK));
    ShowMessage(QStringLiteral("first"));
  }
  DialogScript later;
  later.Queue(DialogAnswer::Button(IDOK));
  ShowMessage(QStringLiteral("second"));
  // The second box was answered by a script without an observer, so only the first was recorded.
  EXPECT_EQ(seen, QStringList{QStringLiteral("first")});
}
