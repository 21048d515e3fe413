#include "app/ProgramCursors.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

constexpr int kSize = 32;

// A small crosshair centred on the hot spot, which every drawing cursor
// shares so that the user sees exactly where the tool acts.
void DrawCross(QPainter& p, QPoint at)
{
  p.setPen(QPen(Qt::white, 3));
  p.drawLine(at.x() - 6, at.y(), at.x() + 6, at.y());
  p.drawLine(at.x(), at.y() - 6, at.x(), at.y() + 6);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(at.x() - 6, at.y(), at.x() + 6, at.y());
  p.drawLine(at.x(), at.y() - 6, at.x(), at.y() + 6);
}

void Outlined(QPainter& p, const QColor& fill)
{
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(fill);
}

} // namespace

QCursor MakeProgramCursor(int id)
{
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  QPoint hot(7, 7);
  switch (id) {
  case 1:  // colour picker: a dropper whose tip is the hot spot
    hot = QPoint(2, 29);
    Outlined(p, QColor(200, 200, 200));
    p.drawPolygon(QPolygon({QPoint(2, 29), QPoint(4, 23), QPoint(18, 9), QPoint(22, 13), QPoint(8, 27)}));
    Outlined(p, Qt::black);
    p.drawEllipse(QRect(19, 3, 9, 9));
    break;
  case 2:  // shape: crosshair with a small rectangle
    DrawCross(p, hot);
    Outlined(p, Qt::transparent);
    p.drawRect(QRect(14, 14, 12, 9));
    break;
  case 3:  // pen: a pencil whose point is the hot spot
    hot = QPoint(2, 29);
    Outlined(p, QColor(240, 200, 80));
    p.drawPolygon(QPolygon({QPoint(2, 29), QPoint(4, 22), QPoint(22, 4), QPoint(27, 9), QPoint(9, 27)}));
    break;
  case 4:  // eraser: a block whose corner is the hot spot
    hot = QPoint(4, 4);
    Outlined(p, QColor(250, 250, 250));
    p.drawRect(QRect(4, 4, 14, 10));
    break;
  case 5:  // select: crosshair with a dotted frame
    DrawCross(p, hot);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(14, 14, 12, 9));
    break;
  case 6:  // move: four arrows
    hot = QPoint(15, 15);
    Outlined(p, Qt::black);
    p.drawPolygon(QPolygon({QPoint(15, 2), QPoint(20, 8), QPoint(10, 8)}));
    p.drawPolygon(QPolygon({QPoint(15, 28), QPoint(20, 22), QPoint(10, 22)}));
    p.drawPolygon(QPolygon({QPoint(2, 15), QPoint(8, 10), QPoint(8, 20)}));
    p.drawPolygon(QPolygon({QPoint(28, 15), QPoint(22, 10), QPoint(22, 20)}));
    break;
  default:  // fill: crosshair with a bucket
    DrawCross(p, hot);
    Outlined(p, QColor(120, 160, 220));
    p.drawPolygon(QPolygon({QPoint(14, 16), QPoint(22, 12), QPoint(28, 22), QPoint(20, 27)}));
    break;
  }
  p.end();
  return QCursor(pixmap, hot.x(), hot.y());
}
