#pragma once

// A window manager on the virtual server for the length of a test, as on
// the user's desktop: it frames the windows, keeps them on the screen,
// gives the focus to the window clicked and closes a window on its close
// box and on Alt+F4.
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class WindowManager {
public:
  WindowManager()
  {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (program.isEmpty())
      return;
    FProcess.setProgram(program);
    FProcess.setArguments({QStringLiteral("--sm-disable")});
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start();
    // Give it the time to take the screen over.
    if (FProcess.waitForStarted(5000))
      QTest::qWait(1500);
  }
  ~WindowManager()
  {
    if (FProcess.state() == QProcess::NotRunning)
      return;
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000))
      FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool Running() const { return FProcess.state() == QProcess::Running; }

private:
  QProcess FProcess;
};
