// The screen-capture command: the settings dialog over a snapshot of the
// screen without the main window, then the capture tool window.
#include "generators/MainCaptureCommand.h"

#include "app/AVIForm.h"
#include "generators/FormCapture.h"
#include "generators/FormHandleCapture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>

#include <exception>
#include <memory>

namespace {

// The menu the command came from and the hidden main window leave the
// screen only once the window system has gone round its events and the
// windows below have repainted; a snapshot taken before would show them.
void LetTheScreenCatchUp(QWidget* hidden)
{
  while (QWidget* popup = QApplication::activePopupWidget())
    popup->close();
  QElapsedTimer clock;
  clock.start();
  auto shown = [hidden] { return hidden->windowHandle() && hidden->windowHandle()->isExposed(); };
  // Until the window is gone (a second at most), then a moment for the
  // windows below to paint what it covered.
  while (shown() && clock.elapsed() < 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  const qint64 gone = clock.elapsed();
  while (clock.elapsed() < gone + 150) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

} // namespace

void ItemCaptureClick(TAVIForm& form, TObject*)
{
  try {
    const auto dialog = std::make_unique<TFormCapture>(nullptr);
    // Hidden first, so the snapshot the dialog takes does not show it.
    form.Hide();
    LetTheScreenCatchUp(form.FrameWindow());
    // The tool window shows the main window again when it closes.
    if (dialog->ShowModal() == mrOk && FormHandleCapture)
      FormHandleCapture->Show();
    else
      form.Show();
  } catch (const std::exception&) {
    // The program goes on with its main window, whatever failed here.
    form.Show();
  }
}
