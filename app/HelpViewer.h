#pragma once

#include <QString>

#include <memory>

// The program's help: an HTML file of its own in the program folder, shown
// by a viewer program started as a process of its own.

// The help file of the edition within the program folder (trailing '/').
QString HelpFilePath(const QString& programFolder);

// The viewer: the desktop's default program for web pages, else Debian's
// x-www-browser; "" when there is neither.
QString HelpViewerProgram();

// A started viewer. The process is not a child that ends with the program:
// a viewer the user keeps open may outlive it; only Terminate ends it.
class THelpViewerProcess {
public:
  // Starts the program with the file as its only argument (no shell sees
  // either); nullptr when it cannot be started.
  static std::unique_ptr<THelpViewerProcess> Start(const QString& program, const QString& file);
  ~THelpViewerProcess();
  THelpViewerProcess(const THelpViewerProcess&) = delete;
  THelpViewerProcess& operator=(const THelpViewerProcess&) = delete;

  long long ProcessId() const { return FPid; }
  bool Running() const;
  // Ends the viewer when it still runs; a process that has ended (and any
  // later process that got its number) is never touched.
  void Terminate();

private:
  THelpViewerProcess(long long pid, int pidFd) : FPid(pid), FPidFd(pidFd) {}
  long long FPid;
  int FPidFd; // a handle on exactly this process, -1 when the system has none
};
