#pragma once

#include "platform/ui/Controls.h"

#include <QWidget>

#include <functional>
#include <memory>

class TBitmap;
class TCanvas;

// What a cell is while it is drawn (a set of bits).
using TGridDrawState = unsigned;
constexpr TGridDrawState gdSelected = 0x1;
constexpr TGridDrawState gdFocused = 0x2;
constexpr TGridDrawState gdFixed = 0x4;

// Options of a grid (a set of bits): the lines between the cells.
using TGridOptions = unsigned;
constexpr TGridOptions goVertLine = 0x1;
constexpr TGridOptions goHorzLine = 0x2;

using TDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>;
// Setting CanSelect to false keeps the current cell where it is.
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;

// A grid of equal cells that its owner draws in OnDrawCell, on Canvas. The
// cells start at the top-left corner, DefaultColWidth x DefaultRowHeight
// each, with GridLineWidth pixels of line between them (where the options
// ask for lines). A click on a cell or an arrow key asks OnSelectCell first
// and moves the current cell (Col, Row) only when it allows it; the current
// cell is drawn with gdSelected and, while the grid has the focus,
// gdFocused. As with a paint box, drawing goes to a bitmap of the control's
// size, so the drawn cells can be read back from Canvas.
class TDrawGrid : public TWidgetControl<QWidget> {
public:
  explicit TDrawGrid(QWidget* parent);
  ~TDrawGrid() override;
  const char* ClassName() const override { return "TDrawGrid"; }

  int ColCount() const { return FColCount; }
  void SetColCount(int value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int value);
  int DefaultColWidth() const { return FColWidth; }
  void SetDefaultColWidth(int value);
  int DefaultRowHeight() const { return FRowHeight; }
  void SetDefaultRowHeight(int value);
  int GridLineWidth() const { return FLineWidth; }
  void SetGridLineWidth(int value);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions value);

  // The current cell; setting it from code asks no one.
  int Col() const { return FCol; }
  void SetCol(int value);
  int Row() const { return FRow; }
  void SetRow(int value);

  // The cell's rectangle in the control (right and bottom excluded).
  TRect CellRect(int col, int row) const;
  // The cell under a point, false (and -1, -1) when there is none.
  bool MouseToCell(int x, int y, int& col, int& row) const;
  // Asks OnSelectCell and, when allowed, makes the cell current; as a click does.
  bool SelectCell(int col, int row);

  TCanvas* Canvas();
  TBitmap* Bitmap() { return FBitmap.get(); }
  // Draws the dotted frame of a focused cell just inside r.
  void DrawFocusRect(const TRect& r);
  void Invalidate() override;
  void Repaint() override;

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }

private:
  void Changed();
  void DrawCells();
  std::unique_ptr<TBitmap> FBitmap;
  int FColCount = 5;
  int FRowCount = 5;
  int FColWidth = 64;
  int FRowHeight = 24;
  int FLineWidth = 1;
  TGridOptions FOptions = goVertLine | goHorzLine;
  int FCol = 0;
  int FRow = 0;
};
