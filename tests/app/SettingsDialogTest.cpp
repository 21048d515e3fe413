/*
 * Tests the settings dialog by filling its controls, pressing a button and checking what reached
 * the settings. The first three tests go through the main form's menu item, so the dialog runs
 * modally and a callback has to close it. The later ones build TFormEnviron directly on a
 * DialogSettings and call XiButton1Click for OK, with no modal loop. The dialog keeps edits in its
 * controls until OK, so a check on the settings has to follow that call, while a check on a
 * control can come before it.
 */
#include "tests/app/StoredSettingsSupport.h"

#include "app/FormEnviron.h"
#include "platform/Paths.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <QDir>

#include <functional>

namespace {

// Settings of their own for the dialog, the way the main window holds them.
struct DialogSettings : TMainFormState {
  // Most numbers here differ from what the dialog's reset button gives, so a reset can be told
  // from a value that was left alone: the panel limit is 33 here and 150 after a reset, the memory
  // limit 55 here and 10 after it.
  DialogSettings()
  {
    FVersionText = QStringLiteral("454rus");
    FImagesFolderName = QStringLiteral("Images");
    FSettingsFolderName = QStringLiteral("Settings");
    // Both folder lookups take the version and folder names as arguments, so those fields have to
    // be set first.
    FWorkFolder = GetDataFolder(FVersionText, FImagesFolderName);
    FSettingsFolder = GetDataFolder(FVersionText, FSettingsFolderName);
    FDefaultFrameWidth = 320;
    FDefaultFrameHeight = 240;
    FRateAvi = 1000;
    FRateGif = 500;
    // These two names equal the reset values, so the reset test replaces them with "Mine" and
    // "MyFilm" to have a visible change.
    FCloneBaseName = QStringLiteral("Clone");
    FFilmBaseName = QStringLiteral("Film");
    // The two extensions differ on purpose: if the dialog mixed up its two groups of radio
    // buttons, the converter tab test would see the wrong button checked.
    FConverterFrameExt = QStringLiteral(".png");
    FGroupFrameExt = QStringLiteral(".gif");
    FAlphaFrameCount = 7;
    FTextFrameCount = 9;
    FMaxPanelFrames = 33;
    FCaptureMaxFrames = 44;
    FMemoryLimit = 55;
    // Each base name is a different word, so a name stored in the wrong field shows up in the name
    // test.
    FEmptyFrameBaseName = QStringLiteral("Leer");
    FAlphaBaseName = QStringLiteral("Fade");
    FCaptureBaseName = QStringLiteral("Cap");
    FRunningTextBaseName = QStringLiteral("Run");
    FFlyTextBaseName = QStringLiteral("Fly");
  }
};

// Runs the settings command, lets act fill the dialog and close it.
void RunSettingsCommand(TAVIForm& form, const std::function<void(TFormEnviron&)>& act)
{
  // Proves that the callback ran. Without it a dialog that never opened would let the test pass,
  // because the checks inside act would simply not be reached.
  bool shown = false;
  // Held in a local so that it lasts until the click below has returned. The lambda works on this
  // function's variables by reference and must not outlive it.
  auto watch = WhenFormShownModal([&](TForm* window) {
    auto* dialog = dynamic_cast<TFormEnviron*>(window);
    // On a failure this leaves the lambda alone, not the test; shown then stays false and the
    // check after the click fails as well.
    ASSERT_NE(dialog, nullptr);
    shown = true;
    act(*dialog);
  });
  // The dialog opens and closes within this call, so act must press a button that closes it, or
  // the call would not come back.
  form.ItemEnvir->Click();
  EXPECT_TRUE(shown);
}

} // namespace

using SettingsDialogTest = StoredSettingsTest;

