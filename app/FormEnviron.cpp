// The program settings dialog: filling, OK, reset and the choosing buttons.
#include "app/FormEnviron.h"

#include "app/DataFolders.h"
#include "app/DialogLayout.h"
#include "app/MainFormState.h"
#include "app/ViewerPrograms.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Moves the program settings between the main window's state and the controls of a tabbed dialog.
// The constructor makes the controls, attaches the handlers and fills the fields; from then on the
// choosing buttons and the tab reset change the controls alone. The settings change when the OK
// handler runs, which copies each field back and passes names, folders and programs through a test
// first. A text that fails its test is dropped without a message and the rest is still stored. The
// file extensions are matched to their radio buttons by position in this array.
const QString kExtensions[4] = {QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".gif"),
                                QStringLiteral(".png")};

// Checks the button of the extension; any other text keeps the designed choice.
void CheckExtension(TXPRadioButton* const (&buttons)[4], const QString& extension, int designed)
{
  // The comparison is exact and case-sensitive. With designed 0, ".png" gives index 3, while
  // ".PNG" or an empty text matches nothing and checks button 0, the ".bmp" one; OK then stores
  // ".bmp" in place of the old text.
  int index = designed;
  for (int i = 0; i < 4; ++i)
    if (extension == kExtensions[i])
      index = i;
  buttons[index]->SetCheckedSilently(true);
}

// The inverse of CheckExtension, with the same index order for buttons and texts. When no button
// is checked the stored extension stays.
void TakeExtension(TXPRadioButton* const (&buttons)[4], QString& extension)
{
  for (int i = 0; i < 4; ++i)
    if (buttons[i]->Checked())
      extension = kExtensions[i];
}

void TakeBaseName(const TXPEdit* edit, QString& name)
{
  // A refused name leaves the stored one in place, so the settings never receive a base name that
  // fails the test here.
  if (IsValidBaseName(edit->Text()))
    name = edit->Text();
}

// An images or settings folder: a folder that exists is taken; another
// valid path gives the default folder (made now), unless even that fails.
void TakeDataFolder(const TXPEdit* edit, QString& folder, const QString& versionText, const QString& subFolder)
{
  const QString text = edit->Text();
  // Text that is no valid path keeps the stored folder; it does not lead to the default one.
  if (!IsValidPathName(text))
    return;
  if (IsExistingFolder(text)) {
    // Stored with the closing delimiter, so that a file name can be appended directly.
    folder = IncludeTrailingPathDelimiter(text);
    return;
  }
  // Reached for a valid path that is not an existing folder. The typed path is not created: the
  // default folder for this version and subfolder takes its place.
  const QString made = GetDataFolder(versionText, subFolder);
  // GetDataFolder reports failure through a special text in its result, which must not end up in
  // the settings as a folder.
  if (made != DataFolderError)
    folder = made;
}

void TakeProgram(const TXPEdit* edit, QString& program)
{
  const QString text = edit->Text();
  // isFile refuses folders and missing files, and also an empty text, so clearing the field keeps
  // the stored program.
  if (IsValidPathName(text) && QFileInfo(text).isFile())
    program = text;
}

// The program of the kind when the desktop has one that exists, else "".
QString RegisteredProgram(const char* extensionKey)
{
  QString program;
  GetAssociatedProgram(program, QString::fromLatin1(extensionKey));
  // The lookup may leave the text empty or name a program that is no longer there; both give an
  // empty result, which the caller takes as "keep the field".
  return QFileInfo(program).isFile() ? program : QString();
}

} // namespace

