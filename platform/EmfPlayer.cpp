/*
 * Checks an enhanced metafile and plays its records onto a QPainter. Validate has to succeed
 * before DeviceFrame or Play, because both divide by the device sizes it checks. Play walks the
 * records and hands them to Player, which updates the drawing state, keeps created objects by
 * index, and maps coordinates through the world, page and frame transforms. Shapes either collect
 * in an open path or are drawn at once. Drawing is charged to a pixel budget, and playback ends
 * when that or the record limit is exceeded.
 */
#include "platform/EmfPlayer.h"

#include "platform/CodecLimits.h"
#include "platform/EmfState.h"
#include "platform/Exceptions.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

using namespace BmpFormat;

namespace EmfPlayer {

namespace {

using WmfPlayer::ColorRef;
using WmfPlayer::TextRun;

// Covers the fixed header fields read here, the last of which is the four bytes at offset 84.
constexpr size_t HeaderBytes = 88;
constexpr uint32_t EmfSignature = 0x464D4520; // " EMF"
// Object indexes a file may use; the table grows up to this on demand, since
// writers often state too few handles in the header.
constexpr size_t MaxObjects = 65536;

// Types that Visit has no case for are skipped and playback goes on. The 16-bit polyline types lie
// in the same order as the 32-bit ones, 83 higher, and Poly counts on that distance.
enum : uint32_t {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_LINETO = 54,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77,
  EMR_SETDIBITSTODEVICE = 80,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
};

// These numbers come straight from the records; ClipRect also uses them to choose its operation.
enum : uint32_t { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

[[noreturn]] void Invalid() { throw EInvalidGraphic(QStringLiteral("Invalid metafile")); }

// Walks the records from the header on; stops at the end record, at one
// that does not fit, or when visit says so.
template <typename F> void ForEachRecord(const uint8_t* data, size_t size, F visit)
{
  // The position never passes size, because a record longer than the rest ends the walk; the
  // unsigned subtraction therefore cannot wrap.
  size_t pos = 0;
  while (size - pos >= 8) {
    Record r;
    r.type = GetU32(data + pos);
    r.size = GetU32(data + pos + 4);
    r.p = data + pos;
    // The minimum of 8 also guarantees progress: a size of 0 would otherwise repeat the same
    // record forever. The end record itself is not passed to visit.
    if (r.size < 8 || r.size % 4 != 0 || r.size > size - pos || r.type == EMR_EOF || !visit(r))
      return;
    pos += r.size;
  }
}

// A path's region, for the clip operations that combine regions.
QRegion RegionOf(const QPainterPath& path) { return QRegion(path.toFillPolygon().toPolygon(), path.fillRule()); }

// Holds the painter by reference, so it must not outlive it. Points are mapped as their record
// arrives, so the current position and the open path are in painter coordinates and later
// transform changes do not move them.
class Player {
public:
  Player(QPainter& painter, const QRectF& frame, const QRectF& dest, double pxPerMmX, double pxPerMmY)
      : P(painter), FDest(dest), FPxPerMmX(pxPerMmX), FPxPerMmY(pxPerMmY)
  {
    // Qt applies the call made last first: a point loses the frame's origin, is scaled, then moves
    // to dest. With a frame from 10, 100 wide, and a dest from 0, 200 wide, x = 60 becomes 50 and
    // then 100.
    FDeviceToDest.translate(dest.left(), dest.top());
    FDeviceToDest.scale(dest.width() / frame.width(), dest.height() / frame.height());
    FDeviceToDest.translate(-frame.left(), -frame.top());
  }

  bool Visit(const Record& r);
  // The drawing budget ran out: the rest of the records are not played.
  bool Exhausted() const { return FCost > kMaxMetafileDrawPixels; }
  // Undoes the saves the records left open.
  void Finish() { FSaved.Finish(S, P); }

private:
  // Logical coordinates to the painter's: the world transform, the page's
  // mapping mode, then the frame onto dest.
  QTransform PageToDevice() const;
  // Qt multiplies from left to right, so the world transform acts first. The product is worked out
  // anew on each call because records can change its first two factors.
  QTransform T() const { return S.world * PageToDevice() * FDeviceToDest; }
  // The length of a mapped unit step stays right under rotation: a quarter turn that doubles sizes
  // has m11 = 0 and m12 = 2, which gives 2.
  double ScaleX(const QTransform& t) const { return std::hypot(t.m11(), t.m12()); }
  double ScaleY(const QTransform& t) const { return std::hypot(t.m21(), t.m22()); }
  QPointF Map(const QPointF& p) const { return T().map(p); }
  // A box's device rectangle; its right and bottom edges are excluded, as
  // the system draws them.
  QPainterPath BoxPath(const QRectF& box, const QTransform& t) const
  {
    QPainterPath path;
    // An upright box is mapped first and trimmed by one painter pixel afterwards, whatever the
    // scale. A box 10 pixels wide becomes a path 9 wide, whose one-pixel outline touches 10
    // columns.
    if (!t.isRotating()) {
      path.addRect(t.mapRect(box.normalized()).adjusted(0, 0, -1, -1));
      return path;
    }
    path.addRect(box.normalized());
    return t.map(path);
  }

