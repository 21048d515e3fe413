#include "app/VeltoMain.h"

#include "app/AVIForm.h"
#include "app/EffectNames.h"
#include "app/FormWizard.h"
#include "editor/FormEditor.h"
#include "editor/FormFilters.h"
#include "editor/FormPalet.h"
#include "editor/FormSelectFill.h"
#include "editor/FormShape.h"
#include "editor/FormWidth.h"
#include "generators/FormHandleCapture.h"
#include "gif/GIFRegistration.h"
#include "morph/FormMorfing2.h"
#include "morph/FormTween.h"
#include "output/FormAVIEditor.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtTranslations.h"
#include "platform/TerminationSignals.h"
#include "platform/Texts.h"

#include <cfenv>

void CreateStartupForms()
{
  Application->CreateForm(AVIForm);
  Application->CreateForm(FormAVIEditor);
  Application->CreateForm(FormEditor);
  Application->CreateForm(FormFilters);
  Application->CreateForm(FormPalet);
  Application->CreateForm(FormWidth);
  Application->CreateForm(FormSelectFill);
  Application->CreateForm(FormShape);
  Application->CreateForm(FormTween);
  Application->CreateForm(FormHandleCapture);
  Application->CreateForm(FormWizard);
  Application->CreateForm(FormMorfing2);
}

namespace {
// The start-up windows' globals must not outlive them.
void ClearFormGlobals()
{
  AVIForm = nullptr;
  FormAVIEditor = nullptr;
  FormEditor = nullptr;
  FormFilters = nullptr;
  FormPalet = nullptr;
  FormWidth = nullptr;
  FormSelectFill = nullptr;
  FormShape = nullptr;
  FormTween = nullptr;
  FormHandleCapture = nullptr;
  FormWizard = nullptr;
  FormMorfing2 = nullptr;
}
} // namespace

int RunApplication(const std::function<void()>& createForms)
{
  int exitCode = 0;
  try {
    Application->Initialize();
    Application->SetTitle(Txt("AppTitle"));
    createForms();
    exitCode = Application->Run();
  } catch (...) {
    // Shown as the class library shows it; a failed start is a failure to
    // the caller too, not a normal end.
    HandleCurrentException();
    exitCode = 1;
  }
  Application->DestroyForms();
  ClearFormGlobals();
  return exitCode;
}

int RunVelto(int argc, char** argv, Edition edition)
{
  HoldTerminationSignals();
  SetEdition(edition);
  // Floating-point faults are masked for the whole run, so a division by zero
  // in a pixel routine gives inf/NaN instead of a trap.
  fedisableexcept(FE_ALL_EXCEPT);
  RegisterGIFImageFormat();
  // The filter names exist before any window and outlive them all.
  InitEffectNames();

  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velto"));
  const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslations();
  // A session end or a kill closes the main window as its close box does.
  InstallTerminationHandler([] {
    if (AVIForm)
      AVIForm->Close();
    else
      Application->Terminate();
  });
  const int exitCode = RunApplication(CreateStartupForms);
  FreeEffectNames();
  return exitCode;
}
