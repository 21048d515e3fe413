/*
 * Maps cursor identifiers to Qt cursors and lets a widget follow its identifier when the shape
 * behind it changes. SetWidgetCursor notes the identifier on the widget as a dynamic property;
 * RegisterCursor stores a shape in a shared map, then looks for widgets with that identifier.
 */
#include "platform/ui/ControlsCursor.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <map>

namespace {

constexpr const char* kCursorProperty = "velto_cursor";

std::map<TCursor, QCursor>& Registered()
{
  static std::map<TCursor, QCursor> cursors;
  return cursors;
}

} // namespace

QCursor CursorToQt(TCursor cursor)
{
  switch (cursor) {
  case crNone:
    return QCursor(Qt::BlankCursor);
  case crCross:
    return QCursor(Qt::CrossCursor);
  case crIBeam:
    return QCursor(Qt::IBeamCursor);
  case crSizeNESW:
    return QCursor(Qt::SizeBDiagCursor);
  case crSizeNS:
    return QCursor(Qt::SizeVerCursor);
  case crSizeNWSE:
    return QCursor(Qt::SizeFDiagCursor);
  case crSizeWE:
    return QCursor(Qt::SizeHorCursor);
  case crUpArrow:
    return QCursor(Qt::UpArrowCursor);
  case crHourGlass:
    return QCursor(Qt::WaitCursor);
  case crDrag:
  case crMultiDrag:
    return QCursor(Qt::DragMoveCursor);
  case crNoDrop:
  case crNo:
    return QCursor(Qt::ForbiddenCursor);
  case crHSplit:
    return QCursor(Qt::SplitHCursor);
  case crVSplit:
    return QCursor(Qt::SplitVCursor);
  case crAppStart:
    return QCursor(Qt::BusyCursor);
  case crHelp:
    return QCursor(Qt::WhatsThisCursor);
  case crHandPoint:
    return QCursor(Qt::PointingHandCursor);
  case crSizeAll:
    return QCursor(Qt::SizeAllCursor);
  // crDefault, crArrow and the program's own numbers come here; without a registered shape they
  // give the arrow.
  default:
    break;
  }
  const auto it = Registered().find(cursor);
  return it != Registered().end() ? it->second : QCursor(Qt::ArrowCursor);
}

void RegisterCursor(TCursor cursor, const QCursor& shape)
{
  Registered()[cursor] = shape;
  // Before the application object exists there are no widgets to update; the stored shape is found
  // by later lookups.
  if (!qApp)
    return;
  for (QWidget* widget : QApplication::allWidgets()) {
    const QVariant id = widget->property(kCursorProperty);
    // An unset property converts to 0, so without isValid() widgets that were given no identifier
    // would match crDefault.
    if (id.isValid() && id.toInt() == cursor)
      widget->setCursor(shape);
  }
}

void SetWidgetCursor(QWidget* widget, TCursor cursor)
{
  // Remembered so that a later registration of the identifier reaches it.
  widget->setProperty(kCursorProperty, cursor);
  if (cursor == crDefault)
    widget->unsetCursor();
  else
    widget->setCursor(CursorToQt(cursor));
}
