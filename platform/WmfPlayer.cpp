/*
 * Plays a Windows metafile, a header followed by a chain of records, onto a QPainter. Validate
 * checks the header and the chain and throws EInvalidGraphic; Play walks the same chain through
 * ForEachRecord and hands each record to Player::Visit. A record either changes the drawing state
 * S, changes the object table, or draws with that state after its coordinates went through Map.
 * Most drawing first passes Charge, whose running cost ends playback once the budget is spent.
 */
#include "platform/WmfPlayer.h"

#include "platform/DibImage.h"
#include "platform/WmfState.h"
#include "platform/BmpFormat.h"
#include "platform/CodecLimits.h"
#include "platform/Exceptions.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <set>

using namespace BmpFormat;

namespace WmfPlayer {

namespace {

constexpr size_t HeaderBytes = 18;

// Record functions.
enum : uint16_t {
  META_EOF = 0x0000,
  META_SAVEDC = 0x001E,
  META_RESTOREDC = 0x0127,
  META_SETBKCOLOR = 0x0201,
  META_SETBKMODE = 0x0102,
  META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107,
  META_SETTEXTCOLOR = 0x0209,
  META_SETTEXTALIGN = 0x012E,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_OFFSETWINDOWORG = 0x020F,
  META_SCALEWINDOWEXT = 0x0410,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ARC = 0x0817,
  META_ELLIPSE = 0x0418,
  META_PIE = 0x081A,
  META_CHORD = 0x0830,
  META_RECTANGLE = 0x041B,
  META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D,
  META_SETPIXEL = 0x041F,
  META_TEXTOUT = 0x0521,
  META_EXTTEXTOUT = 0x0A32,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_POLYPOLYGON = 0x0538,
  META_SELECTOBJECT = 0x012D,
  META_DELETEOBJECT = 0x01F0,
  META_CREATEPALETTE = 0x00F7,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_CREATEREGION = 0x06FF,
  META_DIBBITBLT = 0x0940,
  META_DIBSTRETCHBLT = 0x0B41,
  META_STRETCHDIB = 0x0F43,
};

// One record: its function and its parameter words, every read checked.
struct Record {
  uint16_t function = 0;
  const uint8_t* params = nullptr;
  size_t words = 0; // parameter words

  bool Has(size_t n) const { return words >= n; }
  // A word beyond the record reads as 0, so the state records that take a single value need no
  // length check of their own.
  int16_t S(size_t i) const { return i < words ? static_cast<int16_t>(GetU16(params + 2 * i)) : 0; }
  uint16_t U(size_t i) const { return i < words ? GetU16(params + 2 * i) : 0; }
  // The low word comes first: words 0x0020 and 0x00CC make 0x00CC0020.
  uint32_t U32(size_t i) const { return static_cast<uint32_t>(U(i)) | (static_cast<uint32_t>(U(i + 1)) << 16); }
  // This pointer is not checked against the record's length; callers test Has or ByteCount before
  // they read through it.
  const uint8_t* Bytes(size_t fromWord) const { return params + 2 * fromWord; }
  size_t ByteCount(size_t fromWord) const { return fromWord < words ? 2 * (words - fromWord) : 0; }
};

// Walks the records after the header; false when one does not fit.
template <typename F>
bool ForEachRecord(const uint8_t* data, size_t size, F visit)
{
  // Both callers have already made sure that the 18 header bytes are there.
  const size_t headerWords = GetU16(data + 2);
  size_t pos = headerWords * 2;
  while (pos < size) {
    // The smallest record is 6 bytes: a 4-byte size, counted in words, and a 2-byte function.
    if (size - pos < 6)
      return false;
    const uint64_t recordWords = GetU32(data + pos);
    // A size of 0 would leave pos where it is and loop for ever. The size is held in 64 bits, so
    // doubling it cannot overflow.
    if (recordWords < 3 || recordWords * 2 > size - pos)
      return false;
    Record r;
    r.function = GetU16(data + pos + 4);
    r.params = data + pos + 6;
    // The size includes its own two words and the function word: a record of 5 words has 2
    // parameter words.
    r.words = static_cast<size_t>(recordWords - 3);
    // Whatever follows the end record is not looked at. A chain that stops exactly at the end of
    // the data without one is accepted as well.
    if (r.function == META_EOF)
      return true;
    // A visitor that stops early is not an error; false is kept for a broken chain.
    if (!visit(r))
      return true;
    pos += static_cast<size_t>(recordWords) * 2;
  }
  return true;
}

class Player {
public:
  Player(QPainter& painter, const QRectF& window, const QRectF& dest) : P(painter), FDest(dest)
  {
    S.winOrg = window.topLeft();
    S.winExt = window.size();
  }

