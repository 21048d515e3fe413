#pragma once

#include <QPointer>
#include <QWidget>

// Suspends the repainting of one control while it lives, so that many
// changes show as one; the control repaints when it ends.
class TLockWindowUpdate {
public:
  explicit TLockWindowUpdate(QWidget* control);
  ~TLockWindowUpdate();
  TLockWindowUpdate(const TLockWindowUpdate&) = delete;
  TLockWindowUpdate& operator=(const TLockWindowUpdate&) = delete;

private:
  QPointer<QWidget> FControl;
  bool FWasEnabled = false;
};

// The system call's form: one control at a time; LockWindowUpdate(nullptr)
// releases it. Returns false when another control is already locked.
bool LockWindowUpdate(QWidget* control);
