#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class TAVIForm;
class TProgressBar;
class QWidget;

// What a long output write holds while it lets pending messages through
// once per frame: the hourglass, the progress bar over the first status
// panel (range 0..count, step 1) when asked for, and a block on the user's
// clicks, keys and shortcuts, so that no command can change or remove the
// frames being read. A close of the window waits (the main form's close
// query sees the batch). All of it is given back on every way out.
class TOutputBusy : public QObject {
public:
  // progressCount 0 shows no progress bar.
  TOutputBusy(TAVIForm& form, int progressCount);
  ~TOutputBusy() override;
  TOutputBusy(const TOutputBusy&) = delete;
  TOutputBusy& operator=(const TOutputBusy&) = delete;

  void Step();
  bool ProgressShown() const { return FBar != nullptr; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TAVIForm* FForm;
  QPointer<QWidget> FWindow;
  std::unique_ptr<TProgressBar> FBar;
};
