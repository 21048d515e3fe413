// The commands that open the settings dialogs, the help, the About box and
// switch the banner.
#include "app/AVIForm.h"

#include "app/AboutForm.h"
#include "app/FormEnviron.h"
#include "app/FormOptionsAdd.h"
#include "app/HelpViewer.h"
#include "app/ProgramPictures.h"
#include "app/WebLinks.h"
#include "platform/Bitmap.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ToolBars.h"

#include <QFileInfo>

#include <memory>

namespace {

// Connects the settings, help, About and banner commands to their handlers and carries them out.
// Dialogs are made on the stack of the handler through a unique_ptr and receive the form itself
// when they work on its shared settings. ConnectSettingsCommands needs both menus, Image1 and
// PanelBanner to exist, because it uses them straight away.
constexpr unsigned STILL_ACTIVE = 259;

} // namespace

void TAVIForm::ConnectSettingsCommands()
{
  ItemEnvir->OnClick = [this](TObject* Sender) { ItemEnvirClick(Sender); };
  ItemOptionsAdd->OnClick = [this](TObject* Sender) { ItemOptionsAddClick(Sender); };
  ItemOptionsAdd2->OnClick = [this](TObject* Sender) { ItemOptionsAddClick(Sender); };
  ItemContent->OnClick = [this](TObject* Sender) { ItemContentClick(Sender); };
  ItemAbout->OnClick = [this](TObject* Sender) { ItemAboutClick(Sender); };
  ItemHideBanner->OnClick = [this](TObject* Sender) { ItemHideBannerClick(Sender); };
  Image1->OnClick = [this](TObject* Sender) { Image1Click(Sender); };

  Image1->AssignPicture(BannerPicture().get());
  PanelBanner->SetCaption(MakerSite);
  PanelBanner->SetHint(MakerSite);
  PanelBanner->SetShowHint(true);
  Image1->SetHint(MakerSite);
  Image1->SetShowHint(true);
}

void TAVIForm::ItemEnvirClick(TObject*)
{
  auto dialog = std::make_unique<TFormEnviron>(nullptr, *this);
  if (dialog->ShowModal() == mrOk)
    SaveSettings();
}

void TAVIForm::ItemOptionsAddClick(TObject*)
{
  // Remembered before the dialog runs, because the dialog works on the form and may change
  // FListNameMode; the comparison after OK then shows whether the list needs redrawing.
  const int nameMode = FListNameMode;
  auto dialog = std::make_unique<TFormOptionsAdd>(nullptr, *this);
  if (dialog->ShowModal() != mrOk)
    return;
  SetAddCommandMode();
  if (FListNameMode != nameMode) {
    // The number of frames is the same as before; only the displayed names differ, so the list is
    // set up again and repainted.
    ListView1->Items()->SetCount(FrameCount());
    ListView1->Invalidate();
  }
  ToolButAdd->SetDown(false);
  if (FPanelsView)
    CheckPanelsFrameLimit(FrameCount());
  // The thumbnail view is offered up to and including the limit: with FMaxPanelFrames at 150, 150
  // frames keep it enabled and 151 disable it.
  ActionPanels->SetEnabled(FrameCount() <= FMaxPanelFrames);
  ActionSaveProject->SetEnabled(true);
}

void TAVIForm::ItemContentClick(TObject*)
{
  // A folder or a missing path fails here and is named in the message; a viewer that cannot start
  // gets a different message further down.
  if (!QFileInfo(FHelpCommand).isFile()) {
    MessageDlg(Txt("HelpFileMissing").arg(FHelpCommand), mtInformation, mbOK);
    return;
  }
  std::unique_ptr<THelpViewerProcess> viewer = THelpViewerProcess::Start(HelpViewerProgram(), FHelpCommand);
  if (!viewer) {
    MessageDlg(Txt("HelpNotAvailable"), mtInformation, mbOK);
    return;
  }
  // Only the viewer started last is remembered, and ended at close.
  FHelpProcess = std::move(viewer);
  // The Windows exit code of a process that is still running; set only after a successful start,
  // so a failed one leaves the earlier viewer's fields alone.
  FHelpExitCode = STILL_ACTIVE;
}

void TAVIForm::ItemAboutClick(TObject*)
{
  auto about = std::make_unique<TAboutForm>(nullptr, FVersionText);
  about->ShowModal();
}

void TAVIForm::Image1Click(TObject*) { OpenLink(SiteLink(QStringLiteral("banner"), FVersionText)); }

void TAVIForm::ItemHideBannerClick(TObject*)
{
  FBanner = !FBanner;
  PanelBanner->SetVisible(FBanner);
  // The caption names what the next click will do, so it is chosen after the flag has been
  // flipped.
  ItemHideBanner->SetCaption(FBanner ? Txt("MainItemHideBanner") : Txt("MainItemShowBanner"));
}