  void SetObjectCount(size_t n)
  {
    FObjects.resize(std::min<size_t>(n, 65535));
    // The indexes arrive in rising order, so the hint at the end spares a search of the set for
    // each.
    for (size_t i = 0; i < FObjects.size(); ++i)
      FFree.insert(FFree.end(), i);
  }

  bool Visit(const Record& r);
  // The drawing budget ran out: the rest of the records are not played.
  bool Exhausted() const { return FCost > kMaxMetafileDrawPixels; }
  // Undoes the saves the records left open.
  void Finish() { FSaved.Finish(S, P); }

private:
  // Logical to device coordinates.
  double Sx() const { return FDest.width() / (S.winExt.width() != 0 ? S.winExt.width() : 1.0); }
  // An extent of 0 counts as 1 to avoid a division by zero. A negative extent gives a negative
  // scale, which flips the axis; code that needs a size therefore takes the absolute value.
  double Sy() const { return FDest.height() / (S.winExt.height() != 0 ? S.winExt.height() : 1.0); }
  QPointF Map(double x, double y) const
  {
    // Results are rounded to whole device units. With a 1000-wide window at origin 0 on a 200-wide
    // destination at 0, Sx is 0.2 and x = 253 maps to 50.6, so 51.
    return {std::round(FDest.left() + (x - S.winOrg.x()) * Sx()), std::round(FDest.top() + (y - S.winOrg.y()) * Sy())};
  }
  // A rectangle from two logical corners, normalised; its right and bottom
  // edges are excluded, as the system draws them.
  QRectF MapRect(double l, double t, double r, double b) const
  {
    const QPointF a = Map(l, t), c = Map(r, b);
    return QRectF(a, c).normalized();
  }
  // A one-pixel outline drawn by QPainter lies on the right and bottom edges too, so a 10-pixel
  // box must be passed as 9 to cover 10 pixels.
  QRectF Shrunk(const QRectF& r) const { return r.adjusted(0, 0, -1, -1); }

  // Counts what a shape about to be drawn costs: the pixels of its box (with
  // the pen around it) inside the picture, and a little for the record
  // itself. False once the budget is spent, so a file of a few bytes cannot
  // keep the painter busy for minutes.
  bool Charge(const QRectF& box)
  {
    const double pen = S.pen.width > 0 ? std::fabs(S.pen.width * Sx()) : 1.0;
    const QRectF area = box.normalized().adjusted(-pen, -pen, pen, pen).intersected(FDest);
    const double pixels = area.isValid() ? area.width() * area.height() : 0.0;
    // A box of 100 by 50 inside the picture with a one-pixel pen costs 102 * 52 + 16 = 5320. The
    // fixed 16 makes shapes outside the picture count as well, and the cap at 1e15 keeps the
    // conversion to an integer in range.
    FCost += 16 + static_cast<int64_t>(std::min(pixels, 1e15));
    // The cost is added before the test, so the shape that goes over the limit is itself not
    // drawn.
    return !Exhausted();
  }

