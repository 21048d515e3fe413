#pragma once

#include "platform/ui/ControlsCursor.h"
#include "platform/ui/Screen.h"

// Shows the hourglass and the default cursor again on every way out.
class HourGlass {
public:
  HourGlass() { SetCursor(crHourGlass); }
  ~HourGlass() { SetCursor(crDefault); }
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;

private:
  static void SetCursor(TCursor cursor)
  {
    if (Screen)
      Screen->SetCursor(cursor);
  }
};
