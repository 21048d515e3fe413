/*
 * Reports the primary screen's metrics and manages the program-wide cursor. TScreen keeps at most
 * one entry of its own on Qt's override stack, and FOverride tells whether it is there.
 * TCursorGuard saves the cursor id and sets it again at scope end, so guards can nest.
 */
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QScreen>

TScreen* Screen = nullptr;

TScreen::~TScreen()
{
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
  if (FOverride) {
    // Replaces the entry, since a second one would need a second restore.
    QApplication::changeOverrideCursor(shape);
  } else {
    QApplication::setOverrideCursor(shape);
    FOverride = true;
  }
}

void TScreen::SetCursorImage(TCursor id, const QCursor& cursor)
{
  RegisterCursor(id, cursor);
  // A new image for the cursor now showing must be applied at once; others wait for SetCursor.
  if (id == FCursor && FOverride)
    QApplication::changeOverrideCursor(cursor);
}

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