  // Adds a drawing's cost and tells whether it may still be drawn; callers skip the drawing on
  // false. The cost is the part of the box inside dest, widened by the pen, plus 16 so that
  // drawings outside dest count too. A 100 by 50 box well inside with a one-pixel pen costs 102 *
  // 52 + 16 = 5320.
  bool Charge(const QRectF& box)
  {
    const double pen = S.dc.pen.width > 0 ? S.dc.pen.width * ScaleX(T()) : 1.0;
    const double margin = std::isfinite(pen) ? std::min(pen, 1e6) : 1e6;
    const QRectF area = box.normalized().adjusted(-margin, -margin, margin, margin).intersected(FDest);
    const double pixels = area.isValid() ? area.width() * area.height() : 0.0;
    // Converting a NaN or a too large double to an integer is undefined, hence the finite test and
    // the cap.
    FCost += 16 + static_cast<int64_t>(std::isfinite(pixels) ? std::min(pixels, 1e15) : 1e15);
    return !Exhausted();
  }
  // The painter keeps its brush between drawings, so an unfilled shape has to clear it explicitly
  // or it would be filled with the last one.
  void UsePenAndBrush(bool fill)
  {
    P.setPen(S.dc.pen.ToQPen(ScaleX(T())));
    P.setBrush(fill ? S.dc.brush.ToQBrush() : QBrush(Qt::NoBrush));
    P.setBackground(S.dc.bkColor);
    P.setBackgroundMode(S.dc.bkMode == WmfPlayer::OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  }
  // A shape in painter coordinates: added to the open path, or drawn.
  void Shape(const QPainterPath& path, bool fill)
  {
    // Collecting costs nothing yet; the whole path is charged when it is drawn or used as a clip.
    if (FInPath) {
      FPath.addPath(path);
      return;
    }
    if (!Charge(path.controlPointRect()))
      return;
    UsePenAndBrush(fill);
    QPainterPath filled = path;
    filled.setFillRule(S.dc.polyFillMode == WmfPlayer::WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    P.drawPath(filled);
  }
  void DrawPath(bool fill, bool stroke)
  {
    FInPath = false;
    if (!Charge(FPath.controlPointRect()))
      return;
    UsePenAndBrush(fill);
    if (!stroke)
      P.setPen(Qt::NoPen);
    FPath.setFillRule(S.dc.polyFillMode == WmfPlayer::WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    P.drawPath(FPath);
    // Drawing uses the path up, so a following fill or stroke record does not paint it again.
    FPath = QPainterPath();
  }
  void Clip(const QPainterPath& path, uint32_t mode);
  void LineTo(const QPointF& to);

  // Stores an object under the index the record names, replacing what was there. Index 0 and
  // indexes from MaxObjects on are ignored, which bounds how far a record can make the table grow.
  void CreateObject(const Record& r, WmfObject object)
  {
    const uint32_t index = r.U(8);
    if (index == 0 || index >= MaxObjects)
      return;
    if (index >= FObjects.size())
      FObjects.resize(index + 1);
    FObjects[index] = std::move(object);
  }
  void SelectObject(uint32_t index);
  void Poly(const Record& r, bool small);
  void PolyPoly(const Record& r, bool small);
  void ArcLike(const Record& r);
  void Text(const Record& r, bool wide);
  void Blt(const Record& r);
  void ClipRgn(const Record& r);
  void ClipRect(const Record& r, bool exclude);

  QPainter& P;
  QRectF FDest;
  double FPxPerMmX, FPxPerMmY;
  // Fixed for the whole playback, unlike the world and page transforms.
  QTransform FDeviceToDest;
  EmfDc S;
  // Saved states cover both S and the painter, so the two must be saved and restored together.
  WmfPlayer::SavedStates<EmfDc> FSaved;
  std::vector<WmfObject> FObjects;
  bool FInPath = false;
  QPainterPath FPath;
  // Only grows; restoring a saved state gives nothing back.
  int64_t FCost = 0;
};

QTransform Player::PageToDevice() const
{
  double sx = 1, sy = 1;
  // Metric units count upwards while the painter's y runs down, hence the minus sign. At 4 pixels
  // per millimetre, MM_LOMETRIC gives 0.4 pixels per unit, so 100 units are 40 pixels.
  const auto metric = [&](double mmPerUnit) {
    sx = FPxPerMmX * mmPerUnit;
    sy = -FPxPerMmY * mmPerUnit;
  };
  switch (S.mapMode) {
  case MM_LOMETRIC: metric(0.1); break;
  case MM_HIMETRIC: metric(0.01); break;
  case MM_LOENGLISH: metric(0.254); break;
  case MM_HIENGLISH: metric(0.0254); break;
  case MM_TWIPS: metric(25.4 / 1440); break;
  case MM_ISOTROPIC:
  case MM_ANISOTROPIC: {
    // The scale is viewport over window, with 1 standing in for a division by zero. For a window
    // of 100 by 200 and a viewport of 200 by 200 it is 2 and 1; the isotropic mode takes the
    // smaller, 1, for both axes but keeps each sign, so a flipped axis stays flipped.
    const QSizeF w = S.dc.winExt, v = S.vpExt;
    sx = w.width() != 0 ? v.width() / w.width() : 1.0;
    sy = w.height() != 0 ? v.height() / w.height() : 1.0;
    if (S.mapMode == MM_ISOTROPIC) {
      const double m = std::min(std::fabs(sx), std::fabs(sy));
      sx = std::copysign(m, sx);
      sy = std::copysign(m, sy);
    }
    break;
  }
  // Other modes, unknown ones included, keep one unit to one pixel.
  default: break;
  }
  // The offset makes the window origin land on the viewport origin: with origins 10 and 5 and a
  // scale of 2 it is 5 - 20 = -15, and x = 10 maps to 5.
  return QTransform(sx, 0, 0, sy, S.vpOrg.x() - S.dc.winOrg.x() * sx, S.vpOrg.y() - S.dc.winOrg.y() * sy);
}

void Player::SelectObject(uint32_t index)
{
  // Declared out here because o may point to it until the end of the method.
  WmfObject stock;
  const WmfObject* o = nullptr;
  // The top bit marks a stock object: 0x80000007 asks StockObject for number 7, the black pen.
  // Other values index the table, and one beyond its end leaves the selection alone.
  if (index & 0x80000000u) {
    stock = StockObject(index & 0x7FFFFFFFu);
    o = &stock;
  } else if (index < FObjects.size()) {
    o = &FObjects[index];
  } else {
    return;
  }
  // The object is copied into the state, so deleting or replacing its table entry later does not
  // change what is selected. An emptied entry matches none of the three and keeps the earlier
  // selection.
  if (const auto* pen = std::get_if<WmfPen>(o))
    S.dc.pen = *pen;
  else if (const auto* brush = std::get_if<WmfBrush>(o))
    S.dc.brush = *brush;
  else if (const auto* font = std::get_if<WmfFont>(o))
    S.dc.font = *font;
}

void Player::LineTo(const QPointF& to)
{
  // A figure is started only when the path does not already end at the current position; starting
  // one for every line would split a connected outline into pieces that cannot be closed or
  // joined.
  if (FInPath) {
    if (FPath.elementCount() == 0 || FPath.currentPosition() != S.dc.devicePos)
      FPath.moveTo(S.dc.devicePos);
    FPath.lineTo(to);
  } else if (Charge(QRectF(S.dc.devicePos, to))) {
    UsePenAndBrush(false);
    P.drawLine(S.dc.devicePos, to);
  }
  // The position moves on even when the line was collected or refused by the budget.
  S.dc.devicePos = to;
}

// The polyline family: bounds, a count, then the points as 32- or 16-bit pairs.
void Player::Poly(const Record& r, bool small)
{
  const uint32_t count = r.U(24);
  const size_t unit = small ? 4 : 8;
  // Checked before reserve, so the count cannot ask for more memory than the record's own length
  // justifies.
  if (count == 0 || !r.Fits(28, count, unit))
    return;
  const QTransform t = T();
  QPolygonF points;
  points.reserve(static_cast<qsizetype>(count));
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 28 + i * unit;
    points << t.map(small ? QPointF(r.S(at), r.S(at + 2)) : r.Point(at));
  }
  // Brings the 16-bit types down to their 32-bit twins: 87 - 83 = 4, a polyline.
  const uint32_t kind = small ? r.type - (EMR_POLYBEZIER16 - EMR_POLYBEZIER) : r.type;
  const bool continues = kind == EMR_POLYBEZIERTO || kind == EMR_POLYLINETO;
  // The continuing kinds store no start point; the current position becomes the first one.
  if (continues)
    points.prepend(S.dc.devicePos);
  QPainterPath path(points.first());
  // A curve takes two control points and an end point after the start. With seven points the loop
  // runs at 1 and 4 and makes two curves; one or two left-over points are dropped.
  if (kind == EMR_POLYBEZIER || kind == EMR_POLYBEZIERTO) {
    for (qsizetype i = 1; i + 2 < points.size(); i += 3)
      path.cubicTo(points[i], points[i + 1], points[i + 2]);
  } else {
    for (qsizetype i = 1; i < points.size(); ++i)
      path.lineTo(points[i]);
  }
  if (kind == EMR_POLYGON)
    path.closeSubpath();
  if (continues) {
    if (FInPath) {
      // The figure goes on from the current position.
      if (FPath.elementCount() == 0 || FPath.currentPosition() != S.dc.devicePos)
        FPath.moveTo(S.dc.devicePos);
      // connectPath extends the last figure, whereas addPath in Shape would begin a new one.
      FPath.connectPath(path);
    } else {
      Shape(path, false);
    }
    // Taken from the path rather than the points, so left-over curve points do not move the
    // position.
    S.dc.devicePos = path.currentPosition();
    return;
  }
  Shape(path, kind == EMR_POLYGON);
}

// Bounds, the number of polygons and of points, each polygon's count, then the points.
void Player::PolyPoly(const Record& r, bool small)
{
  const uint32_t polygons = r.U(24), total = r.U(28);
  const size_t unit = small ? 4 : 8;
  // Both the counts and the points must fit before any is read. The sum is made in 64 bits so that
  // a huge polygon count cannot wrap round to a small offset.
  if (!r.Fits(32, polygons, 4) || !r.Fits(32 + uint64_t{polygons} * 4, total, unit))
    return;
  const bool closed = r.type == EMR_POLYPOLYGON || r.type == EMR_POLYPOLYGON16;
  const QTransform t = T();
  QPainterPath path;
  size_t at = 32 + size_t{polygons} * 4, used = 0;
  for (size_t k = 0; k < polygons; ++k) {
    const uint32_t n = r.U(32 + 4 * k);
    // The number used never exceeds total, so the subtraction cannot wrap. A polygon claiming more
    // points than are left ends the loop, and those before it are still drawn.
    if (n > total - used)
      break;
    used += n;
    QPolygonF points;
    for (size_t i = 0; i < n; ++i, at += unit)
      points << t.map(small ? QPointF(r.S(at), r.S(at + 2)) : r.Point(at));
    if (points.isEmpty())
      continue;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
      path.lineTo(points[i]);
    if (closed)
      path.closeSubpath();
  }
  // All figures go into one path so that the fill mode applies across them: with odd-even filling,
  // a polygon inside another leaves a hole.
  Shape(path, closed);
}

// Arc, chord and pie: the part of the ellipse counter-clockwise from the
// radial through the start point to the radial through the end point.
void Player::ArcLike(const Record& r)
{
  if (!r.Has(40))
    return;
  const QTransform t = T();
  const QRectF box = t.mapRect(r.Box(8).normalized()).adjusted(0, 0, -1, -1);
  // After the one-pixel trim a box of one pixel or less has no area left, so nothing is drawn.
  if (box.width() <= 0 || box.height() <= 0)
    return;
  const WmfPlayer::ArcKind kind = r.type == EMR_PIE     ? WmfPlayer::ArcKind::Pie
                                  : r.type == EMR_CHORD ? WmfPlayer::ArcKind::Chord
                                                        : WmfPlayer::ArcKind::Arc;
  const QPainterPath path = WmfPlayer::ArcPath(box, t.map(r.Point(24)), t.map(r.Point(32)), kind);
  // Chord and pie are closed shapes and get the brush; an arc is only stroked.
  Shape(path, r.type != EMR_ARC);
}

// Bounds, graphics mode, scales, then the text block: reference point, the
// number of characters and their offset, options, the clip rectangle and
// the offset of the advances.
void Player::Text(const Record& r, bool wide)
{
  if (!r.Has(76))
    return;
  const QTransform t = T();
  TextRun run;
  const uint32_t count = r.U(44), offString = r.U(48), offDx = r.U(72);
  run.options = r.U(52);
  run.rect = t.mapRect(r.Box(56).normalized());
  // The string must lie inside the record before the count is used to reserve or copy.
  if (!r.Fits(offString, count, wide ? 2 : 1))
    return;
  if (wide) {
    run.unicode = true;
    run.text.reserve(static_cast<qsizetype>(count));
    for (size_t i = 0; i < count; ++i)
      run.text.append(QChar(static_cast<uint16_t>(r.S(offString + 2 * i))));
  } else {
    // Narrow text is handed on as raw bytes, not decoded here.
    run.bytes.assign(r.p + offString, r.p + offString + count);
  }
  const double sx = ScaleX(t), sy = ScaleY(t);
  // The advances are optional: when they are absent or do not fit, dx stays empty and the text is
  // still drawn.
  if (offDx != 0 && r.Fits(offDx, count, 4))
    for (size_t i = 0; i < count; ++i)
      run.dx.push_back(r.I(offDx + 4 * i));
  // With TA_UPDATECP the text starts at the current position and the record's own reference point
  // is ignored.
  run.reference = S.dc.textAlign & WmfPlayer::TA_UPDATECP ? S.dc.devicePos : t.map(r.Point(36));
  // Glyphs cover about a square of the font's height each.
  const double glyph = std::clamp(std::fabs(S.dc.font.height * sy), 1.0, 1e6);
  // An estimate for the budget only: nine characters of a font 12 pixels high are charged as 120
  // by 12.
  const QRectF covered(run.reference, QSizeF(glyph * (static_cast<double>(count) + 1), glyph));
  if (!Charge(run.rect.isValid() ? run.rect.united(covered) : covered))
    return;
  // Infinite or NaN values, which extreme transforms can produce, must not reach the text drawing.
  if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(run.reference.x()) ||
      !std::isfinite(run.reference.y()))
    return;
  const double advance = DrawTextRun(P, S.dc, run, sx, sy);
  if (S.dc.textAlign & WmfPlayer::TA_UPDATECP)
    S.dc.devicePos.rx() += advance;
}

void Player::Blt(const Record& r)
{
  // Where each kind keeps its fields: destination, source, bitmap, operation.
  int32_t xDest = r.I(24), yDest = r.I(28), cxDest = 0, cyDest = 0, xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
  uint32_t rop = WmfPlayer::SRCCOPY, offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0;
  bool fromDib = true; // the source rectangle counts rows as the bitmap stores them
  switch (r.type) {
  case EMR_BITBLT:
  case EMR_STRETCHBLT:
    if (!r.Has(100))
      return;
    cxDest = r.I(32), cyDest = r.I(36), rop = r.U(40), xSrc = r.I(44), ySrc = r.I(48);
    offBmi = r.U(84), cbBmi = r.U(88), offBits = r.U(92), cbBits = r.U(96);
    // A plain BitBlt has no source size of its own; it copies at the destination's logical size.
    cxSrc = r.type == EMR_STRETCHBLT ? r.I(100) : cxDest;
    cySrc = r.type == EMR_STRETCHBLT ? r.I(104) : cyDest;
    fromDib = false;
    break;
  case EMR_STRETCHDIBITS:
  case EMR_SETDIBITSTODEVICE:
    if (!r.Has(76))
      return;
    xSrc = r.I(32), ySrc = r.I(36), cxSrc = r.I(40), cySrc = r.I(44);
    offBmi = r.U(48), cbBmi = r.U(52), offBits = r.U(56), cbBits = r.U(60);
    if (r.type == EMR_STRETCHDIBITS)
      rop = r.U(68), cxDest = r.I(72), cyDest = r.I(76);
    else
      cxDest = cxSrc, cyDest = cySrc;
    break;
  default: return;
  }
  const QTransform t = T();
  // The far corner is added in 64 bits, since position plus size can exceed 32. Width or height
  // may come out negative, which the mirroring below needs to see, so the rectangle is normalized
  // only for drawing.
  const QRectF target =
      QRectF(t.map(QPointF(xDest, yDest)), t.map(QPointF(int64_t{xDest} + cxDest, int64_t{yDest} + cyDest)));
  if (!Charge(target))
    return;
  // Without a bitmap the operation works with the selected brush alone.
  if (cbBmi == 0) {
    WmfPlayer::PatternBlt(P, S.dc.brush.ToQBrush(), rop, target.normalized());
    return;
  }
  QImage image;
  bool bottomUp = false;
  if (!ReadDib(r, offBmi, cbBmi, offBits, cbBits, image, bottomUp))
    return;
  // Source rows of a bottom-up DIB are counted from the bottom, while the decoded image has its
  // top row first. In an image 100 high, ySrc 10 and cySrc 20 give a top of 100 - 10 - 20 = 70.
  const int64_t top = fromDib && bottomUp ? int64_t{image.height()} - ySrc - cySrc : ySrc;
  // Clamping to half the int range leaves QRect room to add the height without overflow.
  const QRect source = QRect(xSrc, static_cast<int>(std::clamp<int64_t>(top, INT_MIN / 2, INT_MAX / 2)), cxSrc, cySrc)
                           .normalized()
                           .intersected(image.rect());
  if (source.isEmpty())
    return;
  image = image.copy(source);
  // An axis is mirrored when exactly one of the two sizes is negative: a target width of -50 with
  // cxSrc 50 mirrors, while -50 with -50 cancels out.
  const bool mirrorX = (target.width() < 0) != (cxSrc < 0), mirrorY = (target.height() < 0) != (cySrc < 0);
  if (mirrorX || mirrorY)
    image = image.mirrored(mirrorX, mirrorY);
  // Keeps the composition mode and the smoothing hint from leaking into later drawings.
  P.save();
  P.setCompositionMode(WmfPlayer::ModeForRop(rop));
  P.setRenderHint(QPainter::SmoothPixmapTransform, S.dc.stretchMode == WmfPlayer::HALFTONE);
  P.drawImage(target.normalized(), image);
  P.restore();
}

void Player::Clip(const QPainterPath& path, uint32_t mode)
{
  switch (mode) {
  case RGN_COPY: P.setClipPath(path, Qt::ReplaceClip); break;
  // With no clip set there is nothing to intersect with, so the path becomes the clip.
  case RGN_AND: P.setClipPath(path, P.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip); break;
  case RGN_OR:
  case RGN_XOR:
  case RGN_DIFF: {
    // An unclipped painter counts as clipped to dest, so that a difference has an area to cut
    // from.
    const QRegion current = P.hasClipping() ? P.clipRegion() : QRegion(FDest.toAlignedRect());
    const QRegion other = RegionOf(path);
    P.setClipRegion(mode == RGN_OR    ? current.united(other)
                    : mode == RGN_XOR ? current.xored(other)
                                      : current.subtracted(other));
    break;
  }
  default: break;
  }
}

// The region's size and the mode, then its header (size, type, count, size,
// bounds) and its rectangles in device units.
void Player::ClipRgn(const Record& r)
{
  const uint32_t bytes = r.U(8), mode = r.U(12);
  // A copy without a usable region removes the clip; the other modes then change nothing.
  if (bytes == 0 || !r.Fits(16, bytes, 1) || bytes < 32) {
    if (mode == RGN_COPY)
      P.setClipping(false);
    return;
  }
  const uint32_t count = r.U(24);
  if (!r.Fits(48, count, 16))
    return;
  QPainterPath path;
  // The rectangles are mapped from device units directly; using T() would apply the world and page
  // transforms to them as well.
  for (size_t i = 0; i < count; ++i)
    path.addRect(FDeviceToDest.mapRect(r.Box(48 + 16 * i).normalized()));
  if (!Charge(path.controlPointRect()))
    return;
  Clip(path, mode);
}

void Player::ClipRect(const Record& r, bool exclude)
{
  if (!r.Has(24))
    return;
  Clip(BoxPath(r.Box(8), T()), exclude ? RGN_DIFF : RGN_AND);
}

// Carries out one record by changing the state, storing an object or drawing. It returns true even
// for unknown types, so stopping early is left to the conditions in Play.
bool Player::Visit(const Record& r)
{
  const auto transform = [&](size_t at) {
    return QTransform(r.F(at), r.F(at + 4), r.F(at + 8), r.F(at + 12), r.F(at + 16), r.F(at + 20));
  };
  const auto finite = [](const QTransform& m) {
    return std::isfinite(m.m11()) && std::isfinite(m.m12()) && std::isfinite(m.m21()) && std::isfinite(m.m22()) &&
           std::isfinite(m.dx()) && std::isfinite(m.dy());
  };
  switch (r.type) {
  case EMR_SAVEDC: FSaved.Save(S, P); break;
  case EMR_RESTOREDC: FSaved.Restore(r.I(8), S, P); break;
  case EMR_SETMAPMODE: S.mapMode = r.I(8); break;
  case EMR_SETWINDOWEXTEX: S.dc.winExt = QSizeF(r.I(8), r.I(12)); break;
  case EMR_SETWINDOWORGEX: S.dc.winOrg = r.Point(8); break;
  case EMR_SETVIEWPORTEXTEX: S.vpExt = QSizeF(r.I(8), r.I(12)); break;
  case EMR_SETVIEWPORTORGEX: S.vpOrg = r.Point(8); break;
  case EMR_SCALEVIEWPORTEXTEX:
  case EMR_SCALEWINDOWEXTEX:
    // A zero divisor leaves the extent unchanged. Otherwise an extent of 200 scaled by 3 over 2
    // becomes 300.
    if (r.I(12) != 0 && r.I(20) != 0) {
      QSizeF& ext = r.type == EMR_SCALEWINDOWEXTEX ? S.dc.winExt : S.vpExt;
      ext = QSizeF(ext.width() * r.I(8) / r.I(12), ext.height() * r.I(16) / r.I(20));
    }
    break;
  case EMR_SETWORLDTRANSFORM:
    // A single infinite or NaN entry would spoil the coordinates mapped afterwards, so such a
    // matrix is dropped and the old one stays.
    if (r.Has(32) && finite(transform(8)))
      S.world = transform(8);
    break;
  case EMR_MODIFYWORLDTRANSFORM:
    if (r.Has(36) && finite(transform(8))) {
      // Mode 2 applies the new transform before the present one, mode 3 after it. With a present
      // shift of 10 and a new scale of 2, x = 5 becomes 20 in mode 2 and 30 in mode 3.
      switch (r.U(32)) {
      case 1: S.world = QTransform(); break;
      case 2: S.world = transform(8) * S.world; break;
      case 3: S.world = S.world * transform(8); break;
      case 4: S.world = transform(8); break;
      default: break;
      }
    }
    break;
  case EMR_SETBKMODE: S.dc.bkMode = r.I(8); break;
  case EMR_SETPOLYFILLMODE: S.dc.polyFillMode = r.I(8); break;
  case EMR_SETSTRETCHBLTMODE: S.dc.stretchMode = r.I(8); break;
  case EMR_SETTEXTALIGN: S.dc.textAlign = r.U(8); break;
  case EMR_SETTEXTCOLOR: S.dc.textColor = ColorRef(r.U(8)); break;
  case EMR_SETBKCOLOR: S.dc.bkColor = ColorRef(r.U(8)); break;
  case EMR_MOVETOEX:
    S.dc.devicePos = Map(r.Point(8));
    if (FInPath)
      FPath.moveTo(S.dc.devicePos);
    break;
  case EMR_LINETO: LineTo(Map(r.Point(8))); break;
  case EMR_SETPIXELV:
    if (r.Has(20) && Charge(QRectF(Map(r.Point(8)), QSizeF(1, 1)))) {
      P.save();
      P.setPen(ColorRef(r.U(16)));
      P.drawPoint(Map(r.Point(8)));
      P.restore();
    }
    break;
  case EMR_RECTANGLE:
  case EMR_ELLIPSE:
    if (r.Has(24)) {
      const QTransform t = T();
      QPainterPath path;
      if (r.type == EMR_RECTANGLE) {
        path = BoxPath(r.Box(8), t);
      } else {
        path.addEllipse(r.Box(8).normalized());
        // A rotated ellipse is mapped as a path; an upright one is rebuilt from the mapped box so
        // that it loses one pixel at the right and bottom, as BoxPath does.
        path = t.isRotating() ? t.map(path) : [&] {
          QPainterPath e;
          e.addEllipse(t.mapRect(r.Box(8).normalized()).adjusted(0, 0, -1, -1));
          return e;
        }();
      }
      Shape(path, true);
    }
    break;
  case EMR_ROUNDRECT:
    if (r.Has(32)) {
      QPainterPath path;
      // The record gives the full width and height of the corner ellipse and Qt wants radii: a
      // corner width of 20 becomes a radius of 10.
      path.addRoundedRect(r.Box(8).normalized(), std::fabs(r.I(24)) / 2.0, std::fabs(r.I(28)) / 2.0);
      Shape(T().map(path), true);
    }
    break;
  case EMR_ARC:
  case EMR_CHORD:
  case EMR_PIE: ArcLike(r); break;
  case EMR_POLYBEZIER:
  case EMR_POLYGON:
  case EMR_POLYLINE:
  case EMR_POLYBEZIERTO:
  case EMR_POLYLINETO: Poly(r, false); break;
  case EMR_POLYBEZIER16:
  case EMR_POLYGON16:
  case EMR_POLYLINE16:
  case EMR_POLYBEZIERTO16:
  case EMR_POLYLINETO16: Poly(r, true); break;
  case EMR_POLYPOLYLINE:
  case EMR_POLYPOLYGON: PolyPoly(r, false); break;
  case EMR_POLYPOLYLINE16:
  case EMR_POLYPOLYGON16: PolyPoly(r, true); break;
  case EMR_BEGINPATH:
    FInPath = true;
    FPath = QPainterPath();
    break;
  // Only collecting ends here; FPath is kept for the fill, stroke or clip record that follows.
  case EMR_ENDPATH: FInPath = false; break;
  case EMR_ABORTPATH:
    FInPath = false;
    FPath = QPainterPath();
    break;
  case EMR_CLOSEFIGURE:
    if (FInPath)
      FPath.closeSubpath();
    break;
  case EMR_FILLPATH: DrawPath(true, false); break;
  case EMR_STROKEANDFILLPATH: DrawPath(true, true); break;
  case EMR_STROKEPATH: DrawPath(false, true); break;
  case EMR_SELECTCLIPPATH:
    FInPath = false;
    if (Charge(FPath.controlPointRect()))
      Clip(FPath, r.U(8));
    // The path is used up by becoming the clip, just as it is by drawing.
    FPath = QPainterPath();
    break;
  case EMR_EXTSELECTCLIPRGN: ClipRgn(r); break;
  case EMR_INTERSECTCLIPRECT: ClipRect(r, false); break;
  case EMR_EXCLUDECLIPRECT: ClipRect(r, true); break;
  case EMR_EXTTEXTOUTA: Text(r, false); break;
  case EMR_EXTTEXTOUTW: Text(r, true); break;
  case EMR_BITBLT:
  case EMR_STRETCHBLT:
  case EMR_STRETCHDIBITS:
  case EMR_SETDIBITSTODEVICE: Blt(r); break;
  case EMR_SELECTOBJECT: SelectObject(r.U(8)); break;
  case EMR_DELETEOBJECT:
    // The entry is emptied rather than erased, since erasing would shift the indexes of the
    // objects after it.
    if (r.U(8) < FObjects.size())
      FObjects[r.U(8)] = std::monostate{};
    break;
  case EMR_CREATEPEN: CreateObject(r, ReadPen(r)); break;
  case EMR_EXTCREATEPEN: CreateObject(r, ReadExtPen(r)); break;
  case EMR_CREATEBRUSHINDIRECT: CreateObject(r, ReadBrush(r)); break;
  case EMR_CREATEDIBPATTERNBRUSHPT: CreateObject(r, ReadDibBrush(r)); break;
  case EMR_EXTCREATEFONTINDIRECTW: CreateObject(r, ReadFont(r)); break;
  default: break;
  }
  return true;
}

} // namespace

// Raises EInvalidGraphic for a malformed file and EPictureTooLarge for one with too many records,
// and draws nothing.
void Validate(const uint8_t* data, size_t size)
{
  if (size < HeaderBytes || GetU32(data) != EMR_HEADER || GetU32(data + 40) != EmfSignature)
    Invalid();
  const uint32_t headerSize = GetU32(data + 4), total = GetU32(data + 48);
  // The stated size may be smaller than the data; bytes beyond it are neither checked nor played.
  if (headerSize < HeaderBytes || headerSize % 4 != 0 || total < headerSize || total > size)
    Invalid();
  // The device's size in pixels and in millimetres; the latter two are divisors in DeviceFrame and
  // Play.
  if (GetI32(data + 72) <= 0 || GetI32(data + 76) <= 0 || GetI32(data + 80) <= 0 || GetI32(data + 84) <= 0)
    Invalid();
  // The description and pixel-format blocks lie inside the header.
  const auto inside = [&](uint32_t count, uint32_t offset, uint64_t unit) {
    // An empty block passes whatever its offset. The end is computed in 64 bits so that a large
    // count cannot wrap.
    return count == 0 || (offset >= HeaderBytes && uint64_t{offset} + count * unit <= headerSize);
  };
  if (!inside(GetU32(data + 60), GetU32(data + 64), 2))
    Invalid();
  // A shorter header has no pixel-format fields, and the bytes at 88 would belong to the next
  // record.
  if (headerSize >= 100 && !inside(GetU32(data + 88), GetU32(data + 92), 1))
    Invalid();
  // The records, each a whole number of words, fill the file up to its stated size.
  uint64_t pos = headerSize;
  // Starts at 1 because the header is itself a record.
  int64_t records = 1;
  while (pos < total) {
    if (total - pos < 8)
      Invalid();
    const uint32_t recordSize = GetU32(data + pos + 4);
    if (recordSize < 8 || recordSize % 4 != 0 || recordSize > total - pos)
      Invalid();
    if (++records > kMaxMetafileRecords)
      throw EPictureTooLarge(QStringLiteral("Metafile has too many records"));
    pos += recordSize;
  }
}

// Converts the frame from hundredths of a millimetre to device pixels. A device 1000 pixels and
// 250 mm wide has 4 pixels per millimetre, so a frame from 0 to 5000 is 200 pixels wide. At least
// one pixel is returned each way, since Player divides by both sizes.
QRectF DeviceFrame(const uint8_t* data)
{
  const double pxPerMmX = static_cast<double>(GetI32(data + 72)) / GetI32(data + 80);
  const double pxPerMmY = static_cast<double>(GetI32(data + 76)) / GetI32(data + 84);
  const double left = GetI32(data + 24) * pxPerMmX / 100, top = GetI32(data + 28) * pxPerMmY / 100;
  const double right = GetI32(data + 32) * pxPerMmX / 100, bottom = GetI32(data + 36) * pxPerMmY / 100;
  return QRectF(left, top, std::max(right - left, 1.0), std::max(bottom - top, 1.0));
}

void Play(const uint8_t* data, size_t size, QPainter& painter, const QRectF& dest)
{
  if (size < HeaderBytes)
    return;
  const double pxPerMmX = static_cast<double>(GetI32(data + 72)) / GetI32(data + 80);
  const double pxPerMmY = static_cast<double>(GetI32(data + 76)) / GetI32(data + 84);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  Player player(painter, DeviceFrame(data), dest, pxPerMmX, pxPerMmY);
  int64_t records = 0;
  // The walk is held to the smaller of the buffer and the stated size.
  ForEachRecord(data, std::min<size_t>(size, GetU32(data + 48)), [&](const Record& r) {
    // The limits are tested around the visit: a record past the count is not visited, and one that
    // overruns the budget is the last.
    return ++records <= kMaxMetafileRecords && player.Visit(r) && !player.Exhausted();
  });
  // Saves left open by the records must be undone before the painter's own restore, or that would
  // take back one of theirs instead.
  player.Finish();
  painter.restore();
}

} // namespace EmfPlayer