// Keeps a reference to the settings, not a copy, so the object passed in must outlive the dialog.
TFormEnviron::TFormEnviron(QWidget* owner, TMainFormState& settings) : TForm(owner), FSettings(settings)
{
  setObjectName(QStringLiteral("FormEnviron"));
  SetCaption(Txt("EnvCaption"));
  // Has to come before everything below: the control pointers start as null, and the handlers,
  // NumberFields and FillControls all use them.
  CreateControls();

  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  XiButton12->OnClick = [this](TObject* Sender) { XiButton12Click(Sender); };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  XiButton4->OnClick = [this](TObject* Sender) { XiButton4Click(Sender); };
  XiButton5->OnClick = [this](TObject* Sender) { XiButton5Click(Sender); };
  XiButton6->OnClick = [this](TObject* Sender) { XiButton6Click(Sender); };
  XiButton7->OnClick = [this](TObject* Sender) { XiButton7Click(Sender); };
  XiButton8->OnClick = [this](TObject* Sender) { XiButton8Click(Sender); };
  XiButton9->OnClick = [this](TObject* Sender) { XiButton9Click(Sender); };
  XiButton10->OnClick = [this](TObject* Sender) { XiButton10Click(Sender); };
  XiButton11->OnClick = [this](TObject* Sender) { XiButton11Click(Sender); };
  ButSetPathImages->OnClick = [this](TObject* Sender) { ButSetPathImagesClick(Sender); };
  ButSetPathSettings->OnClick = [this](TObject* Sender) { ButSetPathSettingsClick(Sender); };
  SpeedButton1->OnClick = [this](TObject* Sender) { SpeedButton1Click(Sender); };
  SpeedButton2->OnClick = [this](TObject* Sender) { SpeedButton2Click(Sender); };
  SpeedButton3->OnClick = [this](TObject* Sender) { SpeedButton3Click(Sender); };
  // Covers the first six sheets, whose handler moves the focus to OK. The page control's OnChange
  // handler does the same for a change to any page.
  for (int i = 0; i < 6; ++i)
    TabSheets[i]->OnShow = [this](TObject* Sender) { TabSheet2Show(Sender); };
  PageControl1->OnChange = [this](TObject* Sender) { PageControl1Change(Sender); };
  XPEdit8->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { XPEdit8MouseMove(S, Sh, X, Y); };
  XPEdit9->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { XPEdit9MouseMove(S, Sh, X, Y); };
  XPEdit11->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { XPEdit11MouseMove(S, Sh, X, Y); };
  XPEdit12->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { XPEdit12MouseMove(S, Sh, X, Y); };
  XPEdit14->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { XPEdit14MouseMove(S, Sh, X, Y); };
  for (TXPEdit* edit : {XPEdit8, XPEdit9, XPEdit11, XPEdit12, XPEdit14})
    edit->SetShowHint(true);
  // A number field missing from NumberFields gets no Enter and Escape handling, so a new one has
  // to be added to that list.
  for (TCSpinEdit* box : NumberFields())
    box->OnKeyPress = [this](TObject* Sender, char16_t& Key) { SpinKeyPress(Sender, Key); };

  FillControls();
  PageControl1->SetActivePageIndex(0);
}

// Builds a new list at each call from the current pointers, so it is of use only after
// CreateControls.
std::vector<TCSpinEdit*> TFormEnviron::NumberFields() const
{
  return {SpinFrameWidth,  SpinFrameHeight,    SpinRateAvi,       SpinRateGif,         SpinAlphaFrames,
          SpinTextFrames,  SpinMaxPanelFrames, SpinCaptureFrames, SpinCaptureDuration, SpinCapturePeriod,
          SpinCaptureLeft, SpinCaptureTop,     SpinCaptureWidth,  SpinCaptureHeight,   SpinMemoryLimit};
}

void TFormEnviron::SpinKeyPress(TObject*, char16_t& Key) { FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2); }

