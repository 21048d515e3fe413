#pragma once

#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;
class TForm;

// For tests: runs an action once a new modal window is up (the program's own
// forms shown with ShowModal, or a Qt dialog), from inside its modal loop,
// so the test can fill it in and close it. Modal windows already open when
// the watch starts do not count. The action runs once; the watch ends when
// the returned object goes, so a watch whose window never came cannot act
// on a later test's window.
class TModalWatch {
public:
  TModalWatch() = default;
  explicit TModalWatch(QTimer* timer) : FTimer(timer) {}
  TModalWatch(TModalWatch&& other) noexcept : FTimer(other.FTimer) { other.FTimer = nullptr; }
  TModalWatch& operator=(TModalWatch&& other) noexcept;
  ~TModalWatch();
  TModalWatch(const TModalWatch&) = delete;
  TModalWatch& operator=(const TModalWatch&) = delete;
  // True once the action has run.
  bool Fired() const { return FTimer.isNull(); }

private:
  QPointer<QTimer> FTimer;
};

[[nodiscard]] TModalWatch WhenModalShown(std::function<void(QWidget* window)> action);
// The same for a TForm shown with ShowModal.
[[nodiscard]] TModalWatch WhenFormShownModal(std::function<void(TForm* form)> action);