  void UsePenAndBrush()
  {
    // A pen has one width for both directions, and it follows the horizontal scale.
    P.setPen(S.pen.ToQPen(std::fabs(Sx())));
    P.setBrush(S.brush.ToQBrush());
    P.setBackground(S.bkColor);
    P.setBackgroundMode(S.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  }
  void FillAndStroke(const QPainterPath& path)
  {
    // The control point box encloses the path and is cheaper to get than its exact bounds; it may
    // charge a curve a little too much.
    if (!Charge(path.controlPointRect()))
      return;
    UsePenAndBrush();
    P.drawPath(path);
  }

  // An object takes the lowest free slot, as the system's table gives it;
  // the free slots are kept in order, so a file of many creations is not a
  // scan of the table for each.
  void CreateObject(WmfObject object)
  {
    // With the table full the new object is dropped; the slots already in use keep their numbers,
    // on which later select and delete records depend.
    if (FFree.empty())
      return;
    const size_t slot = *FFree.begin();
    FFree.erase(FFree.begin());
    FObjects[slot] = std::move(object);
  }
  void DeleteObject(size_t index)
  {
    // An index out of range or an empty slot is ignored. Otherwise the slot must be emptied and
    // returned to FFree together, or the next creations would get other slots than the file
    // expects.
    if (index >= FObjects.size() || std::holds_alternative<std::monostate>(FObjects[index]))
      return;
    FObjects[index] = std::monostate{};
    FFree.insert(index);
  }
  void SelectObject(size_t index);
  void Polygon(const Record& r, bool closed);
  void PolyPolygon(const Record& r);
  void ArcLike(const Record& r, uint16_t function);
  void Text(const Record& r, bool extended);
  void StretchDib(const Record& r, size_t dibWord, uint32_t rop, int srcX, int srcY, int srcW, int srcH, int dstX,
                  int dstY, int dstW, int dstH);
  void PatBlt(uint32_t rop, int x, int y, int w, int h);
  void ClipRect(const Record& r, bool exclude);
  QPainter& P;
  QRectF FDest;
  DcState S;
  SavedStates<DcState> FSaved;
  std::vector<WmfObject> FObjects;
  std::set<size_t> FFree;
  // Grows with each charged shape and is never reset, so one budget covers the whole playback.
  int64_t FCost = 0;
};

void Player::SelectObject(size_t index)
{
  if (index >= FObjects.size())
    return;
  // The state receives a copy, so deleting the object or reusing its slot later does not change
  // what is selected. An empty slot or an object of another kind leaves the selection as it is.
  const WmfObject& o = FObjects[index];
  if (const auto* pen = std::get_if<WmfPen>(&o))
    S.pen = *pen;
  else if (const auto* brush = std::get_if<WmfBrush>(&o))
    S.brush = *brush;
  else if (const auto* font = std::get_if<WmfFont>(&o))
    S.font = *font;
}

void Player::Polygon(const Record& r, bool closed)
{
  // The count is unsigned in the file; without the cast a count above 32767 would turn into a huge
  // size_t.
  const size_t n = static_cast<uint16_t>(r.S(0));
  // Three points need 1 + 2 * 3 = 7 words; a record with fewer is skipped whole.
  if (!r.Has(1 + 2 * n) || n == 0)
    return;
  QPolygonF points;
  // Points are stored x first, unlike the positions and boxes of most other records here.
  for (size_t i = 0; i < n; ++i)
    points << Map(r.S(1 + 2 * i), r.S(2 + 2 * i));
  if (!Charge(points.boundingRect()))
    return;
  UsePenAndBrush();
  if (closed)
    P.drawPolygon(points, S.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  else
    P.drawPolyline(points);
}

void Player::PolyPolygon(const Record& r)
{
  const size_t polygons = r.U(0);
  if (!r.Has(1 + polygons))
    return;
  // The point counts of all polygons come first, then all points. For two polygons of 3 and 4
  // points, the points start at word 3, the second polygon's at word 9, and the record needs 17
  // words.
  size_t at = 1 + polygons;
  QPainterPath path;
  path.setFillRule(S.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  for (size_t k = 0; k < polygons; ++k) {
    const size_t n = r.U(1 + k);
    // Nothing has been drawn yet, so one polygon that does not fit drops the whole record.
    if (!r.Has(at + 2 * n))
      return;
    QPolygonF points;
    for (size_t i = 0; i < n; ++i)
      points << Map(r.S(at + 2 * i), r.S(at + 2 * i + 1));
    if (!points.isEmpty()) {
      path.addPolygon(points);
      path.closeSubpath();
    }
    at += 2 * n;
  }
  // All polygons are painted as one path, so the fill rule works across them and an inner polygon
  // can cut a hole in an outer one.
  FillAndStroke(path);
}

// Arc, pie and chord: the part of the ellipse counter-clockwise from the
// radial through the start point to the radial through the end point.
void Player::ArcLike(const Record& r, uint16_t function)
{
  if (!r.Has(8))
    return;
  // The parameters run backwards: end point, start point, then bottom, right, top and left, each
  // pair with y first.
  const QPointF end = Map(r.S(1), r.S(0)), start = Map(r.S(3), r.S(2));
  const QRectF box = Shrunk(MapRect(r.S(7), r.S(6), r.S(5), r.S(4)));
  // Shrunk has taken one unit off each side, so a box only one pixel wide or high draws nothing.
  if (box.width() <= 0 || box.height() <= 0)
    return;
  const QPainterPath path = ArcPath(box, start, end,
                                    function == META_PIE     ? ArcKind::Pie
                                    : function == META_CHORD ? ArcKind::Chord
                                                             : ArcKind::Arc);
  if (!Charge(path.controlPointRect()))
    return;
  UsePenAndBrush();
  // An arc is open and gets its line only; drawPath would fill it with the brush. The pen read
  // back here is the one UsePenAndBrush has just set.
  if (function == META_ARC)
    P.strokePath(path, P.pen());
  else
    P.drawPath(path);
}

void Player::Text(const Record& r, bool extended)
{
  TextRun run;
  if (!extended) {
    const size_t count = static_cast<uint16_t>(r.S(0));
    // The string is padded to whole words: 5 characters take 3 words, which puts y at word 4 and x
    // at word 5.
    const size_t stringWords = (count + 1) / 2;
    if (!r.Has(1 + stringWords + 2))
      return;
    run.bytes.assign(r.Bytes(1), r.Bytes(1) + count);
    run.y = r.S(1 + stringWords);
    run.x = r.S(2 + stringWords);
  } else {
    if (!r.Has(4))
      return;
    run.y = r.S(0);
    run.x = r.S(1);
    const size_t count = static_cast<uint16_t>(r.S(2));
    run.options = r.U(3);
    size_t at = 4;
    // The rectangle is present only with one of these options; without it the string starts at
    // word 4 instead of 8.
    if (run.options & (ETO_OPAQUE | ETO_CLIPPED)) {
      if (!r.Has(8))
        return;
      run.rect = MapRect(r.S(4), r.S(5), r.S(6), r.S(7));
      at = 8;
    }
    if (r.ByteCount(at) < count)
      return;
    run.bytes.assign(r.Bytes(at), r.Bytes(at) + count);
    at += (count + 1) / 2;
    // The spacing values are optional and start behind the padded string. They are used only when
    // there is one for every byte, otherwise dx stays empty.
    if (r.Has(at + count))
      for (size_t i = 0; i < count; ++i)
        run.dx.push_back(r.S(at + i));
  }
  // With TA_UPDATECP the text starts at the current position, and the coordinates in the record
  // are ignored.
  if (S.textAlign & TA_UPDATECP)
    run.reference = S.devicePos;
  else
    run.reference = Map(run.x, run.y);
  // Glyphs cover about a square of the font's height each.
  const double glyph = std::max(1.0, std::fabs(S.font.height * Sy()));
  // This box is only an estimate for the cost. The added 1 keeps it from being empty for a string
  // without characters.
  const QRectF covered(run.reference, QSizeF(glyph * static_cast<double>(run.bytes.size() + 1), glyph));
  if (!Charge(run.rect.isValid() ? run.rect.united(covered) : covered))
    return;
  const double advance = DrawTextRun(P, S, run, std::fabs(Sx()), std::fabs(Sy()));
  // Moving the position by the drawn width lets the next such text carry on where this one ended.
  if (S.textAlign & TA_UPDATECP)
    S.devicePos.rx() += advance;
}

void Player::StretchDib(const Record& r, size_t dibWord, uint32_t rop, int srcX, int srcY, int srcW, int srcH,
                        int dstX, int dstY, int dstW, int dstH)
{
  TBitmap dib;
  try {
    DibImage::Load(r.Bytes(dibWord), r.ByteCount(dibWord), dib);
  } catch (const EInvalidGraphic&) {
    return; // a bad embedded bitmap leaves its place empty, as playback does
  }
  QImage image = dib.ToImage();
  // The source rectangle counts rows from the bottom of a bottom-up bitmap.
  const int32_t storedHeight = GetI32(r.Bytes(dibWord) + 8);
  const bool bottomUp = GetU32(r.Bytes(dibWord)) != CoreHeaderSize && storedHeight > 0;
  // In a bottom-up bitmap of 100 rows, srcY 10 and srcH 20 mean the image rows from 100 - 10 - 20
  // = 70 on.
  const int top = bottomUp ? image.height() - srcY - srcH : srcY;
  QRect source(srcX, top, srcW, srcH);
  source = source.intersected(image.rect());
  if (source.isEmpty())
    return;
  const QPointF a = Map(dstX, dstY), b = Map(dstX + dstW, dstY + dstH);
  // Corners that map in reverse order ask for a mirrored picture. The target rectangle is
  // normalised for drawing, so the flip has to be made in the image itself.
  const bool mirrorX = b.x() < a.x(), mirrorY = b.y() < a.y();
  image = image.copy(source);
  if (mirrorX || mirrorY)
    image = image.mirrored(mirrorX, mirrorY);
  if (!Charge(QRectF(a, b)))
    return;
  // The raster mode and the smoothing hint apply to this bitmap only; without the save they would
  // carry over to the shapes that follow.
  P.save();
  P.setCompositionMode(ModeForRop(rop));
  P.setRenderHint(QPainter::SmoothPixmapTransform, S.stretchMode == HALFTONE);
  P.drawImage(QRectF(a, b).normalized(), image);
  P.restore();
}

void Player::PatBlt(uint32_t rop, int x, int y, int w, int h)
{
  // The rectangle is not shrunk here: this is a fill without an outline, so its full size already
  // leaves out the right and bottom edges.
  const QRectF rect = MapRect(x, y, x + w, y + h);
  if (Charge(rect))
    PatternBlt(P, S.brush.ToQBrush(), rop, rect);
}

void Player::ClipRect(const Record& r, bool exclude)
{
  if (!r.Has(4))
    return;
  const QRect rect = MapRect(r.S(3), r.S(2), r.S(1), r.S(0)).toRect();
  if (!exclude) {
    P.setClipRect(rect, P.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    return;
  }
  // Without a clip there is nothing to subtract from, so the whole picture serves as the starting
  // region.
  const QRegion current = P.hasClipping() ? P.clipRegion() : QRegion(FDest.toAlignedRect());
  P.setClipRegion(current.subtracted(QRegion(rect)));
}

bool Player::Visit(const Record& r)
{
  switch (r.function) {
  case META_SAVEDC: FSaved.Save(S, P); break;
  case META_RESTOREDC: FSaved.Restore(r.S(0), S, P); break;
  case META_SETBKCOLOR: S.bkColor = ColorRef(r.U32(0)); break;
  case META_SETBKMODE: S.bkMode = r.U(0); break;
  case META_SETPOLYFILLMODE: S.polyFillMode = r.U(0); break;
  case META_SETSTRETCHBLTMODE: S.stretchMode = r.U(0); break;
  case META_SETTEXTCOLOR: S.textColor = ColorRef(r.U32(0)); break;
  case META_SETTEXTALIGN: S.textAlign = r.U(0); break;
  case META_SETWINDOWORG:
    // Positions and extents are stored y first, so word 1 is x and word 0 is y.
    if (r.Has(2))
      S.winOrg = QPointF(r.S(1), r.S(0));
    break;
  case META_SETWINDOWEXT:
    if (r.Has(2))
      S.winExt = QSizeF(r.S(1), r.S(0));
    break;
  case META_OFFSETWINDOWORG:
    if (r.Has(2))
      S.winOrg += QPointF(r.S(1), r.S(0));
    break;
  case META_SCALEWINDOWEXT:
    // The words are y divisor, y factor, x divisor and x factor: a width of 100 with words 3 and 2
    // of 3 and 2 becomes 150. A divisor of 0 leaves the extent unchanged.
    if (r.Has(4) && r.S(0) != 0 && r.S(2) != 0)
      S.winExt = QSizeF(S.winExt.width() * r.S(3) / r.S(2), S.winExt.height() * r.S(1) / r.S(0));
    break;
  case META_MOVETO:
    // The position is kept in device coordinates, so a later change of the window does not move
    // it.
    if (r.Has(2))
      S.devicePos = Map(r.S(1), r.S(0));
    break;
  case META_LINETO:
    if (r.Has(2)) {
      const QPointF to = Map(r.S(1), r.S(0));
      if (!Charge(QRectF(S.devicePos, to)))
        break;
      UsePenAndBrush();
      P.drawLine(S.devicePos, to);
      S.devicePos = to;
    }
    break;
  case META_RECTANGLE:
  case META_ELLIPSE:
    if (r.Has(4)) {
      const QRectF box = Shrunk(MapRect(r.S(3), r.S(2), r.S(1), r.S(0)));
      if (!Charge(box))
        break;
      UsePenAndBrush();
      if (r.function == META_RECTANGLE)
        P.drawRect(box);
      else
        P.drawEllipse(box);
    }
    break;
  case META_ROUNDRECT:
    if (r.Has(6)) {
      const QRectF box = Shrunk(MapRect(r.S(5), r.S(4), r.S(3), r.S(2)));
      if (!Charge(box))
        break;
      UsePenAndBrush();
      // Words 1 and 0 are the full width and height of the corner ellipse, while Qt takes radii: a
      // width of 40 at a scale of 0.5 gives 10.
      P.drawRoundedRect(box, std::fabs(r.S(1) * Sx()) / 2, std::fabs(r.S(0) * Sy()) / 2);
    }
    break;
  case META_ARC:
  case META_PIE:
  case META_CHORD: ArcLike(r, r.function); break;
  case META_POLYGON: Polygon(r, true); break;
  case META_POLYLINE: Polygon(r, false); break;
  case META_POLYPOLYGON: PolyPolygon(r); break;
  case META_SETPIXEL:
    if (r.Has(4)) {
      P.save();
      P.setPen(ColorRef(r.U32(0)));
      P.drawPoint(Map(r.S(3), r.S(2)));
      P.restore();
    }
    break;
  case META_TEXTOUT: Text(r, false); break;
  case META_EXTTEXTOUT: Text(r, true); break;
  case META_PATBLT:
    if (r.Has(6))
      PatBlt(r.U32(0), r.S(5), r.S(4), r.S(3), r.S(2));
    break;
  case META_STRETCHDIB:
    // Eleven words of parameters come before the bitmap, so at least a twelfth must exist.
    if (r.Has(12))
      StretchDib(r, 11, r.U32(0), r.S(6), r.S(5), r.S(4), r.S(3), r.S(10), r.S(9), r.S(8), r.S(7));
    break;
  case META_DIBSTRETCHBLT:
    // Only the length tells the two forms apart. The form without a bitmap has one more word ahead
    // of the destination, which moves its four values from words 6 to 9 up to 7 to 10.
    if (r.words == 11) // no bitmap: a pattern operation
      PatBlt(r.U32(0), r.S(10), r.S(9), r.S(8), r.S(7));
    else if (r.Has(11))
      StretchDib(r, 10, r.U32(0), r.S(5), r.S(4), r.S(3), r.S(2), r.S(9), r.S(8), r.S(7), r.S(6));
    break;
  case META_DIBBITBLT:
    if (r.words == 9) // no bitmap: a pattern operation
      PatBlt(r.U32(0), r.S(8), r.S(7), r.S(6), r.S(5));
    else if (r.Has(9))
      StretchDib(r, 8, r.U32(0), r.S(3), r.S(2), r.S(5), r.S(4), r.S(7), r.S(6), r.S(5), r.S(4));
    break;
  case META_INTERSECTCLIPRECT: ClipRect(r, false); break;
  case META_EXCLUDECLIPRECT: ClipRect(r, true); break;
  case META_SELECTOBJECT: SelectObject(r.U(0)); break;
  case META_DELETEOBJECT: DeleteObject(r.U(0)); break;
  case META_CREATEPENINDIRECT: CreateObject(ReadPen(r.params, r.words)); break;
  case META_CREATEBRUSHINDIRECT: CreateObject(ReadBrush(r.params, r.words)); break;
  case META_DIBCREATEPATTERNBRUSH: CreateObject(ReadPatternBrush(r.params, r.words)); break;
  case META_CREATEFONTINDIRECT: CreateObject(ReadFont(r.params, r.words)); break;
  // Objects we do not use still take their slot in the table.
  case META_CREATEPALETTE:
  // Skipping them would shift the slot numbers of all objects created afterwards, and select
  // records would pick the wrong ones.
  case META_CREATEPATTERNBRUSH:
  case META_CREATEREGION: CreateObject(WmfOther{}); break;
  default: break;
  }
  // Unknown or too short records are passed over and do not stop playback; the limits in Play do
  // that.
  return true;
}

} // namespace

void Validate(const uint8_t* data, size_t size)
{
  if (size < HeaderBytes)
    throw EInvalidGraphic(QStringLiteral("Invalid metafile"));
  const uint16_t type = GetU16(data), headerWords = GetU16(data + 2);
  if ((type != 1 && type != 2) || headerWords != 9)
    throw EInvalidGraphic(QStringLiteral("Invalid metafile"));
  // The visitor accepts each record, so the walk checks the sizes up to the end record without
  // looking at any parameters.
  if (!ForEachRecord(data, size, [](const Record&) { return true; }))
    throw EInvalidGraphic(QStringLiteral("Invalid metafile"));
}

void Play(const uint8_t* data, size_t size, const QRectF& defaultWindow, QPainter& painter, const QRectF& dest)
{
  // Play does not throw on a short buffer; it leaves the painter untouched.
  if (size < HeaderBytes)
    return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  Player player(painter, defaultWindow, dest);
  player.SetObjectCount(GetU16(data + 10));
  int64_t records = 0;
  ForEachRecord(data, size, [&](const Record& r) {
    // The count is tested first, so a record over the limit is not played. The budget is tested
    // after the visit, so the walk ends with the record that used it up.
    return ++records <= kMaxMetafileRecords && player.Visit(r) && !player.Exhausted();
  });
  // This has to come before the restore below, so that saves left open by the file are closed
  // first and the restore matches the save made above.
  player.Finish();
  painter.restore();
}

} // namespace WmfPlayer
