#include "app/VeltoMain.h"

#include "gif/GIFRegistration.h"
#include "platform/Application.h"
#include "platform/Texts.h"
#include "platform/TerminationSignals.h"

#include <QMainWindow>

#include <cfenv>

int RunVelto(int argc, char** argv, Edition edition)
{
  SetEdition(edition);
  // Floating-point faults are masked for the whole run, so a division by zero
  // in a pixel routine gives inf/NaN instead of a trap.
  fedisableexcept(FE_ALL_EXCEPT);
  RegisterGIFImageFormat();

  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velto"));
  QApplication::setApplicationDisplayName(Txt("AppTitle"));
  app.SetTitle(Txt("AppTitle"));

  QMainWindow mainWindow;
  mainWindow.setWindowTitle(Txt("AppTitle"));
  mainWindow.resize(881, 542);
  // Only Terminate ends the program (closing a window does not).
  InstallTerminationHandler([&mainWindow, &app] {
    mainWindow.close();
    app.Terminate();
  });
  mainWindow.show();
  return app.Run();
}
