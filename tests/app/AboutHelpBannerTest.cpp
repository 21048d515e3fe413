/*
 * Drives the main form through its menu items and pictures and checks what comes out: the About
 * box, links, the banner, the help viewer and the options dialog for adding frames. Modal windows
 * are answered by a callback set before the click that opens them, message boxes by a
 * DialogScript, and the desktop is replaced by LinkRecorder and StandInViewer. URL handlers,
 * environment variables and the viewer's desktop files outlive a form, so the code that changes
 * them also puts them back.
 */
#include "tests/app/MainFormTestSupport.h"

#include "app/AboutForm.h"
#include "app/FormOptionsAdd.h"
#include "app/HelpViewer.h"
#include "app/WebLinks.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/common/TestSupport.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QUrl>

#include <set>

#include <csignal>

namespace {

// Takes the links the program opens instead of the desktop.
class LinkRecorder : public QObject {
  Q_OBJECT
public:
  LinkRecorder()
  {
    // QDesktopServices keeps one handler per scheme for the whole process and calls it by its
    // name, which is why Open has to be a slot.
    for (const char* scheme : {"https", "mailto"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
  }
  ~LinkRecorder() override
  {
    // The handlers point at this object, so they must go before it does; a later link would
    // otherwise be sent to a destroyed receiver.
    for (const char* scheme : {"https", "mailto"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  QStringList Links;

public slots:
  void Open(const QUrl& url) { Links << url.toString(); }
};

// A process that is there and has not ended.
bool ProcessAlive(long long pid)
{
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return false;
  const QByteArray text = stat.readAll();
  // The line reads "number (name) state ...", and the name may itself hold blanks or brackets, so
  // the last ')' is the one to look for. In "42 (a b) S 1" it is at 7, and the state letter S is
  // two further, at 9.
  const qsizetype close = text.lastIndexOf(')');
  // A process that has ended but was not yet waited for by its parent keeps its entry with state
  // Z; it counts as ended here, as does X.
  return close > 0 && close + 2 < text.size() && text[close + 2] != 'Z' && text[close + 2] != 'X';
}

// A desktop whose web-page viewer is a script that writes its process
// number and arguments to a log and then waits.
struct StandInViewer {
  StandInViewer()
  {
    Folder = TestTempDir() + QStringLiteral("/viewer");
    QDir().mkpath(Folder);
    Log = Folder + QStringLiteral("/calls.log");
    // The folder is the same for each StandInViewer, so lines left by an earlier one would be
    // counted as starts.
    QFile::remove(Log);
    // The blank in the script's name is why the Exec line below puts the path in quotes.
    Script = Folder + QStringLiteral("/view help");
    // "$$" is the shell's process number, and exec turns that same process into sleep, so the
    // logged number stays the viewer's. The minute's sleep keeps it alive while a test looks at
    // it.
    WriteFileBytes(Script, ("#!/bin/sh\necho \"$$|$#|$1\" >> '" + Log + "'\nexec sleep 60\n").toUtf8());
    QFile::setPermissions(Script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    MimeApps = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list");
    Entry = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/velto-test-viewer.desktop");
    WriteFileBytes(Entry, ("[Desktop Entry]\nType=Application\nName=Viewer\nExec=\"" + Script + "\" %f\n").toUtf8());
    WriteFileBytes(MimeApps, "[Default Applications]\ntext/html=velto-test-viewer.desktop\n");
  }
  ~StandInViewer()
  {
    // With the default and its entry gone, a later test that needs a desktop without a viewer gets
    // one.
    QFile::remove(MimeApps);
    QFile::remove(Entry);
  }
  // One line per start: process number, argument count, first argument.
  QStringList Calls() const
  {
    // The log is read afresh at each call and may not exist before the first start, so tests can
    // poll this until a line arrives.
    QFile file(Log);
    if (!file.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  QString Folder, Log, Script, MimeApps, Entry;
};

using AboutHelpBannerTest = MainFormTest;

} // namespace

TEST_F(AboutHelpBannerTest, AboutShowsTheVersionInItsCaption)
{
  for (auto [edition, caption] : {std::pair{Edition::Russian, "О программе (версия 4.5.4)"},
                                  std::pair{Edition::English, "About (version 4.5.4)"}}) {
    TAVIForm& form = Make(edition);
    QString shown;
    // The callback works on the dialog while Click() below is still waiting in it, and has to
    // press a button itself for the test to go on. If no dialog came, shown would stay empty and
    // the caption check would fail.
    auto watch = WhenFormShownModal([&](TForm* window) {
      auto* about = dynamic_cast<TAboutForm*>(window);
      ASSERT_NE(about, nullptr);
      shown = about->Caption();
      // The layout follows the left picture.
      EXPECT_EQ(about->Panel1->Height(), about->Image1->Height() + 2);
      EXPECT_EQ(about->ClientHeight(), about->Panel1->Height() + about->XiPanel1->Height() + 12);
      // Whole-number arithmetic: a picture 90 high gives a panel of 92, Label1 at 60 and Label2 at
      // 88.
      EXPECT_EQ(about->Label1->Top(), about->Image1->Height() * 2 / 3);
      EXPECT_EQ(about->Label2->Top(), about->Label1->Top() + 28);
      about->ButtonOK->Click();
    });
    form.ItemAbout->Click();
    EXPECT_EQ(shown, QString::fromUtf8(caption));
  }
}

TEST_F(AboutHelpBannerTest, LinksOpenTheSiteWithTheVersionAndTheMailAddress)
{
  LinkRecorder links;
  TAVIForm& form = Make();
  form.Image1->Click();
  TAboutForm about(nullptr, form.FVersionText);
  about.Label4->Click();
  about.Label5->Click();
  // The list is compared in order, so it also proves that each click opened exactly one link. The
  // version text given to the form, 454rus, ends both site addresses.
  EXPECT_EQ(links.Links,
            (QStringList{MakerSite + "rus/?banner_454rus", MakerSite + "rus/?about_454rus", "mailto:" + MakerMail}));
}

TEST_F(AboutHelpBannerTest, BannerCommandSwitchesTheBannerAndItsCaption)
{
  TAVIForm& form = Make();
  // Set by hand so that the first click hides the banner, whatever value the form started with.
  form.FBanner = true;
  form.ItemHideBanner->Click();
  EXPECT_FALSE(form.FBanner);
  EXPECT_FALSE(form.PanelBanner->Visible());
  EXPECT_EQ(form.ItemHideBanner->Caption(), "Показать баннер");
  form.ItemHideBanner->Click();
  EXPECT_TRUE(form.FBanner);
  EXPECT_TRUE(form.PanelBanner->Visible());
  EXPECT_EQ(form.ItemHideBanner->Caption(), "Скрыть баннер");
  // Laying out the tool bars hides it again; the setting stays.
  form.ArrangeToolBars();
  EXPECT_FALSE(form.PanelBanner->Visible());
  EXPECT_TRUE(form.FBanner);
}

// The banner's caption, the site address, serves its readers; drawn, pieces
// of it would show beside the picture.
TEST_F(AboutHelpBannerTest, TheBannerShowsItsPictureAndNoPieceOfItsCaption)
{
  TAVIForm& form = Make();
  EXPECT_EQ(form.PanelBanner->Caption(), MakerSite);
  EXPECT_EQ(form.PanelBanner->Width(), 150);
  EXPECT_EQ(form.PanelBanner->Height(), 22);
  form.PanelBanner->Show();
  // grab() renders the panel into a picture of its own, with its child controls, so nothing lying
  // over the window can disturb the pixels.
  const QImage shown = form.PanelBanner->grab().toImage();
  // Around the centred picture only the panel's face and its bevel show.
  const QRect image = form.Image1->geometry();
  const QSize picture(form.Image1->Picture()->Width(), form.Image1->Picture()->Height());
  // The picture sits in the middle of its control: one 140 wide in a control 150 wide starts 5
  // pixels in. Pixels inside this rectangle are not judged.
  const QRect covered(image.x() + (image.width() - picture.width()) / 2,
                      image.y() + (image.height() - picture.height()) / 2, picture.width(), picture.height());
  const QPalette colours = form.PanelBanner->palette();
  // The colours the face and bevel may use. The text roles are left out on purpose, since a pixel
  // in such a colour is what the test looks for.
  std::set<QRgb> plain;
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Light, QPalette::Midlight,
                                   QPalette::Mid, QPalette::Dark, QPalette::Shadow})
    plain.insert(colours.color(role).rgb());
  int written = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      written += !covered.contains(x, y) && !plain.count(shown.pixel(x, y)) ? 1 : 0;
  EXPECT_EQ(written, 0) << "pixels of text around the picture";
}

TEST_F(AboutHelpBannerTest, HelpStartsAViewerWithTheFileAsItsOneArgument)
{
  StandInViewer viewer;
  TAVIForm& form = Make();
  // A file name with a blank and shell characters stays one argument.
  form.FHelpCommand = viewer.Folder + QStringLiteral("/my help; $(x).html");
  WriteFileBytes(form.FHelpCommand, "<html></html>");
  DialogScript script; // any box fails the test

  form.ItemContent->Click();
  // The viewer starts in its own time, so its log line is waited for. Seeing the first line before
  // the second click also keeps the lines in starting order, which the use of pids[1] as the newer
  // viewer depends on.
  ASSERT_TRUE(PumpEventsUntil([&] { return viewer.Calls().size() == 1; }));
  form.ItemContent->Click();
  ASSERT_TRUE(PumpEventsUntil([&] { return viewer.Calls().size() == 2; }));
  EXPECT_EQ(form.FHelpExitCode, 259u);

  long long pids[2] = {};
  for (int i = 0; i < 2; ++i) {
    const QStringList fields = viewer.Calls()[i].split(u'|');
    // Process number, argument count and argument make three fields. The help file's name may hold
    // blanks and shell characters here, but a '|' in it would split into a fourth.
    ASSERT_EQ(fields.size(), 3);
    pids[i] = fields[0].toLongLong();
    EXPECT_EQ(fields[1], "1");
    EXPECT_EQ(fields[2], form.FHelpCommand);
    EXPECT_TRUE(ProcessAlive(pids[i]));
  }
  ASSERT_TRUE(form.FHelpProcess);
  // The form keeps hold of the newer viewer only; the first one runs on without it.
  EXPECT_EQ(form.FHelpProcess->ProcessId(), pids[1]);

  // Closing ends only the viewer started last.
  bool canClose = false;
  form.FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_TRUE(PumpEventsUntil([&] { return !ProcessAlive(pids[1]); }));
  EXPECT_TRUE(ProcessAlive(pids[0]));
  ::kill(static_cast<pid_t>(pids[0]), SIGTERM);
  // The form no longer ends this one, so the test does, rather than leave it sleeping after the
  // run.
  EXPECT_TRUE(PumpEventsUntil([&] { return !ProcessAlive(pids[0]); }));
  EXPECT_TRUE(script.Log().empty());
}

TEST_F(AboutHelpBannerTest, WithoutAViewerOrAFileHelpSaysItIsNotAvailable)
{
  // No desktop default (system folders of the desktop left out) and no
  // x-www-browser on an empty PATH.
  const char* variables[] = {"PATH", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};
  QByteArray saved[3];
  for (int i = 0; i < 3; ++i)
    saved[i] = qgetenv(variables[i]);
  // Called straight after the click and before the first ASSERT, which would leave the test at
  // once and keep the emptied PATH for those that follow.
  const auto restore = [&] {
    for (int i = 0; i < 3; ++i)
      qputenv(variables[i], saved[i]);
  };
  for (Edition edition : {Edition::Russian, Edition::English}) {
    TAVIForm& form = Make(edition);
    // Changed only after the form is made, so that just the search for a viewer meets the empty
    // folders.
    for (const char* variable : variables)
      qputenv(variable, (TestTempDir() + QStringLiteral("/empty-folder")).toUtf8());
    form.FHelpCommand = TestTempDir() + QStringLiteral("/help.html");
    WriteFileBytes(form.FHelpCommand, "<html></html>");
    DialogScript script;
    script.Queue(DialogAnswer::Button(mrOk));
    form.ItemContent->Click();
    restore();
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].Text,
              edition == Edition::Russian
                  ? QStringLiteral("Для справки нужна программа просмотра веб-страниц (браузер), но она не найдена.")
                  : QStringLiteral("Help needs a web page viewer (a web browser), and none was found."));
    EXPECT_FALSE(form.FHelpProcess);
    EXPECT_EQ(form.FHelpExitCode, 0u);
  }
  // A viewer but no help file: the file is named, nothing started.
  StandInViewer viewer;
  TAVIForm& form = Make();
  form.FHelpCommand = TestTempDir() + QStringLiteral("/no-such-help.html");
  DialogScript script;
  script.Queue(DialogAnswer::Button(mrOk));
  form.ItemContent->Click();
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, QStringLiteral("Файл справки не найден:\n") + form.FHelpCommand);
  EXPECT_TRUE(viewer.Calls().isEmpty());
  EXPECT_FALSE(form.FHelpProcess);
}

TEST_F(AboutHelpBannerTest, TheHelpFilesAreInTheProgramFolder)
{
  const QString resources = QFileInfo(QStringLiteral(VELTORU_PATH)).absolutePath() + QStringLiteral("/");
  for (Edition edition : {Edition::Russian, Edition::English}) {
    SetEdition(edition);
    EXPECT_TRUE(QFile::exists(HelpFilePath(resources))) << HelpFilePath(resources).toStdString();
  }
  // The edition is a setting of the whole process, and the loop ends on English.
  SetEdition(Edition::Russian);
}

TEST_F(AboutHelpBannerTest, AddOptionsDialogStoresItsChoicesOnOkOnly)
{
  TAVIForm& form = Make();
  // Each starting value differs from the one chosen in the dialog below, so a choice stored or
  // wrongly stored shows in its field.
  form.FMaxPanelFrames = 150;
  form.FAddFromFolder = false;
  form.FListNameMode = 1;
  form.FAddEmf = false;
  // Cancel goes first: as it may store nothing, the OK round opens on the same starting values and
  // can make the same checks.
  for (bool ok : {false, true}) {
    // Without this flag the Cancel round would pass even if no dialog had opened, because nothing
    // changes in either case.
    bool shown = false;
    auto watch = WhenFormShownModal([&](TForm* window) {
      auto* dialog = dynamic_cast<TFormOptionsAdd*>(window);
      ASSERT_NE(dialog, nullptr);
      shown = true;
      EXPECT_EQ(dialog->Caption(), "Настройки добавления кадров");
      EXPECT_TRUE(dialog->RadioNameShort->Checked());
      EXPECT_TRUE(dialog->RadioAddFiles->Checked());
      dialog->CSpinEdit1->SetValue(0); // accepted here, unlike the settings dialog
      dialog->RadioAddFolder->SetChecked(true);
      dialog->RadioNameOnly->SetChecked(true);
      dialog->CheckEmf->SetChecked(true);
      (ok ? dialog->XiButton1 : dialog->XiButton2)->Click();
    });
    form.ItemOptionsAddClick(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(form.FMaxPanelFrames, ok ? 0 : 150);
    EXPECT_EQ(form.FAddFromFolder, ok);
    // Mode 1 is the short name the dialog opened with, and 2 is RadioNameOnly, chosen in the
    // callback.
    EXPECT_EQ(form.FListNameMode, ok ? 2 : 1);
    EXPECT_EQ(form.FAddEmf, ok);
    EXPECT_EQ(form.ActionAddDir->Checked(), ok);
    EXPECT_EQ(form.ActionSaveProject->Enabled(), ok);
  }
}

#include "AboutHelpBannerTest.moc"
