/*
 * Stops a widget from repainting while it is being changed, for the life of a guard object or
 * between two calls of LockWindowUpdate.
 */
#include "platform/ui/WindowLock.h"

TLockWindowUpdate::TLockWindowUpdate(QWidget* control) : FControl(control)
{
  if (control) {
    FWasEnabled = control->updatesEnabled();
    control->setUpdatesEnabled(false);
  }
}

TLockWindowUpdate::~TLockWindowUpdate()
{
  // A widget whose updates were already off stays that way, so an inner guard does not end an
  // outer one.
  if (FControl && FWasEnabled) {
    FControl->setUpdatesEnabled(true);
    FControl->update();
  }
}

namespace {
QPointer<QWidget>& Locked()
{
  static QPointer<QWidget> locked;
  return locked;
}
} // namespace

bool LockWindowUpdate(QWidget* control)
{
  QPointer<QWidget>& locked = Locked();
  if (!control) {
    if (locked) {
      locked->setUpdatesEnabled(true);
      locked->update();
    }
    locked = nullptr;
    return true;
  }
  if (locked && locked != control)
    return false;
  locked = control;
  control->setUpdatesEnabled(false);
  return true;
}
