#pragma once

#include <QCursor>

class QWidget;

// Cursor identifiers: the stock cursors are negative, crDefault is 0 and the
// program's own cursors are positive numbers registered at start-up.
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
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// The Qt cursor for an identifier; an unknown one gives the arrow.
QCursor CursorToQt(TCursor cursor);
// Makes a program cursor (a positive identifier) known to CursorToQt; the
// widgets showing that identifier take the new shape. Screen->SetCursorImage
// comes here too.
void RegisterCursor(TCursor cursor, const QCursor& shape);
// Gives a widget the cursor of an identifier (crDefault: its parent's).
void SetWidgetCursor(QWidget* widget, TCursor cursor);
