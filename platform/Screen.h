#pragma once

#include "platform/Types.h"

#include <QCursor>

#include <map>

// Cursor identifiers: the class library's built-in shapes are negative,
// 0 is "the default of whatever is under the mouse", and the program's own
// cursors are positive numbers registered with TScreen::SetCursorImage.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crSize = crSizeAll;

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

  // The program's own cursors (ids 1 and up).
  void SetCursorImage(TCursor id, const QCursor& cursor);
  // The Qt cursor for an id (an unknown id gives the arrow); crDefault gives
  // the arrow too, for controls that ask.
  QCursor Cursors(TCursor id) const;

private:
  TCursor FCursor = crDefault;
  bool FOverride = false;
  std::map<TCursor, QCursor> FCustom;
};

// Created and destroyed by TApplication.
extern TScreen* Screen;

// The Qt shape of a built-in cursor id.
Qt::CursorShape CursorShapeOf(TCursor id);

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
