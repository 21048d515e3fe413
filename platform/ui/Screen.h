#pragma once

#include "platform/ui/ControlsCursor.h"
#include "platform/Types.h"

// The screen and the application-wide cursor. The cursor is one value, not
// a stack: setting crDefault removes whatever was set before.
class TScreen : public TObject {
public:
  TScreen() = default;
  ~TScreen() override;
  TScreen(const TScreen&) = delete;
  TScreen& operator=(const TScreen&) = delete;
  const char* ClassName() const override { return "TScreen"; }

  // Size of the primary screen in pixels.
  int Width() const;
  int Height() const;
  // Logical dots per inch of the primary screen (96 at 100 %).
  int PixelsPerInch() const;

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor cursor);

  // The program's own cursors (ids 1 and up), for the screen and controls alike.
  void SetCursorImage(TCursor id, const QCursor& cursor);
  // The Qt cursor for an id (an unknown id gives the arrow).
  QCursor Cursors(TCursor id) const { return CursorToQt(id); }

private:
  TCursor FCursor = crDefault;
  bool FOverride = false;
};

// Created and destroyed by TApplication.
extern TScreen* Screen;

// Sets the hourglass for its lifetime and restores the cursor that was set
// before on every way out of the scope, exceptions included.
class TCursorGuard {
public:
  explicit TCursorGuard(TCursor cursor = crHourGlass);
  ~TCursorGuard();
  TCursorGuard(const TCursorGuard&) = delete;
  TCursorGuard& operator=(const TCursorGuard&) = delete;

private:
  TCursor FSaved;
};
