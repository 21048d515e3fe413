#pragma once

#include "platform/ui/WindowLock.h"

#include <optional>

class QWidget;

// The hourglass, and the frame panel held from repainting, while a
// generator's frames go into the project; both come back on every path.
class TBusyScope {
public:
  // lockTarget: the control whose repainting waits (none: no lock).
  explicit TBusyScope(QWidget* lockTarget);
  ~TBusyScope();
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

private:
  std::optional<TLockWindowUpdate> FLock;
};
