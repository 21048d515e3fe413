#pragma once

// Window and control borders. Forms use all six; controls with a border
// (panels, scroll boxes) use bsNone and bsSingle.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