// Reads the settings and writes only to controls. XiButton1Click is its counterpart: a setting
// added here needs its line there too, and usually a starting value in ResetTab.
void TFormEnviron::FillControls()
{
  const TMainFormState& s = FSettings;
  // The two-way choices further down treat 0 as AVI and any other number as GIF. A stored 3 would
  // show GIF and come back from OK as 1.
  SpinFrameWidth->SetValue(s.FDefaultFrameWidth);
  SpinFrameHeight->SetValue(s.FDefaultFrameHeight);
  (s.FOutputType == 0 ? RadioTypeAvi : RadioTypeGif)->SetCheckedSilently(true);
  SpinRateAvi->SetValue(s.FRateAvi);
  SpinRateGif->SetValue(s.FRateGif);
  PanelLeftColor->SetColor(s.FLeftScrollBoxColor);
  PanelRightColor->SetColor(s.FRightPanelColor);
  PanelPreviewColor->SetColor(s.FPreviewColor);
  PanelFrameColor->SetColor(s.FFrameListColor);
  PanelAviColor->SetColor(s.FAviBackColor);

  EditAlphaName->SetText(s.FAlphaBaseName);
  PanelAlphaColor->SetColor(s.FAlphaBackColor);
  SpinAlphaFrames->SetValue(s.FAlphaFrameCount);

  EditFlyName->SetText(s.FFlyTextBaseName);
  EditRunningName->SetText(s.FRunningTextBaseName);
  EditFlyText->SetText(s.FFlyText);
  EditRunningText->SetText(s.FRunningText);
  SpinTextFrames->SetValue(s.FTextFrameCount);

  SpinMaxPanelFrames->SetValue(s.FMaxPanelFrames);
  CheckBmp->SetCheckedSilently(s.FAddBmp);
  CheckIco->SetCheckedSilently(s.FAddIco);
  CheckJpg->SetCheckedSilently(s.FAddJpg);
  CheckGif->SetCheckedSilently(s.FAddGif);
  CheckPng->SetCheckedSilently(s.FAddPng);
  CheckJpeg->SetCheckedSilently(s.FAddJpeg);
  CheckEmf->SetCheckedSilently(s.FAddEmf);
  CheckWmf->SetCheckedSilently(s.FAddWmf);
  TXPRadioButton* sort[3] = {RadioSortAsIs, RadioSortAscending, RadioSortDescending};
  // Guards the array index. A number outside 0 to 2 checks no button here and leaves the choice
  // the controls were made with.
  if (s.FAddSortOrder >= 0 && s.FAddSortOrder <= 2)
    sort[s.FAddSortOrder]->SetCheckedSilently(true);

  EditCaptureName->SetText(s.FCaptureBaseName);
  SpinCaptureFrames->SetValue(s.FCaptureMaxFrames);
  SpinCaptureDuration->SetValue(s.FCaptureFrameDuration);
  SpinCapturePeriod->SetValue(s.FCapturePeriod);
  SpinCaptureLeft->SetValue(s.FCaptureLeft);
  SpinCaptureTop->SetValue(s.FCaptureTop);
  SpinCaptureWidth->SetValue(s.FCaptureWidth);
  SpinCaptureHeight->SetValue(s.FCaptureHeight);
  (s.FCaptureOutputKind == 0 ? RadioCaptureAvi : RadioCaptureGif)->SetCheckedSilently(true);

  CheckBanner->SetCheckedSilently(s.FBanner);
  XPEdit11->SetText(s.FAviPlayerApp);
  XPEdit12->SetText(s.FGifViewerApp);
  XPEdit8->SetText(s.FWorkFolder);
  XPEdit9->SetText(s.FSettingsFolder);

  PanelEmptyColor->SetColor(s.FEmptyFrameColor);
  PanelStartColor->SetColor(s.FEmptyFrameStartColor);
  PanelEndColor->SetColor(s.FEmptyFrameEndColor);
  EditEmptyName->SetText(s.FEmptyFrameBaseName);

  EditCloneName->SetText(s.FCloneBaseName);

  XPEdit14->SetText(s.FConverterFolder);
  EditFilmName->SetText(s.FFilmBaseName);
  // The last argument is the button used for an unknown extension: 0 is ".bmp" for the converter,
  // 1 is ".jpg" for the group. ResetTab checks the same two buttons.
  CheckExtension(RadioConverterExt, s.FConverterFrameExt, 0);
  CheckExtension(RadioGroupExt, s.FGroupFrameExt, 1);

  // On such a system the box is shown off and disabled whatever the settings say; the OK handler
  // and the reset of the last tab make the same distinction.
  if (s.FWin9x) {
    CheckMemory->SetCheckedSilently(false);
    CheckMemory->SetEnabled(false);
  } else {
    CheckMemory->SetEnabled(true);
    CheckMemory->SetCheckedSilently(s.FMemoryCheck);
  }
  SpinMemoryLimit->SetValue(s.FMemoryLimit);
}