TEST_F(SettingsDialogTest, OpensWithItsCaptionAndTheTenTabsInOrder)
{
  // The callback copies what it sees into locals, and the comparisons run after the dialog has
  // closed.
  TAVIForm& form = Make();
  QStringList tabs;
  QString caption;
  // Starts at -1, which is no page index, so the expected 0 can come only from the dialog.
  int shownTab = -1;
  RunSettingsCommand(form, [&](TFormEnviron& dialog) {
    caption = dialog.Caption();
    shownTab = dialog.PageControl1->ActivePageIndex();
    for (int i = 0; i < dialog.PageControl1->PageCount(); ++i)
      tabs << dialog.PageControl1->Pages(i)->Caption();
    dialog.XiButton2->Click();
  });
  // The blank at the end belongs to the caption.
  EXPECT_EQ(caption, "Настройки ");
  EXPECT_EQ(shownTab, 0);
  EXPECT_EQ(tabs, (QStringList{"Гл. окно", "Эфф. прозрачности", "Текст. эффекты", "Доб. кадров", "Захват", "Пути",
                               "Пустой кадр", "Клонирование", "AVI конвертер", "Редактор"}));
}

TEST_F(SettingsDialogTest, CancelWritesNothingAndChangesNothing)
{
  TAVIForm& form = Make();
  // Taken from the form rather than written as a number, so the check holds whatever width the
  // form starts with; it needs only to differ from 777.
  const int width = form.FDefaultFrameWidth;
  RunSettingsCommand(form, [](TFormEnviron& dialog) {
    dialog.SpinFrameWidth->SetValue(777);
    dialog.EditCloneName->SetText(QStringLiteral("Other"));
    dialog.XiButton2->Click();
  });
  EXPECT_EQ(form.FDefaultFrameWidth, width);
  EXPECT_EQ(form.FCloneBaseName, "Clone");
  // The fixture removes the file before the test, so a file found here could come only from this
  // run.
  EXPECT_FALSE(QFile::exists(DefaultSettingsFile()));
}

TEST_F(SettingsDialogTest, OkWritesTheFileAppliesTheValuesAndTheySurviveARestart)
{
  // Covers three stages in turn: the values reach the form's fields, they show in its controls,
  // and a second form reads them back from the file.
  TAVIForm& form = Make();
  RunSettingsCommand(form, [](TFormEnviron& dialog) {
    dialog.SpinFrameWidth->SetValue(640);
    dialog.RadioTypeGif->SetChecked(true);
    dialog.SpinRateGif->SetValue(120);
    dialog.PanelPreviewColor->SetColor(0x123456);
    dialog.EditCloneName->SetText(QStringLiteral("Copy"));
    dialog.EditRunningText->SetText(QStringLiteral("Бегущая"));
    dialog.CheckBanner->SetChecked(false);
    dialog.XiButton1->Click();
  });
  EXPECT_EQ(form.FDefaultFrameWidth, 640);
  EXPECT_EQ(form.FOutputType, 1);
  EXPECT_EQ(form.FRateGif, 120);
  EXPECT_EQ(form.FPreviewColor, 0x123456);
  // The new colour has to reach the visible panel at once, not just the stored field.
  EXPECT_EQ(form.PanelImage->Color(), 0x123456);
  EXPECT_FALSE(form.FBanner);
  // With the banner off, the menu item has to offer to show it again.
  EXPECT_EQ(form.ItemHideBanner->Caption(), "Показать баннер");
  // Stops the test here if there is no file, since the second form would then only show defaults.
  ASSERT_TRUE(QFile::exists(DefaultSettingsFile()));

  // The second form has to be made inside the same test, because the fixture deletes the file
  // between tests.
  TAVIForm& again = Make();
  EXPECT_EQ(again.FDefaultFrameWidth, 640);
  EXPECT_EQ(again.FOutputType, 1);
  EXPECT_EQ(again.FRateGif, 120);
  EXPECT_EQ(again.FPreviewColor, 0x123456);
  EXPECT_EQ(again.FCloneBaseName, "Copy");
  EXPECT_EQ(again.FRunningText, "Бегущая");
  EXPECT_FALSE(again.FBanner);
}

