#pragma once

// The drawing state of Windows metafile playback: the objects a metafile
// creates and selects, and the device context's settings.

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

class QPainter;

namespace WmfPlayer {

enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int { ALTERNATE = 1, WINDING = 2 };
enum : int { HALFTONE = 4 };
enum : unsigned { ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004 };
enum : unsigned { TA_UPDATECP = 0x0001, TA_RIGHT = 0x0002, TA_CENTER = 0x0006, TA_BOTTOM = 0x0008, TA_BASELINE = 0x0018 };

QColor ColorRef(uint32_t value);

// Raster operations of the bitmap records.
enum : uint32_t {
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,
  SRCAND = 0x008800C6,
  SRCINVERT = 0x00660046,
  NOTSRCCOPY = 0x00330008,
  PATCOPY = 0x00F00021,
  PATINVERT = 0x005A0049,
  DSTINVERT = 0x00550009,
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062,
};

// How a bitmap is combined with what is below for a raster operation.
QPainter::CompositionMode ModeForRop(uint32_t rop);
// A block transfer without a source: the brush, black, white or the inverse of what is there.
void PatternBlt(QPainter& painter, const QBrush& brush, uint32_t rop, const QRectF& rect);

struct WmfPen {
  unsigned style = 0; // PS_SOLID, black, one pixel
  int width = 0;
  QColor color = Qt::black;
  QPen ToQPen(double scale) const;
};

struct WmfBrush {
  unsigned style = 0; // BS_SOLID, white
  QColor color = Qt::white;
  unsigned hatch = 0;
  QImage pattern;
  QBrush ToQBrush() const;
};

struct WmfFont {
  int height = 0;
  int width = 0;
  int escapement = 0; // tenths of a degree, counter-clockwise
  int weight = 0;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  unsigned charSet = 0;
  QString face;
};

struct WmfOther {};

// std::monostate marks a free slot of the object table.
using WmfObject = std::variant<std::monostate, WmfPen, WmfBrush, WmfFont, WmfOther>;

// Parameter words of the create records.
WmfObject ReadPen(const uint8_t* params, size_t words);
WmfObject ReadBrush(const uint8_t* params, size_t words);
WmfObject ReadPatternBrush(const uint8_t* params, size_t words);
WmfObject ReadFont(const uint8_t* params, size_t words);

struct DcState {
  QPointF winOrg{0, 0};
  QSizeF winExt{1, 1};
  WmfPen pen;
  WmfBrush brush;
  WmfFont font;
  QColor textColor = Qt::black;
  QColor bkColor = Qt::white;
  int bkMode = OPAQUE;
  int polyFillMode = ALTERNATE;
  int stretchMode = 0;
  unsigned textAlign = 0;
  QPointF devicePos;
};

// One text output record, with its reference point already in device pixels.
struct TextRun {
  int x = 0;
  int y = 0;
  unsigned options = 0;
  QRectF rect; // device pixels, for ETO_OPAQUE and ETO_CLIPPED
  std::vector<uint8_t> bytes;
  // Enhanced metafiles carry the text as UTF-16: it is used as is.
  bool unicode = false;
  QString text;
  std::vector<int> dx; // logical advances, when the record has them
  QPointF reference;
};

// The device contexts a metafile saves, each with the painter's state.
// Saves past MaxDepth are not kept (a file of a million saves would take
// gigabytes); their restores then find nothing to undo.
template <typename State>
class SavedStates {
public:
  void Save(const State& state, QPainter& painter)
  {
    if (FStack.size() >= MaxDepth)
      return;
    FStack.push_back(state);
    painter.save();
  }
  // Negative: that many levels back; positive: back to that saved level.
  void Restore(int64_t which, State& state, QPainter& painter)
  {
    const int64_t depth = static_cast<int64_t>(FStack.size());
    const int64_t target = which < 0 ? depth + which : which - 1;
    if (which == 0 || target < 0 || target >= depth)
      return;
    while (static_cast<int64_t>(FStack.size()) > target) {
      state = FStack.back();
      FStack.pop_back();
      painter.restore();
    }
  }
  // Undoes the saves the records left open.
  void Finish(State& state, QPainter& painter) { Restore(1, state, painter); }

private:
  static constexpr size_t MaxDepth = 1024;
  std::vector<State> FStack;
};

enum class ArcKind { Arc, Chord, Pie };
// The part of the ellipse in box counter-clockwise from the radial through
// start to the radial through end (all in device pixels); empty for an
// empty box.
QPainterPath ArcPath(const QRectF& box, const QPointF& start, const QPointF& end, ArcKind kind);

// Draws the run with the state's font, colours and alignment; returns the
// run's advance in device pixels.
double DrawTextRun(QPainter& painter, const DcState& state, const TextRun& run, double scaleX, double scaleY);

} // namespace WmfPlayer
