/*
 * Turns the parameter words of metafile create records into pen, brush and font objects, and those
 * objects into Qt pens and brushes when something is drawn. The Read functions fetch fields
 * through Word and Dword, which give zero past the record's end, so a short record yields defaults
 * and never reads outside its data. The rest maps raster operations to Qt composition modes and
 * builds arc outlines. No state is kept between calls.
 */
#include "platform/WmfState.h"

#include "platform/DibImage.h"
#include "platform/BmpFormat.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cmath>

using namespace BmpFormat;

namespace WmfPlayer {

namespace {
int16_t Word(const uint8_t* params, size_t words, size_t i)
{
  return i < words ? static_cast<int16_t>(GetU16(params + 2 * i)) : 0;
}
// Low word first. Both halves go through uint16_t because Word is signed: a low word of 0xFF00
// would otherwise sign-extend and overwrite the high half. Words 0xFF00, 0x0001 give 0x0001FF00.
uint32_t Dword(const uint8_t* params, size_t words, size_t i)
{
  return static_cast<uint16_t>(Word(params, words, i)) |
         (static_cast<uint32_t>(static_cast<uint16_t>(Word(params, words, i + 1))) << 16);
}
} // namespace

// Red is the lowest byte, so 0x000000FF is pure red; the top byte is ignored.
QColor ColorRef(uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

QPainter::CompositionMode ModeForRop(uint32_t rop)
{
  switch (rop) {
  case SRCAND: return QPainter::RasterOp_SourceAndDestination;
  case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
  case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
  case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
  // SRCCOPY and any code not listed end up here as a plain copy.
  default: return QPainter::CompositionMode_Source;
  }
}

// The save and restore keep the composition mode from leaking into later drawing. An operation not
// listed leaves the picture untouched.
void PatternBlt(QPainter& painter, const QBrush& brush, uint32_t rop, const QRectF& rect)
{
  painter.save();
  painter.setPen(Qt::NoPen);
  switch (rop) {
  case PATCOPY: painter.fillRect(rect, brush); break;
  case PATINVERT:
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(rect, brush);
    break;
  case DSTINVERT:
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(rect, Qt::black);
    break;
  case BLACKNESS: painter.fillRect(rect, Qt::black); break;
  case WHITENESS: painter.fillRect(rect, Qt::white); break;
  default: break;
  }
  painter.restore();
}

// With scale 0.25 a width of 20 becomes 5 pixels, while 3 rounds to 1 and so may still be dashed.
QPen WmfPen::ToQPen(double scale) const
{
  const unsigned kind = style & 0x0F;
  if (kind == 5) // PS_NULL
    return Qt::NoPen;
  // Width 0 is one pixel; wider pens scale with the mapping and draw solid.
  const double w = width <= 0 ? 1.0 : std::max(1.0, std::round(width * scale));
  // Qt takes width 0 as a cosmetic pen, one pixel wide under any transform.
  QPen pen(color, w <= 1.0 ? 0.0 : w);
  if (w <= 1.0) {
    switch (kind) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    default: break;
    }
  }
  switch (style & 0x0F00) {
  case 0x0100: pen.setCapStyle(Qt::SquareCap); break;
  case 0x0200: pen.setCapStyle(Qt::FlatCap); break;
  default: pen.setCapStyle(Qt::RoundCap); break;
  }
  switch (style & 0xF000) {
  case 0x1000: pen.setJoinStyle(Qt::BevelJoin); break;
  case 0x2000: pen.setJoinStyle(Qt::MiterJoin); break;
  default: pen.setJoinStyle(Qt::RoundJoin); break;
  }
  return pen;
}

QBrush WmfBrush::ToQBrush() const
{
  switch (style) {
  case 0: return QBrush(color);
  case 1: return Qt::NoBrush; // BS_NULL
  case 2: {                   // BS_HATCHED
    static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return QBrush(color, hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
  }
  // ReadPatternBrush's style 5 lands here; without an image the brush falls back to its plain
  // colour.
  default: return pattern.isNull() ? QBrush(color) : QBrush(pattern);
  }
}

QPainterPath ArcPath(const QRectF& box, const QPointF& start, const QPointF& end, ArcKind kind)
{
  QPainterPath path;
  if (box.width() <= 0 || box.height() <= 0)
    return path;
  const QPointF c = box.center();
  // Offsets are divided by the box's size, which gives the angle on the circle the ellipse is
  // stretched from, as arcTo expects. Y is negated because device y grows downwards while Qt's
  // angles run counter-clockwise.
  const auto angle = [&](const QPointF& p) {
    return std::atan2(-(p.y() - c.y()) / box.height(), (p.x() - c.x()) / box.width()) * 180.0 / M_PI;
  };
  const double a0 = angle(start);
  // From the right middle (0) to the top middle (90) the sweep is 90; swapped, -90 becomes 270.
  // Equal points give 360, the whole ellipse.
  double sweep = angle(end) - a0;
  if (sweep <= 0)
    sweep += 360;
  if (kind == ArcKind::Pie) {
    path.moveTo(c);
    path.arcTo(box, a0, sweep);
    path.closeSubpath();
  } else {
    // Without this move arcTo would first draw a line from the path's origin to the arc.
    path.arcMoveTo(box, a0);
    path.arcTo(box, a0, sweep);
    if (kind == ArcKind::Chord)
      path.closeSubpath();
  }
  return path;
}

WmfObject ReadPen(const uint8_t* params, size_t words)
{
  WmfPen pen;
  pen.style = static_cast<uint16_t>(Word(params, words, 0));
  pen.width = Word(params, words, 1); // the point's x; y is unused
  pen.color = ColorRef(Dword(params, words, 3));
  return pen;
}

WmfObject ReadBrush(const uint8_t* params, size_t words)
{
  WmfBrush brush;
  brush.style = static_cast<uint16_t>(Word(params, words, 0));
  brush.color = ColorRef(Dword(params, words, 1));
  brush.hatch = static_cast<uint16_t>(Word(params, words, 3));
  return brush;
}

WmfObject ReadPatternBrush(const uint8_t* params, size_t words)
{
  WmfBrush brush;
  brush.style = 5; // BS_DIBPATTERN
  // The bitmap follows two leading words, so 30 words leave 56 bytes from offset 4. The test also
  // keeps words - 2 from wrapping round.
  if (words > 2) {
    try {
      TBitmap dib;
      DibImage::Load(params + 4, 2 * (words - 2), dib);
      brush.pattern = dib.ToImage();
    } catch (const EInvalidGraphic&) {
      brush.style = 0; // an unreadable pattern paints in the default colour
      brush.color = Qt::black;
    }
  }
  return brush;
}

WmfObject ReadFont(const uint8_t* params, size_t words)
{
  WmfFont font;
  font.height = Word(params, words, 0);
  font.width = Word(params, words, 1);
  font.escapement = Word(params, words, 2);
  font.weight = Word(params, words, 4);
  // Bytes 10 to 13 follow the five leading words; like Word, this gives 0 past the end.
  const auto byteAt = [&](size_t i) -> uint8_t { return i < 2 * words ? params[i] : 0; };
  font.italic = byteAt(10) != 0;
  font.underline = byteAt(11) != 0;
  font.strikeOut = byteAt(12) != 0;
  font.charSet = byteAt(13);
  QByteArray face;
  // The face name ends at a zero byte, after 32 bytes or with the record, whichever comes first,
  // so it needs no terminator.
  for (size_t i = 18; i < 18 + 32 && i < 2 * words && params[i] != 0; ++i)
    face.append(static_cast<char>(params[i]));
  font.face = QString::fromLatin1(face);
  return font;
}

} // namespace WmfPlayer