TEST_F(SettingsDialogTest, ColourButtonsChangeOnlyTheirPanel)
{
  DialogSettings settings;
  TFormEnviron dialog(nullptr, settings);
  DialogScript script;
  // Answers are used in the order they are queued: the first button gets the green colour, the
  // second a cancel. Swapping the clicks below would swap the results.
  script.Queue(DialogAnswer::Color(0x00FF00)).Queue(DialogAnswer::Cancel());
  dialog.XiButton9->Click();  // gradient start
  dialog.XiButton10->Click(); // gradient end, cancelled
  EXPECT_EQ(dialog.PanelStartColor->Color(), 0x00FF00);
  // A cancelled choice leaves the panel at the colour the dialog loaded from the settings.
  EXPECT_EQ(dialog.PanelEndColor->Color(), settings.FEmptyFrameEndColor);
  // Calls the OK handler directly, since this dialog was not opened modally; the chosen colour
  // reaches the settings only now.
  dialog.XiButton1Click(nullptr);
  EXPECT_EQ(settings.FEmptyFrameStartColor, 0x00FF00);
}

// Each tab's reset puts back only that tab; one sample control per tab.
TEST_F(SettingsDialogTest, ResetRestoresOnlyTheShownTab)
{
  // Read returns the control's text, so spin boxes and edits can be compared in the same way;
  // Reset is the text expected after the tab's reset.
  struct Sample {
    std::function<QString(TFormEnviron&)> Read;
    QString Reset;
  };
  const QString images = GetDataFolder(QStringLiteral("454rus"), QStringLiteral("Images"));
  // The position in this table is the tab's index, so the order has to follow the pages. The loop
  // below relies on it when it compares i with tab.
  const Sample samples[10] = {
      {[](TFormEnviron& d) { return d.SpinFrameWidth->Text(); }, "96"},
      {[](TFormEnviron& d) { return d.SpinAlphaFrames->Text(); }, "5"},
      {[](TFormEnviron& d) { return d.SpinTextFrames->Text(); }, "5"},
      {[](TFormEnviron& d) { return d.SpinMaxPanelFrames->Text(); }, "150"},
      {[](TFormEnviron& d) { return d.SpinCaptureFrames->Text(); }, "10"},
      {[](TFormEnviron& d) { return d.XPEdit8->Text(); }, images},
      {[](TFormEnviron& d) { return d.EditEmptyName->Text(); }, "Empty_frame"},
      {[](TFormEnviron& d) { return d.EditCloneName->Text(); }, "Clone"},
      {[](TFormEnviron& d) { return d.EditFilmName->Text(); }, "Film"},
      {[](TFormEnviron& d) { return d.SpinMemoryLimit->Text(); }, "10"},
  };
  // Settings and dialog are built anew for each tab, so the reset of one tab cannot hide a missing
  // reset in the next.
  for (int tab = 0; tab < 10; ++tab) {
    DialogSettings settings;
    // These three would otherwise already equal their reset values, and the check for their tabs
    // would pass without any reset.
    settings.FCloneBaseName = QStringLiteral("Mine");
    settings.FFilmBaseName = QStringLiteral("MyFilm");
    settings.FWorkFolder = TestTempDir() + QStringLiteral("/");
    TFormEnviron dialog(nullptr, settings);
    // Has to be read before the reset button is pressed, as it is the reference for the nine tabs
    // that must not change.
    QString before[10];
    for (int i = 0; i < 10; ++i)
      before[i] = samples[i].Read(dialog);
    dialog.PageControl1->SetActivePageIndex(tab);
    dialog.XiButton12->Click();
    // Checks the full grid of ten tabs by ten samples. With tab 3 shown, sample 3 has to read 150
    // while the other nine keep the text they had before.
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(samples[i].Read(dialog), i == tab ? samples[i].Reset : before[i]) << "tab " << tab << ", sample " << i;
    // Nothing reaches the settings before OK.
    EXPECT_EQ(settings.FCloneBaseName, "Mine");
  }
}

