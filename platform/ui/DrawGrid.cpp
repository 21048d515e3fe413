// The owner-drawn grid.
#include "platform/ui/DrawGrid.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/SafeCall.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

TDrawGrid::TDrawGrid(QWidget* parent) : TWidgetControl<QWidget>(parent), FBitmap(std::make_unique<TBitmap>())
{
  InitColor(clWindow);
  setFocusPolicy(Qt::StrongFocus);
  FBitmap->SetPixelFormat(pf24bit);
}

TDrawGrid::~TDrawGrid() = default;

// The grid's own setters end here, so the current cell stays inside the grid without asking
// OnSelectCell: with Col at 4, cutting the columns to 3 moves it to 2. An empty grid keeps 0, 0.
void TDrawGrid::Changed()
{
  FCol = std::clamp(FCol, 0, std::max(0, FColCount - 1));
  FRow = std::clamp(FRow, 0, std::max(0, FRowCount - 1));
  Invalidate();
}

void TDrawGrid::SetColCount(int value)
{
  FColCount = std::max(0, value);
  Changed();
}

void TDrawGrid::SetRowCount(int value)
{
  FRowCount = std::max(0, value);
  Changed();
}

void TDrawGrid::SetDefaultColWidth(int value)
{
  FColWidth = std::max(0, value);
  Changed();
}

void TDrawGrid::SetDefaultRowHeight(int value)
{
  FRowHeight = std::max(0, value);
  Changed();
}

void TDrawGrid::SetGridLineWidth(int value)
{
  FLineWidth = std::max(0, value);
  Changed();
}

void TDrawGrid::SetOptions(TGridOptions value)
{
  FOptions = value;
  Changed();
}

void TDrawGrid::SetCol(int value)
{
  FCol = value;
  Changed();
}

void TDrawGrid::SetRow(int value)
{
  FRow = value;
  Changed();
}

TRect TDrawGrid::CellRect(int col, int row) const
{
  if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount)
    return Rect(0, 0, 0, 0);
  // A line widens the step only where its option is set. With 64-pixel columns and a 1-pixel line
  // the step is 65, so column 2 spans 130 to 194.
  const int stepX = FColWidth + ((FOptions & goVertLine) ? FLineWidth : 0);
  const int stepY = FRowHeight + ((FOptions & goHorzLine) ? FLineWidth : 0);
  const int left = col * stepX, top = row * stepY;
  return Rect(left, top, left + FColWidth, top + FRowHeight);
}

bool TDrawGrid::MouseToCell(int x, int y, int& col, int& row) const
{
  col = row = -1;
  const int stepX = FColWidth + ((FOptions & goVertLine) ? FLineWidth : 0);
  const int stepY = FRowHeight + ((FOptions & goHorzLine) ? FLineWidth : 0);
  if (x < 0 || y < 0 || stepX <= 0 || stepY <= 0)
    return false;
  // The line after a cell counts as part of it: with a step of 65, x = 64 still gives column 0 and
  // x = 65 gives column 1.
  const int c = x / stepX, r = y / stepY;
  if (c >= FColCount || r >= FRowCount)
    return false;
  col = c;
  row = r;
  return true;
}

bool TDrawGrid::SelectCell(int col, int row)
{
  if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount)
    return false;
  // Without a handler any cell in range is accepted. A handler still reads the old Col and Row,
  // which change only after it agrees.
  bool canSelect = true;
  if (OnSelectCell)
    OnSelectCell(this, col, row, canSelect);
  if (!canSelect)
    return false;
  FCol = col;
  FRow = row;
  Invalidate();
  return true;
}

TCanvas* TDrawGrid::Canvas()
{
  const int w = std::max(1, width()), h = std::max(1, height());
  if (FBitmap->Width() != w || FBitmap->Height() != h)
    FBitmap->SetSize(w, h);
  return FBitmap->Canvas();
}