// Writes straight into the shared settings, field by field, with no way back once begun. The tests
// are independent of each other, so one refused text does not hold up the others.
void TFormEnviron::XiButton1Click(TObject*)
{
  TMainFormState& s = FSettings;
  // 1. Sizes.
  s.FDefaultFrameWidth = SpinFrameWidth->Value();
  s.FDefaultFrameHeight = SpinFrameHeight->Value();
  s.FCaptureLeft = SpinCaptureLeft->Value();
  s.FCaptureTop = SpinCaptureTop->Value();
  s.FCaptureWidth = SpinCaptureWidth->Value();
  s.FCaptureHeight = SpinCaptureHeight->Value();
  // 2. File base names, each only when it passes the name test.
  TakeBaseName(EditCloneName, s.FCloneBaseName);
  TakeBaseName(EditCaptureName, s.FCaptureBaseName);
  TakeBaseName(EditRunningName, s.FRunningTextBaseName);
  TakeBaseName(EditFlyName, s.FFlyTextBaseName);
  TakeBaseName(EditAlphaName, s.FAlphaBaseName);
  // 3. The working folders.
  TakeDataFolder(XPEdit8, s.FWorkFolder, s.FVersionText, s.FImagesFolderName);
  // Both folders may be replaced by a default, and the setting can then differ from the text still
  // shown in the edit.
  TakeDataFolder(XPEdit9, s.FSettingsFolder, s.FVersionText, s.FSettingsFolderName);
  // 4.
  TakeBaseName(EditEmptyName, s.FEmptyFrameBaseName);
  // 5. Test programs that exist.
  TakeProgram(XPEdit11, s.FAviPlayerApp);
  TakeProgram(XPEdit12, s.FGifViewerApp);
  // 6. The converter's frame name may hold colons; its folder need not
  // exist yet, but must be a whole path, as the settings reader wants it.
  if (IsValidFilmName(EditFilmName->Text()))
    s.FFilmBaseName = EditFilmName->Text();
  // An empty, relative or invalid path keeps the stored folder. Unlike the two working folders, a
  // path that does not exist is taken as typed and no default steps in.
  const QString converterFolder = XPEdit14->Text();
  if (!converterFolder.isEmpty() && QDir::isAbsolutePath(converterFolder) && IsValidPathName(converterFolder))
    s.FConverterFolder = IncludeTrailingPathDelimiter(converterFolder);
  // 7. Texts as typed.
  s.FFlyText = EditFlyText->Text();
  s.FRunningText = EditRunningText->Text();
  // 8. Times.
  s.FRateAvi = SpinRateAvi->Value();
  // The setting has 16 bits, so 65535 is the largest value that survives the cast; 70000 would
  // become 70000 - 65536 = 4464.
  s.FRateGif = static_cast<uint16_t>(SpinRateGif->Value());
  s.FCaptureFrameDuration = SpinCaptureDuration->Value();
  s.FCapturePeriod = SpinCapturePeriod->Value();
  // 9. Colours.
  s.FLeftScrollBoxColor = PanelLeftColor->Color();
  s.FRightPanelColor = PanelRightColor->Color();
  s.FPreviewColor = PanelPreviewColor->Color();
  s.FFrameListColor = PanelFrameColor->Color();
  s.FAviBackColor = PanelAviColor->Color();
  s.FAlphaBackColor = PanelAlphaColor->Color();
  s.FEmptyFrameColor = PanelEmptyColor->Color();
  s.FEmptyFrameStartColor = PanelStartColor->Color();
  s.FEmptyFrameEndColor = PanelEndColor->Color();
  // 10. Choices and counts.
  s.FAddBmp = CheckBmp->Checked();
  s.FAddIco = CheckIco->Checked();
  s.FAddJpg = CheckJpg->Checked();
  s.FAddGif = CheckGif->Checked();
  s.FAddPng = CheckPng->Checked();
  s.FAddJpeg = CheckJpeg->Checked();
  s.FAddEmf = CheckEmf->Checked();
  s.FAddWmf = CheckWmf->Checked();
  // With none of the three buttons checked, the stored order stays as it was.
  if (RadioSortAsIs->Checked())
    s.FAddSortOrder = 0;
  else if (RadioSortAscending->Checked())
    s.FAddSortOrder = 1;
  else if (RadioSortDescending->Checked())
    s.FAddSortOrder = 2;
  // Stores only 0 or 1, in the numbering FillControls reads.
  s.FOutputType = RadioTypeGif->Checked() ? 1 : 0;
  s.FCaptureOutputKind = RadioCaptureGif->Checked() ? 1 : 0;
  s.FCaptureMaxFrames = SpinCaptureFrames->Value();
  s.FMaxPanelFrames = SpinMaxPanelFrames->Value();
  s.FAlphaFrameCount = SpinAlphaFrames->Value();
  s.FTextFrameCount = SpinTextFrames->Value();
  s.FBanner = CheckBanner->Checked();
  // 11.
  TakeExtension(RadioConverterExt, s.FConverterFrameExt);
  TakeExtension(RadioGroupExt, s.FGroupFrameExt);
  // 12. Memory monitoring needs a system that reports free memory.
  if (s.FWin9x) {
    // Monitoring is forced off here, and the stored limit is left untouched even if the field was
    // edited.
    s.FMemoryCheck = false;
  } else {
    s.FMemoryCheck = CheckMemory->Checked();
    s.FMemoryLimit = SpinMemoryLimit->Value();
  }
}

