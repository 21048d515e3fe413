// A memo's lines as shown, and a background painted behind its text.
#include "platform/ui/MemoDisplay.h"
#include "platform/Canvas.h"
#include "platform/ui/StdCtrls.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QTextBlock>
#include <QWidget>

#include <memory>

namespace {

// Gives each test a fresh memo of 120 by 80 with a fixed font. The parent widget owns the memo, so
// the plain pointer is never deleted here and is valid only as long as parent is.
class MemoDisplayTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    parent = std::make_unique<QWidget>();
    memo = new TMemo(parent.get());
    memo->Font()->SetName("DejaVu Sans");
    memo->Font()->SetHeight(-12);
    memo->SetBounds(0, 0, 120, 80);
  }

  std::unique_ptr<QWidget> parent;
  TMemo* memo = nullptr;
};

} // namespace

TEST_F(MemoDisplayTest, ShortLinesAreShownAsTyped)
{
  // The two line ends in a row must give an empty line of their own, so three lines come back.
  memo->SetText("ab\r\n\r\ncd");
  EXPECT_EQ(MemoDisplayedLines(*memo), (QStringList{"ab", "", "cd"}));
  memo->Clear();
  // An empty memo gives no lines at all, not one empty line.
  EXPECT_TRUE(MemoDisplayedLines(*memo).isEmpty());
}

TEST_F(MemoDisplayTest, ALongLineIsShownOnAsManyLinesAsItWraps)
{
  const QString word = "wwwwww";
  const QFontMetrics metrics(memo->font());
  // Two words fit on a line whose width holds a little more than two.
  memo->SetBounds(0, 0, 2 * metrics.horizontalAdvance(word + " ") + 24, 80);
  memo->SetText(word + " " + word + " " + word);
  const QStringList lines = MemoDisplayedLines(*memo);
  ASSERT_EQ(lines.size(), 2);
  // The space at the break stays at the end of the upper line, so the lines joined together give
  // back the typed text.
  EXPECT_EQ(lines[0], word + " " + word + " ");
  EXPECT_EQ(lines[1], word);
  memo->SetWordWrap(false);
  EXPECT_EQ(MemoDisplayedLines(*memo).size(), 1);
}

TEST_F(MemoDisplayTest, ThePainterShowsBehindTheTextWhileItLives)
{
  memo->SetColor(clWhite);
  // Each call paints the viewport anew, so it shows the background of that moment. The memo is
  // empty, so no text can cover the point.
  const auto pixel = [this] { return memo->viewport()->grab().toImage().pixelColor(60, 60); };
  EXPECT_EQ(pixel(), QColor(Qt::white));
  {
    const TMemoBackgroundPainter painter(*memo, [](TCanvas* canvas) {
      canvas->Brush()->SetColor(clRed);
      canvas->FillRect(TRect(0, 0, 200, 200));
    });
    EXPECT_EQ(pixel(), QColor(Qt::red));
  }
  EXPECT_EQ(pixel(), QColor(Qt::white));
}

TEST_F(MemoDisplayTest, AnAddedLineIsTheOneScrolledIntoView)
{
  // A log one line high, as the main window's log panel can be.
  const QFontMetrics metrics(memo->font());
  memo->SetBounds(0, 0, 300, metrics.lineSpacing() + 2 * memo->frameWidth() + 8);
  parent->show();
  for (const char* line : {"first", "second", "third"})
    memo->Lines()->Add(line);
  // Only one line fits, so the block found near the top left corner is the one scrolled to.
  EXPECT_EQ(memo->cursorForPosition(QPoint(4, 4)).block().text(), "third");
}
