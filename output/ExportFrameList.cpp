/*
 * Turns an export's frame choice into an ordered list of 0-based frame numbers.
 */
#include "output/ExportFrameList.h"

#include <algorithm>
#include <functional>

std::deque<int> ExportFrameList(int which, int order, int count, const std::deque<int>& picked, int from, int to)
{
  std::deque<int> list;
  if (which == 0) {
    for (int i = 0; i < count; ++i)
      list.push_back(i);
    if (order == 1)
      std::reverse(list.begin(), list.end());
  } else if (which == 1) {
    // Duplicate picks stay, and order 2 skips both sorts.
    for (int n : picked)
      if (n >= 0 && n < count)
        list.push_back(n);
    if (order == 0)
      std::sort(list.begin(), list.end());
    else if (order == 1)
      std::sort(list.begin(), list.end(), std::greater<int>());
  } else {
    // Clamped to the file: 8 to 20 of 10 frames gives 7, 8, 9; a start past the end gives an empty
    // list.
    const int first = std::max(from - 1, 0);
    const int last = std::min(to - 1, count - 1);
    for (int i = first; i <= last; ++i)
      list.push_back(i);
    if (order != 0)
      std::reverse(list.begin(), list.end());
  }
  return list;
}