// Changes the controls only, so Cancel still drops the reset and OK is needed to keep it. When the
// reset ends early the focus stays where it is.
void TFormEnviron::XiButton12Click(TObject*)
{
  if (ResetTab(PageControl1->ActivePageIndex()))
    FocusOK();
}

// The case numbers are page indexes in the order of the tab sheets, so moving a tab means
// renumbering here. An index without a case changes nothing and still returns true.
bool TFormEnviron::ResetTab(int index)
{
  switch (index) {
  case 0:
    SpinFrameWidth->SetValue(96);
    SpinFrameHeight->SetValue(96);
    RadioTypeAvi->SetCheckedSilently(true);
    SpinRateAvi->SetValue(500);
    SpinRateGif->SetValue(300);
    PanelLeftColor->SetColor(clWhite);
    PanelRightColor->SetColor(clBtnFace);
    PanelPreviewColor->SetColor(clSilver);
    PanelFrameColor->SetColor(clInfoBk);
    PanelAviColor->SetColor(clBlack);
    break;
  case 1:
    EditAlphaName->SetText(QStringLiteral("AlphaBlend"));
    PanelAlphaColor->SetColor(clWhite);
    SpinAlphaFrames->SetValue(5);
    break;
  case 2:
    EditFlyName->SetText(QStringLiteral("FlyText"));
    EditRunningName->SetText(QStringLiteral("Velto"));
    EditFlyText->SetText(QStringLiteral("Velto"));
    EditRunningText->SetText(QStringLiteral("Velto"));
    SpinTextFrames->SetValue(5);
    break;
  case 3:
    SpinMaxPanelFrames->SetValue(150);
    // The reset includes all eight file types, the widest choice.
    for (TXPCheckBox* box : {CheckBmp, CheckIco, CheckJpg, CheckGif, CheckPng, CheckJpeg, CheckEmf, CheckWmf})
      box->SetCheckedSilently(true);
    RadioSortAscending->SetCheckedSilently(true);
    break;
  case 4:
    EditCaptureName->SetText(QStringLiteral("Capture"));
    SpinCaptureFrames->SetValue(10);
    SpinCaptureDuration->SetValue(1000);
    SpinCapturePeriod->SetValue(1000);
    SpinCaptureLeft->SetValue(0);
    SpinCaptureTop->SetValue(0);
    SpinCaptureWidth->SetValue(100);
    SpinCaptureHeight->SetValue(100);
    RadioCaptureAvi->SetCheckedSilently(true);
    break;
  // The only tab whose reset can end early, so its result is passed on; the other cases reach the
  // common return.
  case 5: return ResetPathsTab();
  case 6:
    PanelEmptyColor->SetColor(clWhite);
    PanelStartColor->SetColor(clWhite);
    PanelEndColor->SetColor(clBlack);
    EditEmptyName->SetText(QStringLiteral("Empty_frame"));
    break;
  case 7: EditCloneName->SetText(QStringLiteral("Clone")); break;
  case 8:
    EditFilmName->SetText(QStringLiteral("Film"));
    RadioConverterExt[0]->SetCheckedSilently(true);
    RadioGroupExt[1]->SetCheckedSilently(true);
    break;
  case 9:
    // The box stays as FillControls left it on a system without monitoring: unchecked and
    // disabled. The limit is reset in either case.
    if (!FSettings.FWin9x)
      CheckMemory->SetCheckedSilently(false);
    SpinMemoryLimit->SetValue(10);
    break;
  default: break;
  }
  return true;
}