TEST_F(SettingsDialogTest, ResetOfTheAddTabChecksEveryKindAndSortsInOrder)
{
  DialogSettings settings;
  // Two kinds are switched off and the sort order is moved away from 1, so the reset has something
  // to put back.
  settings.FAddEmf = false;
  settings.FAddWmf = false;
  settings.FAddSortOrder = 2;
  TFormEnviron dialog(nullptr, settings);
  dialog.PageControl1->SetActivePageIndex(3);
  dialog.XiButton12->Click();
  for (TXPCheckBox* box : {dialog.CheckBmp, dialog.CheckIco, dialog.CheckJpg, dialog.CheckGif, dialog.CheckPng,
                           dialog.CheckJpeg, dialog.CheckEmf, dialog.CheckWmf})
    EXPECT_TRUE(box->Checked()) << box->Caption().toStdString();
  EXPECT_TRUE(dialog.RadioSortAscending->Checked());
  EXPECT_EQ(dialog.SpinMaxPanelFrames->Value(), 150);
  dialog.XiButton1Click(nullptr);
  // The ascending radio button is stored as 1, which replaces the 2 set above.
  EXPECT_EQ(settings.FAddSortOrder, 1);
  EXPECT_TRUE(settings.FAddWmf);
}

TEST_F(SettingsDialogTest, NameTestsRefuseForbiddenCharacters)
{
  struct Case {
    const char* Text;
    bool BaseName; // taken as a clone name
    bool FilmName; // taken as the converter's frame name
  };
  // "a:b" is the one row where the two columns differ: the colon is refused in the base names but
  // taken in the converter's frame name. The empty text and ".." are refused although they hold
  // none of the listed characters.
  const Case cases[] = {
      {"Frame", true, true},  {"Кадр 1", true, true}, {"a:b", false, true},  {"a/b", false, false},
      {"a\\b", false, false}, {"a;b", false, false},  {"a*b", false, false}, {"a?b", false, false},
      {"a\"b", false, false}, {"a<b", false, false},  {"a>b", false, false}, {"a|b", false, false},
      {"", false, false},     {"..", false, false},
  };
  for (const Case& c : cases) {
    // New settings for each case, so a name accepted in one case cannot pass for the kept name in
    // the next.
    DialogSettings settings;
    TFormEnviron dialog(nullptr, settings);
    // The same text goes into seven edits, and a single OK tests each of them on its own. A
    // refused name does not stop the others from being stored.
    for (TXPEdit* edit : {dialog.EditCloneName, dialog.EditCaptureName, dialog.EditRunningName, dialog.EditFlyName,
                          dialog.EditAlphaName, dialog.EditEmptyName, dialog.EditFilmName})
      edit->SetText(QString::fromUtf8(c.Text));
    dialog.XiButton1Click(nullptr);
    const QString text = QString::fromUtf8(c.Text);
    // A refused text leaves the name from DialogSettings in place: "a:b" keeps "Clone" here, yet
    // becomes the film name in the last check.
    EXPECT_EQ(settings.FCloneBaseName, c.BaseName ? text : "Clone") << c.Text;
    EXPECT_EQ(settings.FCaptureBaseName, c.BaseName ? text : "Cap") << c.Text;
    EXPECT_EQ(settings.FRunningTextBaseName, c.BaseName ? text : "Run") << c.Text;
    EXPECT_EQ(settings.FFlyTextBaseName, c.BaseName ? text : "Fly") << c.Text;
    EXPECT_EQ(settings.FAlphaBaseName, c.BaseName ? text : "Fade") << c.Text;
    EXPECT_EQ(settings.FEmptyFrameBaseName, c.BaseName ? text : "Leer") << c.Text;
    EXPECT_EQ(settings.FFilmBaseName, c.FilmName ? text : "Film") << c.Text;
  }
}

