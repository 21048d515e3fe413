// The new-project wizard command: a new project of the wizard's type, size
// and time, filled with its files, and created at once when the wizard was
// finished with its create button.
#include "app/AVIForm.h"

#include "app/CloseRequest.h"
#include "app/FormWizard.h"
#include "app/WizardPages.h"
#include "output/CreateAndSave.h"
#include "output/Playback.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ModalResult.h"

#include <memory>

namespace {

// Cleared again on every way out of the command.
class TNewProjectMode {
public:
  explicit TNewProjectMode(bool& flag) : Flag(flag) { Flag = true; }
  ~TNewProjectMode() { Flag = false; }
  TNewProjectMode(const TNewProjectMode&) = delete;
  TNewProjectMode& operator=(const TNewProjectMode&) = delete;

private:
  bool& Flag;
};

// The wizard's file list as it stands once the wizard has closed. The
// wizard lets messages through while it lists the files just chosen, so a
// create button clicked meanwhile collected only the rows listed by then;
// the wizard closes only after the listing, with every file in the list.
QStringList ListedFiles(TFormWizard& wizard)
{
  QStringList files;
  TListItems* rows = wizard.FrameAdd1->ListView1->Items();
  for (int i = 0; i < rows->Count(); ++i)
    files << rows->Item(i)->Caption();
  return files;
}

} // namespace

void TAVIForm::ActionWizardExecute(TObject*)
{
  // The wizard replaces the project: the animation of the old one ends first.
  EndPlayback(*this);
  auto wizard = std::make_unique<TFormWizard>(nullptr, this);
  FWizardCreate = 0;
  if (wizard->ShowModal() != mrOk)
    return;
  // The old project is saved, or kept on Cancel, with its own parameters.
  if (!QuerySaveChanges())
    return;
  const TWizardChoices& c = wizard->Choices();
  FOutputType = c.OutputType;
  FStretchNewFrames = c.Stretch;
  FAutoSize = c.AutoSize;
  if (!c.AutoSize) {
    FFrameWidth = c.Width;
    FFrameHeight = c.Height;
  }
  if (c.OutputType == 0)
    FAviFrameTime = c.Time;
  else
    FGifDelay = static_cast<uint16_t>(c.Time);
  FWizardFiles = ListedFiles(*wizard);
  FWizardCreate = c.Create;

  TNewProjectMode mode(FNewProjectMode);
  Application->ProcessMessages();
  // The shell the wizard switches on shows no banner, and the banner command
  // stays as it was; a new or opened project shows the banner as the
  // settings say.
  const bool firstProject = !FProjectOpen;
  const bool bannerCommand = ItemHideBanner->Enabled();
  StartNewProject();
  if (firstProject) {
    PanelBanner->Hide();
    ItemHideBanner->SetEnabled(bannerCommand);
  }
  if (FWizardFiles.isEmpty())
    return;
  // The files in the wizard's order (it sorted them as they were chosen).
  AddFileBatch(FWizardFiles, 3);
  // A close came while the files were added: the window closes instead.
  if (CloseRequested(*this))
    return;
  // Nothing could be added: the project stays open and empty, and nothing is created.
  if (FrameCount() == 0)
    return;
  if (FWizardCreate == 1)
    CreateAndSave(this);
}