// Works through the fields one after another and does not undo what is done. If the images folder
// succeeds and the user gives no settings folder, XPEdit8 already shows its new path while XPEdit9
// and both program fields keep their old texts.
bool TFormEnviron::ResetPathsTab()
{
  // The default folders; when one cannot be made the user names one, and
  // giving none ends the reset here.
  const std::pair<TXPEdit*, const QString*> folders[2] = {{XPEdit8, &FSettings.FImagesFolderName},
                                                          {XPEdit9, &FSettings.FSettingsFolderName}};
  for (const auto& [edit, subFolder] : folders) {
    // Asking for the default folder may create it on disk at once, before OK is pressed.
    QString folder = GetDataFolder(FSettings.FVersionText, *subFolder);
    // The test order matters: the user is asked only when the default failed, and the chosen path
    // then replaces the error text in the same variable.
    if (folder == DataFolderError && !ChooseDirectory(folder, this))
      return false;
    edit->SetText(folder);
  }
  // The GIF viewer is looked up as the program registered for ".htm" files, not for ".gif".
  const QString gifViewer = RegisteredProgram("\\.htm");
  if (!gifViewer.isEmpty())
    XPEdit12->SetText(gifViewer);
  const QString aviPlayer = RegisteredProgram("\\.avi");
  if (!aviPlayer.isEmpty())
    XPEdit11->SetText(aviPlayer);
  return true;
}

// The panel itself holds the choice until OK reads its colour back, so a cancelled colour dialog
// needs no restoring.
void TFormEnviron::ChooseColor(TPanel* panel)
{
  TColorDialog dialog(this);
  dialog.SetColor(panel->Color());
  if (dialog.Execute())
    panel->SetColor(dialog.Color());
}

