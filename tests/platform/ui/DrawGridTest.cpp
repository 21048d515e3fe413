// The owner-drawn grid: cells, lines, drawing, choosing a cell.
#include "platform/ui/DrawGrid.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Sets up a grid of 4 by 2 cells, each 10 by 10 with a line of 1, so a new cell starts every 11
// pixels. The cells end at x 43 and y 21 inside a grid of 60 by 40, which leaves empty space to
// click on.
class DrawGridTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    window = std::make_unique<QWidget>();
    window->resize(80, 60);
    grid = new TDrawGrid(window.get());
    grid->SetBounds(0, 0, 60, 40);
    grid->SetColCount(4);
    grid->SetRowCount(2);
    grid->SetDefaultColWidth(10);
    grid->SetDefaultRowHeight(10);
    grid->SetGridLineWidth(1);
    window->show();
  }

  // Sends press and release straight to the grid in its own coordinates, and the handlers have run
  // by the time it returns. The release lists no button as held any more.
  void Click(int x, int y)
  {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grid, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(grid, &release);
  }

  std::unique_ptr<QWidget> window;
  // Created under the window, which has to outlive it; the fixture never deletes it itself.
  TDrawGrid* grid = nullptr;
};

TEST_F(DrawGridTest, CellsFollowEachOtherWithTheirLines)
{
  EXPECT_EQ(grid->CellRect(0, 0), Rect(0, 0, 10, 10));
  // Column 3 starts at 3 * 11 = 33 and row 1 at 11; right and bottom are exclusive.
  EXPECT_EQ(grid->CellRect(3, 1), Rect(33, 11, 43, 21));
  // Columns run from 0 to 3, so column 4 gives an empty rectangle.
  EXPECT_EQ(grid->CellRect(4, 0), Rect(0, 0, 0, 0));
  // Without options there are no lines and the cells touch, so column 3 starts at 30. The hit
  // tests below use this layout: 39 is the last pixel across, 40 is outside.
  grid->SetOptions(0);
  EXPECT_EQ(grid->CellRect(3, 1), Rect(30, 10, 40, 20));

  struct Case {
    int X, Y;
    bool Hit;
    int Col, Row;
  } const cases[] = {{0, 0, true, 0, 0}, {39, 19, true, 3, 1}, {40, 5, false, -1, -1}, {-1, 0, false, -1, -1}};
  for (const Case& c : cases) {
    // Starting from 9 shows that a miss really writes -1 to both, even where one coordinate alone
    // would hit, as at (40, 5).
    int col = 9, row = 9;
    EXPECT_EQ(grid->MouseToCell(c.X, c.Y, col, row), c.Hit) << c.X << "," << c.Y;
    EXPECT_EQ(col, c.Col);
    EXPECT_EQ(row, c.Row);
  }
}

TEST_F(DrawGridTest, OwnerDrawsEveryCellWithTheCurrentOneSelected)
{
  std::vector<std::pair<int, int>> drawn;
  TGridDrawState currentState = 0;
  grid->OnDrawCell = [&](TObject* Sender, int col, int row, const TRect& r, TGridDrawState state) {
    EXPECT_EQ(Sender, grid);
    drawn.emplace_back(col, row);
    if (col == 1 && row == 1)
      currentState = state;
    grid->Canvas()->Brush()->SetColor(col == 2 ? clRed : clBlue);
    grid->Canvas()->FillRect(r);
  };
  grid->SetCol(1);
  grid->SetRow(1);
  grid->Repaint();
  // Repaint draws at once, and each of the 4 * 2 cells is asked for once.
  EXPECT_EQ(drawn.size(), 8u);
  EXPECT_TRUE(currentState & gdSelected);
  // x 27 is inside column 2, which covers 22 to 31; (5, 15) is in column 0, row 1.
  EXPECT_EQ(grid->Canvas()->Pixel(2 * 11 + 5, 5), clRed);
  EXPECT_EQ(grid->Canvas()->Pixel(5, 15), clBlue);
  // The line between the first two cells is not a cell's.
  EXPECT_NE(grid->Canvas()->Pixel(10, 5), clBlue);
}

TEST_F(DrawGridTest, AClickAsksBeforeTheCellBecomesCurrent)
{
  bool allow = false;
  std::vector<std::pair<int, int>> asked;
  grid->OnSelectCell = [&](TObject*, int col, int row, bool& canSelect) {
    asked.emplace_back(col, row);
    canSelect = allow;
  };
  // 25 lies in the column from 22 to 31 and 15 in the row from 11 to 20. The handler refuses, so
  // the grid asks once and stays at (0, 0).
  Click(25, 15); // cell (2, 1)
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(2, 1));
  EXPECT_EQ(grid->Col(), 0);
  EXPECT_EQ(grid->Row(), 0);
  allow = true;
  Click(25, 15);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 1);
  // Past the last cell nothing is asked.
  Click(55, 35);
  EXPECT_EQ(asked.size(), 2u);
  // Arrow keys move the same way and stop at the edges.
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(grid, &right);
  EXPECT_EQ(grid->Col(), 3);
  // Column 3 is the last, so the second key neither moves nor asks: two clicks and one key make 3.
  QApplication::sendEvent(grid, &right);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(asked.size(), 3u);
}

TEST_F(DrawGridTest, FewerCellsKeepTheCurrentCellInside)
{
  grid->SetCol(3);
  grid->SetRow(1);
  // Columns shrink to 0 and 1, so the current column falls from 3 to 1; one row leaves only row 0.
  grid->SetColCount(2);
  grid->SetRowCount(1);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 0);
}

TEST_F(DrawGridTest, TheFocusFrameInvertsEveryOtherPixelOfTheBorder)
{
  TCanvas* canvas = grid->Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, 60, 40));
  grid->DrawFocusRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(canvas->Pixel(0, 0), clBlack);
  EXPECT_EQ(canvas->Pixel(1, 0), clWhite);
  // The rectangle excludes its bottom, so row 9 is the lower border. White inverts to black there,
  // while the inside, as at (5, 5), is left alone.
  EXPECT_EQ(canvas->Pixel(2, 9), clBlack);
  EXPECT_EQ(canvas->Pixel(5, 5), clWhite);
}

} // namespace
