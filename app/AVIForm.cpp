#include "app/AVIForm.h"

#include "app/DialogLayout.h"
#include "app/CommandLine.h"
#include "app/PrivateMessages.h"
#include "frames/BitmapHelpers.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/Edition.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Menus.h"
#include "platform/Texts.h"
#include "platform/Timer.h"

TAVIForm* AVIForm = nullptr;

namespace {
// The extra raster-operation bit that makes a screen copy include layered
// windows; every platform this program runs on has it.
constexpr unsigned CAPTUREBLT = 0x40000000;
} // namespace

// The start-up sequence, step by step.
TAVIForm::TAVIForm(QWidget* owner) : TForm(owner)
{
  // 1. The designed form and its components, in their start-up state.
  CreateLayout();
  CreateActions();
  CreateFilterActions();
  CreatePopupMenus();
  CreateToolButtons();
  CreateMainMenu();
  CreateDialogs();
  ConnectSettingsCommands();
  CreateFrameViews();
  ConnectAddCommands();
  ConnectProjectCommands();
  ConnectGeneratorCommands();
  ConnectSaveFrameCommands();
  ConnectAviConverterCommand();
  ConnectPlaybackCommands();
  PlaybackTimer = new TPreciseTimer(this);
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  // The window's designed size counts the menu bar, so it is set once the
  // menu is in place.
  SetBounds(Left(), Top(), 881, 542);
  Constraints()->SetMinWidth(800);
  Constraints()->SetMinHeight(250);

  // 2. FControlBarHeight, the owned objects, the empty containers and the
  //    flags have their start values from the member initialisers.
  // 3. The common controls need no initialising here.
  // 4. The system version.
  FWin9x = false;
  FCaptureRopFlags = CAPTUREBLT;
  // 5.
  FVersionText = IsEnglishEdition() ? QStringLiteral("454") : QStringLiteral("454rus");
  // 6.
  FScreenPixelFormat = ScreenPixelFormat();
  // The AVI frames are written in the depth the AVI dialogs show (24 bits
  // until the user chooses another), not the screen's: a 32-bit screen would
  // otherwise give files whose fourth byte other programs read as alpha.
  FAviPixelFormat = pf24bit;
  FBmpPixelFormat = FScreenPixelFormat;
  // 7.
  Application->OnDeactivate = [this](TObject* Sender) { AppDeactivate(Sender); };
  Application->OnActivate = [this](TObject* Sender) { AppActivate(Sender); };
  // 8. Hot keys, AVI codec, single-picture GIF, paint editor, GIF colour
  //    method, default GIF options and show-options flags start as declared;
  //    the panel geometry follows the screen.
  SetPanelGeometry();
  // 9.
  SetProgramFolders();
  // 10. The filter parameter slots, FFilterIndex, FFilterName and
  //     FMaxPanelFrames start as declared.
  // 11.
  LoadBackBitmap();
  // 12. View and add-option defaults start as declared.
  // 13.
  LoadProgramCursors();
  // 14.
  FWorkFolder.clear();
  FSettingsFolder.clear();
  LoadRegistrySettings();
  RebuildFilterList();
  // 15.
  SetCaption(Txt("AppTitle"));
  // 16.
  LoadSettings();
  // 17.
  FontFromQt(*FTypeTextFont, Font());
  FTypeTextOptimizeGif = false;
  // 18.
  ItemHideBanner->SetCaption(FBanner ? Txt("MainItemHideBanner") : Txt("MainItemShowBanner"));
  // 19.
  PanelImage->SetColor(FPreviewColor);
  ScrollBox1->SetColor(FRightPanelColor);
  PanelImage->SetDoubleBuffered(true);
  PanelImage->SetBounds(0, 0, 0, 0);
  PanelImage->Hide();
  ListView1->Hide();
  ScrollBox2->Show();
  // 20.
  ApplyStartupWindowState();
  // 21. Our timers are precise to the millisecond.
  FTimerResolution = 1;
  // 22.
  FPreviewLeft = 0;
  FPreviewTop = 0;
  FAviOptionsWidth = FFrameWidth;
  FAviOptionsHeight = FFrameHeight;
  FCurrentBitmap->SetSize(0, 0);
  // 23.
  SetSaveDefaults();
  // 24.
  SaveDialog1->SetTitle(Txt("MainSaveDialog1Title"));
  SaveDialog1->SetFilter(QStringLiteral("Audio/Video Interleaved file(*.avi)|*.avi|Animated GIF(*.gif)|*.gif"));
  // 25.
  if (FRecentProjects->Count() > 0 && !FRecentProjects->Strings(0).isEmpty())
    ListItem0->SetEnabled(true);
  // 26, 27.
  PostStartupMessages();
}

TAVIForm::~TAVIForm()
{
  // The application's handlers must not reach a form that is gone.
  if (Application) {
    Application->OnActivate = nullptr;
    Application->OnDeactivate = nullptr;
  }
  if (AVIForm == this)
    AVIForm = nullptr;
}

void TAVIForm::PostStartupMessages()
{
  const bool arguments = ParamCount() >= 1;
  if (arguments)
    PostMessage(Handle(), WM_PROCESSCOMMANDLINE, 0, 0);
  // The English edition leaves the wizard out when it opens a project.
  if (FStartWizard && !(IsEnglishEdition() && arguments))
    PostMessage(Handle(), WM_STARTWIZARD, 0, 0);
}

void TAVIForm::CreateDialogs()
{
  SaveDialog1 = std::make_unique<TSaveDialog>(this);
  SaveDialog1->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofEnableSizing);
  SaveDialog2 = std::make_unique<TSaveDialog>(this);
  SaveDialog3 = std::make_unique<TSaveDialog>(this);
  SaveDialog3->SetFilter(QStringLiteral("Project files (*.mcp)|*.mcp"));
  SaveDialog3->SetDefaultExt(QStringLiteral("mcp"));
  SaveDialog3->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofEnableSizing);
  OpenDialog1 = std::make_unique<TOpenDialog>(this);
  OpenDialog1->SetFilter(QStringLiteral("Project files (*.mcp)|*.mcp"));
  OpenPictureDialog1 = std::make_unique<TOpenPictureDialog>(this);
  SetUpPictureOpenDialog(*OpenPictureDialog1);
  ColorDialog1 = std::make_unique<TColorDialog>(this);
  FontDialog1 = std::make_unique<TFontDialog>(this);
  FontDialog1->SetOptions({fdTrueTypeOnly, fdEffects});
}
