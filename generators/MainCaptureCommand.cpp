// The screen-capture command: the settings dialog over a snapshot of the
// screen without the main window, then the capture tool window.
#include "generators/MainCaptureCommand.h"

#include "app/AVIForm.h"
#include "generators/FormCapture.h"
#include "generators/FormHandleCapture.h"

#include <exception>
#include <memory>

void ItemCaptureClick(TAVIForm& form, TObject*)
{
  try {
    const auto dialog = std::make_unique<TFormCapture>(nullptr);
    // Hidden first, so the snapshot the dialog takes does not show it.
    form.Hide();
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
