/*
 * Measures and draws single runs of text for the canvas. TextOut and TextRect choose the clip and
 * the background cell; PaintText marks that cell and then the glyphs in one Coverage grid, which
 * Apply puts on the target in a single pass. Measuring and drawing take their font from QtFont, so
 * the cell and the pen advance come from the same metrics as the glyphs.
 */
#include "platform/Canvas.h"

#include "platform/CanvasRaster.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

QFont TCanvas::QtFont() const
{
  QFont font = FontToQt(*FFont);
  // As GDI draws: no smoothing, no kerning.
  font.setStyleStrategy(QFont::NoAntialias);
  font.setKerning(false);
  return font;
}

int TCanvas::TextWidth(const QString& text) const { return QFontMetrics(QtFont()).horizontalAdvance(text); }

int TCanvas::TextHeight(const QString&) const
{
  const QFontMetrics metrics(QtFont());
  return metrics.ascent() + metrics.descent();
}

// x, y is the top left of the text cell, so the baseline lies at y + ascent. A null opaque leaves
// the background unmarked.
void TCanvas::PaintText(const TRect& clip, const TRect* opaque, int x, int y, const QString& text)
{
  const QFont font = QtFont();
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(text);
  const int height = metrics.ascent() + metrics.descent();
  // Glyphs may reach beyond the cell (italics, overhangs): leave them room.
  const QRect ink = metrics.boundingRect(text).translated(x, y + metrics.ascent());
  const int slack = metrics.averageCharWidth() + 2;
  TRect box{std::min(x, ink.left()) - slack, std::min(y, ink.top()) - 2, std::max(x + width, ink.right() + 1) + slack,
            std::max(y + height, ink.bottom() + 1) + 2};
  // An opaque rectangle larger than the text widens the box, so that TextRect fills all of r
  // within the clip, even for an empty string.
  if (opaque)
    box = {std::min(box.Left, opaque->Left), std::min(box.Top, opaque->Top), std::max(box.Right, opaque->Right),
           std::max(box.Bottom, opaque->Bottom)};
  CanvasRaster::Coverage cov(CanvasRaster::Intersect(box, clip));
  if (cov.Empty())
    return;
  if (opaque) {
    const TRect fill = CanvasRaster::Intersect(*opaque, cov.Box());
    for (int row = fill.Top; row < fill.Bottom; ++row)
      cov.Span(row, fill.Left, fill.Right - 1, CanvasRaster::BrushInk);
  }
  if (!text.isEmpty()) {
    QImage scratch(cov.Box().Width(), cov.Box().Height(), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
      // The inner block ends the painter before MarkFromImage reads scratch.
      QPainter painter(&scratch);
      painter.setRenderHint(QPainter::TextAntialiasing, false);
      painter.setFont(font);
      painter.setPen(Qt::white);
      painter.drawText(QPoint(x - cov.Box().Left, y + metrics.ascent() - cov.Box().Top), text);
    }
    // Glyph pixels win over the cell's background.
    cov.MarkFromImage(scratch, CanvasRaster::TextInk);
  }
  // Text passes pmCopy whatever the pen's mode is.
  Apply(cov, pmCopy);
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
  Changing();
  const int width = TextWidth(text);
  const TRect cell = Bounds(x, y, width, TextHeight(text));
  PaintText(ClipRect(), FBrush->Style() != bsClear ? &cell : nullptr, x, y, text);
  // A 40 pixel wide text at x = 10 leaves the pen at 50, still at the top of the cell. TextRect
  // leaves the pen where it was.
  FPenPos = {x + width, y};
  Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, const QString& text)
{
  Changing();
  PaintText(CanvasRaster::Intersect(r, ClipRect()), FBrush->Style() != bsClear ? &r : nullptr, x, y, text);
  Changed();
}