TEST_F(SettingsDialogTest, FoldersAndProgramsPassThePathTest)
{
  const QString existing = TestTempDir() + QStringLiteral("/work folder");
  QDir().mkpath(existing);
  const QString program = TestTempDir() + QStringLiteral("/player");
  WriteFileBytes(program, "#!/bin/sh\n");

  // The three blocks below share these settings, and each starts from what the one before it
  // stored, so their order matters.
  DialogSettings settings;
  // Saved before the next line overwrites it, because the last block expects this folder again.
  const QString defaultImages = settings.FWorkFolder;
  settings.FWorkFolder = existing + QStringLiteral("/old/");
  settings.FAviPlayerApp = QStringLiteral("/usr/bin/old-player");
  settings.FGifViewerApp = QStringLiteral("/usr/bin/old-viewer");
  {
    // A folder with a forbidden character and a program that is not there: both kept.
    TFormEnviron dialog(nullptr, settings);
    dialog.XPEdit8->SetText(existing + QStringLiteral("|x"));
    dialog.XPEdit11->SetText(TestTempDir() + QStringLiteral("/missing-player"));
    dialog.XPEdit12->SetText(program + QStringLiteral("*"));
    dialog.XiButton1Click(nullptr);
    EXPECT_EQ(settings.FWorkFolder, existing + QStringLiteral("/old/"));
    EXPECT_EQ(settings.FAviPlayerApp, "/usr/bin/old-player");
    EXPECT_EQ(settings.FGifViewerApp, "/usr/bin/old-viewer");
  }
  {
    // An existing folder (colons allowed) and an existing program: taken.
    const QString colon = existing + QStringLiteral("/a:b");
    // The folder has to exist: a missing work folder would be replaced by the default one, as the
    // last block shows.
    QDir().mkpath(colon);
    TFormEnviron dialog(nullptr, settings);
    dialog.XPEdit8->SetText(colon);
    dialog.XPEdit11->SetText(program);
    // The converter folder follows another rule than the work folder: this one was never created,
    // and it is still taken.
    dialog.XPEdit14->SetText(existing + QStringLiteral("/not yet"));
    dialog.XiButton1Click(nullptr);
    // A slash is added to the folder that was typed without one, so file names can be appended
    // directly.
    EXPECT_EQ(settings.FWorkFolder, colon + QStringLiteral("/"));
    EXPECT_EQ(settings.FAviPlayerApp, program);
    EXPECT_EQ(settings.FConverterFolder, existing + QStringLiteral("/not yet/"));
  }
  {
    // A folder that does not exist gives the default images folder.
    TFormEnviron dialog(nullptr, settings);
    dialog.XPEdit8->SetText(existing + QStringLiteral("/nowhere"));
    // A relative path is refused, so the converter folder from the block before stays instead of a
    // default.
    dialog.XPEdit14->SetText(QStringLiteral("relative/folder"));
    dialog.XiButton1Click(nullptr);
    EXPECT_EQ(settings.FWorkFolder, defaultImages);
    EXPECT_EQ(settings.FConverterFolder, existing + QStringLiteral("/not yet/"));
  }
}

TEST_F(SettingsDialogTest, TheGifFrameTimeFitsItsSixteenBits)
{
  DialogSettings settings;
  TFormEnviron dialog(nullptr, settings);
  EXPECT_EQ(dialog.SpinRateGif->MaxValue(), 65535);
  EXPECT_EQ(dialog.SpinRateAvi->MaxValue(), 100000);
  // The text goes past the GIF limit and has to be clamped to 65535. Merely cutting it to sixteen
  // bits would give 100000 - 65536 = 34464.
  dialog.SpinRateGif->SetText(QStringLiteral("100000"));
  dialog.SpinRateAvi->SetText(QStringLiteral("100000"));
  dialog.XiButton1Click(nullptr);
  EXPECT_EQ(settings.FRateGif, 65535);
  // The same text is exactly the upper limit for AVI, so here it is stored unchanged.
  EXPECT_EQ(settings.FRateAvi, 100000);
}

