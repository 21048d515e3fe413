#include "generators/BusyScope.h"

#include "platform/ui/Screen.h"

TBusyScope::TBusyScope(QWidget* lockTarget)
{
  Screen->SetCursor(crHourGlass);
  if (lockTarget)
    FLock.emplace(lockTarget);
}

TBusyScope::~TBusyScope()
{
  Screen->SetCursor(crDefault);
  FLock.reset();
}