void TDrawGrid::DrawFocusRect(const TRect& r)
{
  // Every other pixel of the frame inverted, as the system draws focus.
  TCanvas* canvas = Canvas();
  // Flipping the colour bits means that drawing the same frame twice restores the pixels.
  auto invert = [canvas](int x, int y) {
    const TColor c = canvas->Pixel(x, y);
    if (c != CLR_INVALID)
      canvas->SetPixel(x, y, c ^ 0xFFFFFF);
  };
  for (int x = r.Left; x < r.Right; x += 2) {
    invert(x, r.Top);
    // In a frame one pixel high both edges are the same row, and inverting it twice would undo it.
    if (r.Bottom - 1 > r.Top)
      invert(x, r.Bottom - 1);
  }
  for (int y = r.Top + 2; y < r.Bottom - 1; y += 2) {
    invert(r.Left, y);
    if (r.Right - 1 > r.Left)
      invert(r.Right - 1, y);
  }
}

void TDrawGrid::DrawCells()
{
  TCanvas* canvas = Canvas();
  // The lines and the space past the cells.
  canvas->Brush()->SetStyle(bsSolid);
  // The whole bitmap gets the line colour first and the cells are filled over it, so the lines are
  // simply the gaps left between cells.
  canvas->Brush()->SetColor((FOptions & (goVertLine | goHorzLine)) ? clSilver : Color());
  canvas->FillRect(Rect(0, 0, FBitmap->Width(), FBitmap->Height()));
  for (int row = 0; row < FRowCount; ++row)
    for (int col = 0; col < FColCount; ++col) {
      const TRect r = CellRect(col, row);
      if (r.Left >= FBitmap->Width() || r.Top >= FBitmap->Height())
        continue;
      // Set again for each cell, since OnDrawCell may have changed the brush.
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(r);
      TGridDrawState state = 0;
      if (col == FCol && row == FRow) {
        state |= gdSelected;
        if (hasFocus())
          state |= gdFocused;
      }
      if (OnDrawCell)
        OnDrawCell(this, col, row, r, state);
    }
}

void TDrawGrid::Invalidate() { update(); }

void TDrawGrid::Repaint()
{
  // Drawn at once, so the cells can be read back even before the first paint.
  DrawCells();
  // On a visible grid this reaches paintEvent, which draws the cells again, so OnDrawCell can run
  // twice per call.
  repaint();
}

void TDrawGrid::paintEvent(QPaintEvent*)
{
  // Drawing finishes before the painter opens, so none is active on the widget while OnDrawCell
  // runs.
  SafeCall([this] { DrawCells(); });
  QPainter p(this);
  QImage view = FBitmap->ImageView();
  p.drawImage(QPoint(0, 0), view.isNull() ? FBitmap->ToImage() : view);
}

void TDrawGrid::mousePressEvent(QMouseEvent* e)
{
  // The base handler may run code that deletes the grid, so the guard is checked before any member
  // is used.
  QPointer<QWidget> alive(this);
  TWidgetControl<QWidget>::mousePressEvent(e);
  if (!alive || e->button() != Qt::LeftButton)
    return;
  int col = -1, row = -1;
  const QPoint p = e->position().toPoint();
  if (MouseToCell(p.x(), p.y(), col, row))
    SafeCall([&] { SelectCell(col, row); });
}

void TDrawGrid::keyPressEvent(QKeyEvent* e)
{
  int col = FCol, row = FRow;
  switch (e->key()) {
  case Qt::Key_Left: --col; break;
  case Qt::Key_Right: ++col; break;
  case Qt::Key_Up: --row; break;
  case Qt::Key_Down: ++row; break;
  case Qt::Key_Home: col = 0; break;
  case Qt::Key_End: col = FColCount - 1; break;
  default: TWidgetControl<QWidget>::keyPressEvent(e); return;
  }
  // The key is consumed even when the cell cannot move: at column 0, Left asks for column -1,
  // which SelectCell refuses before calling the handler.
  e->accept();
  if (col != FCol || row != FRow)
    SafeCall([&] { SelectCell(col, row); });
}

void TDrawGrid::focusInEvent(QFocusEvent* e)
{
  TWidgetControl<QWidget>::focusInEvent(e);
  // The gdFocused bit of the current cell depends on the focus, so the cells must be drawn again.
  update();
}

void TDrawGrid::focusOutEvent(QFocusEvent* e)
{
  TWidgetControl<QWidget>::focusOutEvent(e);
  update();
}