// The button numbers do not follow the tabs: 3, 4, 5, 7 and 11 belong to the main tab, 6 to the
// transparency tab, and 8, 9 and 10 to the empty-frame tab.
void TFormEnviron::XiButton3Click(TObject*) { ChooseColor(PanelFrameColor); }
void TFormEnviron::XiButton4Click(TObject*) { ChooseColor(PanelRightColor); }
void TFormEnviron::XiButton5Click(TObject*) { ChooseColor(PanelPreviewColor); }
void TFormEnviron::XiButton6Click(TObject*) { ChooseColor(PanelAlphaColor); }
void TFormEnviron::XiButton7Click(TObject*) { ChooseColor(PanelAviColor); }
void TFormEnviron::XiButton8Click(TObject*) { ChooseColor(PanelEmptyColor); }
void TFormEnviron::XiButton9Click(TObject*) { ChooseColor(PanelStartColor); }
void TFormEnviron::XiButton10Click(TObject*) { ChooseColor(PanelEndColor); }
void TFormEnviron::XiButton11Click(TObject*) { ChooseColor(PanelLeftColor); }

// Cancelling leaves both the text and the focus alone. The chosen path is not tested here; that
// happens when OK stores it.
void TFormEnviron::ChooseFolder(TXPEdit* edit)
{
  // Starts empty, so the folder already in the edit is not handed to the chooser.
  QString folder;
  if (ChooseDirectory(folder, this)) {
    edit->SetText(folder);
    FocusOK();
  }
}

void TFormEnviron::ButSetPathImagesClick(TObject*) { ChooseFolder(XPEdit8); }
void TFormEnviron::ButSetPathSettingsClick(TObject*) { ChooseFolder(XPEdit9); }
void TFormEnviron::SpeedButton3Click(TObject*) { ChooseFolder(XPEdit14); }

// The file name goes into the edit as chosen, and TakeProgram tests it on OK.
void TFormEnviron::ChooseProgram(TXPEdit* edit, const QString& title)
{
  TOpenDialog dialog(this);
  dialog.SetFilter(Txt("EnvProgramFilter"));
  dialog.SetTitle(title);
  if (dialog.Execute())
    edit->SetText(dialog.FileName());
  // Outside the condition, so the focus goes to OK after a cancelled choice as well, unlike in
  // ChooseFolder.
  FocusOK();
}

void TFormEnviron::SpeedButton1Click(TObject*) { ChooseProgram(XPEdit11, Txt("EnvChooseAviProgram")); }
void TFormEnviron::SpeedButton2Click(TObject*) { ChooseProgram(XPEdit12, Txt("EnvChooseGifProgram")); }

void TFormEnviron::FocusOK()
{
  // A widget counts as visible only once its window is shown, so a page event that arrives while
  // the constructor still runs has no effect.
  if (XiButton1->isVisible())
    XiButton1->SetFocus();
}

// Showing a sheet and changing the page can both lead here for one switch; setting the same focus
// twice does no harm.
void TFormEnviron::TabSheet2Show(TObject*) { FocusOK(); }
void TFormEnviron::PageControl1Change(TObject*) { FocusOK(); }

// The hint is renewed at each mouse move, so it matches the text at that moment, whether typed,
// chosen or reset, and no other code has to keep it up to date.
void TFormEnviron::XPEdit8MouseMove(TObject*, TShiftState, int, int) { XPEdit8->SetHint(XPEdit8->Text()); }
void TFormEnviron::XPEdit9MouseMove(TObject*, TShiftState, int, int) { XPEdit9->SetHint(XPEdit9->Text()); }
void TFormEnviron::XPEdit11MouseMove(TObject*, TShiftState, int, int) { XPEdit11->SetHint(XPEdit11->Text()); }
void TFormEnviron::XPEdit12MouseMove(TObject*, TShiftState, int, int) { XPEdit12->SetHint(XPEdit12->Text()); }
void TFormEnviron::XPEdit14MouseMove(TObject*, TShiftState, int, int) { XPEdit14->SetHint(XPEdit14->Text()); }
