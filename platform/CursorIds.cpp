/*
 * Maps cursor numbers to Qt cursors. Positive numbers are looked up among the cursors given to
 * RegisterCursor; zero and negative ones choose a fixed Qt shape.
 */
#include "platform/CursorIds.h"

#include <map>

namespace {

// Built on first use, so a cursor can be registered during static initialisation too.
std::map<TCursor, QCursor>& Registered()
{
  static std::map<TCursor, QCursor> cursors;
  return cursors;
}

Qt::CursorShape StockShape(TCursor cursor)
{
  switch (cursor) {
  case crNone: return Qt::BlankCursor;
  case crCross: return Qt::CrossCursor;
  case crIBeam: return Qt::IBeamCursor;
  case crSizeNESW: return Qt::SizeBDiagCursor;
  case crSizeNS: return Qt::SizeVerCursor;
  case crSizeNWSE: return Qt::SizeFDiagCursor;
  case crSizeWE: return Qt::SizeHorCursor;
  case crUpArrow: return Qt::UpArrowCursor;
  case crHourGlass: return Qt::WaitCursor;
  case crDrag:
  case crMultiDrag: return Qt::DragMoveCursor;
  case crNoDrop:
  case crNo: return Qt::ForbiddenCursor;
  case crHSplit: return Qt::SplitHCursor;
  case crVSplit: return Qt::SplitVCursor;
  case crAppStart: return Qt::BusyCursor;
  case crHelp: return Qt::WhatsThisCursor;
  case crHandPoint: return Qt::PointingHandCursor;
  case crSizeAll: return Qt::SizeAllCursor;
  default: return Qt::ArrowCursor;
  }
}

} // namespace

// A positive number that was not registered shows the arrow.
QCursor CursorToQt(TCursor cursor)
{
  if (cursor > 0) {
    const auto it = Registered().find(cursor);
    return it != Registered().end() ? it->second : QCursor(Qt::ArrowCursor);
  }
  return QCursor(StockShape(cursor));
}

// Registering a number again replaces its cursor. CursorToQt does not look here for zero or
// negative numbers, so stock shapes cannot be replaced this way.
void RegisterCursor(TCursor cursor, const QCursor& shape) { Registered()[cursor] = shape; }
