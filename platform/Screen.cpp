/*
 * Translates cursor numbers into Qt cursors and shows the chosen one as Qt's application-wide
 * override. Qt stacks its overrides, so FOverride records whether this object has pushed one, and
 * SetCursor and SetCursorImage then replace that entry. TCursorGuard goes through the same
 * SetCursor, saving the id on entry and setting it again on exit.
 */
#include "platform/Screen.h"

#include <QApplication>
#include <QScreen>

TScreen* Screen = nullptr;

TScreen::~TScreen()
{
  // qApp is null once the application object is gone, and then there is no cursor stack left to
  // restore.
  if (FOverride && qApp)
    QApplication::restoreOverrideCursor();
}

int TScreen::Width() const
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().width() : 0;
}

int TScreen::Height() const
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 0;
}

int TScreen::PixelsPerInch() const
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

void TScreen::SetCursor(TCursor cursor)
{
  FCursor = cursor;
  if (cursor == crDefault) {
    if (FOverride)
      QApplication::restoreOverrideCursor();
    FOverride = false;
    return;
  }
  const QCursor shape = Cursors(cursor);
  // Changing the entry in place keeps it a single one, so one restore on crDefault is enough
  // however many shapes were set before.
  if (FOverride) {
    QApplication::changeOverrideCursor(shape);
  } else {
    QApplication::setOverrideCursor(shape);
    FOverride = true;
  }
}

void TScreen::SetCursorImage(TCursor id, const QCursor& cursor)
{
  FCustom[id] = cursor;
  // A new image for the cursor now showing appears at once; for other ids it waits until SetCursor
  // picks them.
  if (id == FCursor && FOverride)
    QApplication::changeOverrideCursor(cursor);
}

QCursor TScreen::Cursors(TCursor id) const
{
  if (id > 0) {
    const auto it = FCustom.find(id);
    return it != FCustom.end() ? it->second : QCursor(Qt::ArrowCursor);
  }
  return QCursor(CursorShapeOf(id));
}

Qt::CursorShape CursorShapeOf(TCursor id)
{
  switch (id) {
  case crNone: return Qt::BlankCursor;
  case crCross: return Qt::CrossCursor;
  case crIBeam: return Qt::IBeamCursor;
  case crSizeNESW: return Qt::SizeBDiagCursor;
  case crSizeNS: return Qt::SizeVerCursor;
  case crSizeNWSE: return Qt::SizeFDiagCursor;
  case crSizeWE: return Qt::SizeHorCursor;
  case crUpArrow: return Qt::UpArrowCursor;
  case crHourGlass: return Qt::WaitCursor;
  case crDrag: return Qt::DragMoveCursor;
  case crNoDrop:
  case crNo: return Qt::ForbiddenCursor;
  case crHSplit: return Qt::SplitHCursor;
  case crVSplit: return Qt::SplitVCursor;
  case crMultiDrag: return Qt::DragCopyCursor;
  case crSQLWait:
  case crAppStart: return Qt::BusyCursor;
  case crHelp: return Qt::WhatsThisCursor;
  case crHandPoint: return Qt::PointingHandCursor;
  case crSizeAll: return Qt::SizeAllCursor;
  default: return Qt::ArrowCursor;
  }
}

// Guards must end in reverse order: an inner one that found crHourGlass puts that back, then the
// outer one puts back its own crDefault.
TCursorGuard::TCursorGuard(TCursor cursor) : FSaved(Screen ? Screen->Cursor() : crDefault)
{
  if (Screen)
    Screen->SetCursor(cursor);
}

TCursorGuard::~TCursorGuard()
{
  if (Screen)
    Screen->SetCursor(FSaved);
}