TEST_F(SettingsDialogTest, ExtensionsOfTheConverterTabAreSeparateChoices)
{
  DialogSettings settings;
  TFormEnviron dialog(nullptr, settings);
  EXPECT_TRUE(dialog.RadioConverterExt[3]->Checked()); // ".png"
  EXPECT_TRUE(dialog.RadioGroupExt[2]->Checked());     // ".gif"
  // Only the group's choice changes; the converter extension has to come out of OK as it went in.
  dialog.RadioGroupExt[0]->SetChecked(true);
  dialog.XiButton1Click(nullptr);
  EXPECT_EQ(settings.FGroupFrameExt, ".bmp");
  EXPECT_EQ(settings.FConverterFrameExt, ".png");

  // A text that is none of the four keeps the designed choices.
  settings.FConverterFrameExt = QStringLiteral(".PNG");
  // One text differs from a choice in case and the other lacks the dot, so the match has to be
  // exact. The buttons that stay checked are number 0 in the first group and number 1 in the
  // second.
  settings.FGroupFrameExt = QStringLiteral("jpg");
  TFormEnviron other(nullptr, settings);
  EXPECT_TRUE(other.RadioConverterExt[0]->Checked());
  EXPECT_TRUE(other.RadioGroupExt[1]->Checked());
}

TEST_F(SettingsDialogTest, RunningTextAndItsFileNameAreTwoValues)
{
  DialogSettings settings;
  settings.FRunningText = QStringLiteral("Text");
  settings.FRunningTextBaseName = QStringLiteral("Name");
  TFormEnviron dialog(nullptr, settings);
  // Only the text edit is touched, so a name that changed along with it would mean the two values
  // share a field or a control.
  dialog.EditRunningText->SetText(QStringLiteral("New text"));
  dialog.XiButton1Click(nullptr);
  EXPECT_EQ(settings.FRunningText, "New text");
  EXPECT_EQ(settings.FRunningTextBaseName, "Name");
}

TEST_F(SettingsDialogTest, MemoryMonitoringNeedsASystemThatReportsMemory)
{
  DialogSettings settings;
  // With this flag set, the stored wish for memory monitoring is overruled: the box comes up
  // disabled and unchecked, and OK then stores false.
  settings.FWin9x = true;
  settings.FMemoryCheck = true;
  TFormEnviron dialog(nullptr, settings);
  EXPECT_FALSE(dialog.CheckMemory->Enabled());
  EXPECT_FALSE(dialog.CheckMemory->Checked());
  dialog.XiButton1Click(nullptr);
  EXPECT_FALSE(settings.FMemoryCheck);

  settings.FWin9x = false;
  // Set again because the OK above has just cleared it.
  settings.FMemoryCheck = true;
  TFormEnviron modern(nullptr, settings);
  EXPECT_TRUE(modern.CheckMemory->Enabled());
  EXPECT_TRUE(modern.CheckMemory->Checked());
  modern.SpinMemoryLimit->SetValue(20);
  modern.XiButton1Click(nullptr);
  EXPECT_TRUE(settings.FMemoryCheck);
  EXPECT_EQ(settings.FMemoryLimit, 20);
}

TEST_F(SettingsDialogTest, FolderButtonsPutTheChosenFolderInTheirEdit)
{
  DialogSettings settings;
  TFormEnviron dialog(nullptr, settings);
  const QString chosen = TestTempDir() + QStringLiteral("/chosen");
  QDir().mkpath(chosen);
  DialogScript script;
  // The first answer goes to SpeedButton3 and the cancel to ButSetPathSettings, so one run covers
  // both outcomes.
  script.Queue(DialogAnswer::Folder(chosen)).Queue(DialogAnswer::Cancel());
  dialog.SpeedButton3->Click();
  dialog.ButSetPathSettings->Click();
  // The folder is queued without a slash at the end and arrives in the edit with one.
  EXPECT_EQ(dialog.XPEdit14->Text(), chosen + QStringLiteral("/"));
  EXPECT_EQ(dialog.XPEdit9->Text(), settings.FSettingsFolder);
}

TEST_F(SettingsDialogTest, TheEnglishEditionHasNoBannerSetting)
{
  // Has to be set before the dialog is built, since its captions and visible groups are checked
  // straight after construction.
  SetEdition(Edition::English);
  DialogSettings settings;
  TFormEnviron dialog(nullptr, settings);
  EXPECT_EQ(dialog.Caption(), "Settings ");
  EXPECT_FALSE(dialog.GroupBanner->Visible());
  // The edition is not tied to this dialog, so it is set back for the tests that follow. The
  // checks above do not end the test on a failure, so this line is reached either way.
  SetEdition(Edition::Russian);
}
