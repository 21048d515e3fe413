#pragma once

#include <deque>

// The 0-based frame numbers an export of the AVI converter writes, in the
// order it writes them.
//   which: 0 all count frames, 1 the picked frames, 2 the 1-based range
//          from..to (both ends included, from <= to);
//   order: 0 ascending, 1 descending, 2 as picked (a range and all frames
//          take it as descending and ascending respectively).
// Numbers outside 0..count-1 are left out, so the list never leads an
// export past the end of the file; it may be empty.
std::deque<int> ExportFrameList(int which, int order, int count, const std::deque<int>& picked, int from, int to);
