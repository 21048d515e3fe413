#pragma once

#include <QCursor>

// The program's own mouse cursors, numbered 1 to 7 as the screen knows
// them: 1 colour picker, 2 shape, 3 pen, 4 eraser, 5 select, 6 move,
// 7 fill. They are drawn here, so the program ships no cursor files.
QCursor MakeProgramCursor(int id);
constexpr int ProgramCursorCount = 7;
