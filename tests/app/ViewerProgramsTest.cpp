/*
 * Tests how the program to open a file type is found. Two table tests cover taking the program out
 * of a command line, and the others look up default applications in a made-up desktop tree that is
 * passed in as XdgFolders, so the result does not depend on the machine. In those tests list files
 * and entries are written step by step, and each lookup sees what has been written so far, so the
 * order of the steps matters.
 */
#include "app/ViewerPrograms.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// A desktop of its own: a home and a system folder for each of config and data.
struct FakeDesktop {
  // The name keeps the trees of different tests apart. In both folder lists index 0 is the user's
  // folder and index 1 the system's, and the tests rely on that order for precedence.
  explicit FakeDesktop(const QString& name)
  {
    Root = TestTempDir() + QStringLiteral("/desktop-") + name;
    Folders.ConfigDirs = {Root + QStringLiteral("/config"), Root + QStringLiteral("/etc")};
    Folders.DataDirs = {Root + QStringLiteral("/data"), Root + QStringLiteral("/usr")};
    for (const QString& dir : Folders.ConfigDirs + Folders.DataDirs)
      QDir().mkpath(dir);
    Program = Root + QStringLiteral("/bin/viewer");
    WriteFileBytes(Program, "#!/bin/sh\n");
    // Makes the file executable for its owner, so that it can stand for an installed program.
    QFile::setPermissions(Program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // The exec text goes into the entry as it is, so the caller adds any quotes and field codes such
  // as %f.
  void Entry(const QString& dataDir, const QString& id, const QString& exec)
  {
    WriteFileBytes(dataDir + QStringLiteral("/applications/") + id,
              ("[Desktop Entry]\nType=Application\nName=X\nExec=" + exec + "\n").toUtf8());
  }
  QString Root;
  QString Program;
  XdgFolders Folders;
};

} // namespace

TEST(ViewerPrograms, QuotedCommandLines)
{
  struct Case {
    const char* Command;
    const char* Program;
  };
  // A program is taken only from a line that begins with a quote and has a closing one. Blanks
  // inside the quotes are trimmed, so " spaced " gives "spaced"; a line without quotes at the
  // start gives an empty text.
  const Case cases[] = {
      {"\"C:\\Program Files\\Viewer\\view.exe\" \"%1\"", "C:\\Program Files\\Viewer\\view.exe"},
      {"\"/opt/my viewer/bin/view\" -f \"%1\"", "/opt/my viewer/bin/view"},
      {"\" spaced \" x", "spaced"},
      {"notepad.exe %1", ""},
      {"notepad \"%1\"", ""},
      {"\"unterminated", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgramFromCommandLine(QString::fromUtf8(c.Command)), QString::fromUtf8(c.Program)) << c.Command;
}

TEST(ViewerPrograms, DesktopExecLines)
{
  struct Case {
    const char* Exec;
    const char* Program;
  };
  // Unlike above, the quotes are optional here. A leading env is skipped together with its
  // assignments, so the fourth row gives mpv, and "env A=1" has nothing left and gives an empty
  // text.
  const Case cases[] = {
      {"firefox %u", "firefox"},
      {"/usr/bin/vlc --started-from-file %U", "/usr/bin/vlc"},
      {"\"/opt/my viewer/view\" %f", "/opt/my viewer/view"},
      {"env GDK_BACKEND=x11 LANG=C mpv -- %U", "mpv"},
      {"  eog", "eog"},
      {"env A=1", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgramFromDesktopExec(QString::fromUtf8(c.Exec)), QString::fromUtf8(c.Program)) << c.Exec;
}

TEST(ViewerPrograms, TheFirstInstalledDefaultWins)
{
  FakeDesktop desktop(QStringLiteral("order"));
  // These are references into the folder list, which has to stay unchanged while they are in use.
  const QString& userData = desktop.Folders.DataDirs[0];
  const QString& systemData = desktop.Folders.DataDirs[1];
  desktop.Entry(systemData, QStringLiteral("viewer.desktop"), desktop.Program + QStringLiteral(" %U"));
  desktop.Entry(userData, QStringLiteral("mine.desktop"),
                QStringLiteral("\"") + desktop.Program + QStringLiteral("\" %f"));
  // The system list names only the system viewer.
  WriteFileBytes(desktop.Folders.ConfigDirs[1] + QStringLiteral("/mimeapps.list"),
            "[Default Applications]\ntext/html=viewer.desktop\n");
  EXPECT_EQ(DefaultApplicationEntry(QStringLiteral("text/html"), desktop.Folders),
            systemData + QStringLiteral("/applications/viewer.desktop"));
  // The user's list wins; an entry that is not installed is passed over.
  WriteFileBytes(desktop.Folders.ConfigDirs[0] + QStringLiteral("/mimeapps.list"),
            "[Added Associations]\ntext/html=other.desktop\n[Default Applications]\n"
            "text/html=missing.desktop;mine.desktop;\nvideo/x-msvideo=missing.desktop\n");
  EXPECT_EQ(DefaultApplicationEntry(QStringLiteral("text/html"), desktop.Folders),
            userData + QStringLiteral("/applications/mine.desktop"));
  // The entry's command is the quoted path followed by %f, and just the bare path may come back.
  EXPECT_EQ(DefaultProgramFor(QStringLiteral("text/html"), desktop.Folders), desktop.Program);
  // The desktop's own list comes before the common one.
  desktop.Folders.Desktops = {QStringLiteral("test")};
  // The file name begins with the desktop name set above. The result moves from mine.desktop back
  // to viewer.desktop, which shows that this list is asked before the user's common one.
  WriteFileBytes(desktop.Folders.ConfigDirs[0] + QStringLiteral("/test-mimeapps.list"),
            "[Default Applications]\ntext/html=viewer.desktop\n");
  EXPECT_EQ(DefaultApplicationEntry(QStringLiteral("text/html"), desktop.Folders),
            systemData + QStringLiteral("/applications/viewer.desktop"));
  // Nothing installed for AVI videos.
  EXPECT_EQ(DefaultProgramFor(QStringLiteral("video/x-msvideo"), desktop.Folders), QString());
}

TEST(ViewerPrograms, OlderDefaultsListAndMissingPrograms)
{
  FakeDesktop desktop(QStringLiteral("legacy"));
  const QString& systemData = desktop.Folders.DataDirs[1];
  // This entry is installed, but its command names a file that was never made.
  desktop.Entry(systemData, QStringLiteral("player.desktop"), desktop.Root + QStringLiteral("/bin/not-there %f"));
  desktop.Entry(systemData, QStringLiteral("viewer.desktop"), desktop.Program);
  // No mimeapps.list exists in this tree, so the answers can come only from this older list beside
  // the entries.
  WriteFileBytes(systemData + QStringLiteral("/applications/defaults.list"),
            "[Default Applications]\nvideo/x-msvideo=player.desktop\ntext/html=viewer.desktop\n");
  EXPECT_EQ(DefaultProgramFor(QStringLiteral("text/html"), desktop.Folders), desktop.Program);
  // The entry is there but its program is not.
  EXPECT_EQ(DefaultProgramFor(QStringLiteral("video/x-msvideo"), desktop.Folders), QString());
}

TEST(ViewerPrograms, AnUnknownExtensionLeavesTheResult)
{
  // The result is passed in and changed in place, so a preset text shows whether a failed lookup
  // leaves it alone. Callers can therefore put a fallback there first.
  QString result = QStringLiteral("kept");
  GetAssociatedProgram(result, QStringLiteral("\\.xyz"));
  EXPECT_EQ(result, QStringLiteral("kept"));
}
