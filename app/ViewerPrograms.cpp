/*
 * Finds the installed program that the desktop opens web pages or AVI videos with, by reading the
 * freedesktop configuration files directly. GetAssociatedProgram turns an extension key into a
 * MIME type and collects the search folders from the environment; DefaultProgramFor then goes from
 * the type to a desktop entry, to its Exec line, to a program on disk. Nothing is cached, so a
 * later call sees changed settings. The lookups report a miss as an empty string, which
 * GetAssociatedProgram turns into an untouched result.
 */
#include "app/ViewerPrograms.h"

#include "platform/IniDocument.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The extension keys the program asks about and their MIME types.
struct ExtensionType {
  const char* Key;
  const char* MimeType;
};
// The keys match the defaults of the Program rows in the settings table; a new kind needs a row
// here as well.
const ExtensionType kExtensionTypes[] = {
    {"\\.htm", "text/html"},
    {"\\.avi", "video/x-msvideo"},
};

QStringList EnvironmentFolders(const char* homeVariable, const QString& homeFallback, const char* listVariable,
                               const QString& listFallback)
{
  QStringList folders;
  const QString home = qEnvironmentVariable(homeVariable);
  // An unset or relative value counts as missing, and the fallback takes its place.
  folders << (QDir::isAbsolutePath(home) ? home : homeFallback);
  QString list = qEnvironmentVariable(listVariable);
  if (list.isEmpty())
    list = listFallback;
  // Relative parts are dropped: "/opt/share:data" adds only /opt/share. The fallback list is used
  // for an empty variable, not for one whose parts were all dropped.
  for (const QString& folder : list.split(u':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(folder))
      folders << folder;
  return folders;
}

// On false the document is left as it was. A missing file is an ordinary case, as few of the
// possible lists exist.
bool ReadLines(const QString& fileName, IniDocument& document)
{
  QStringList lines;
  if (!FileExists(fileName) || !TryReadTextFileLines(fileName, lines))
    return false;
  document.SetLines(lines);
  return true;
}

// The installed entry file of a desktop id, "" when none is.
QString EntryFile(const QString& desktopId, const XdgFolders& folders)
{
  // Refusing a slash keeps the lookup directly inside the applications folders.
  if (desktopId.isEmpty() || desktopId.contains(u'/') || !desktopId.endsWith(QLatin1String(".desktop")))
    return QString();
  // The user's own folder comes first, so an entry there hides a system one of the same name.
  for (const QString& data : folders.DataDirs) {
    const QString file = PathAppend(PathAppend(data, QStringLiteral("applications")), desktopId);
    if (FileExists(file))
      return file;
  }
  return QString();
}

// The first installed entry a list file names for the type.
QString EntryFromList(const QString& listFile, const QString& mimeType, const XdgFolders& folders)
{
  IniDocument document;
  QString value;
  if (!ReadLines(listFile, document) || !document.RawValue(QStringLiteral("Default Applications"), mimeType, value))
    return QString();
  // With "a.desktop;b.desktop;" b is taken when a is not installed; the empty part after the last
  // semicolon is skipped.
  for (const QString& id : value.split(u';', Qt::SkipEmptyParts)) {
    const QString file = EntryFile(id.trimmed(), folders);
    if (!file.isEmpty())
      return file;
  }
  return QString();
}

} // namespace

QString ProgramFromCommandLine(const QString& commandLine)
{
  // After the opening quote, up to the closing one.
  if (!commandLine.startsWith(u'"'))
    return QString();
  const QString rest = commandLine.mid(1);
  const qsizetype quote = rest.indexOf(u'"');
  if (quote < 0)
    return QString();
  return Trim(rest.left(quote));
}

QString ProgramFromDesktopExec(const QString& exec)
{
  QString rest = Trim(exec);
  // Each round drops one leading word, so the loop ends. "env LANG=C player %U" loses "env", then
  // "LANG=C", and gives "player"; "env" alone gives "". The quote test is repeated each round
  // because a quoted program may follow the settings.
  for (;;) {
    if (rest.startsWith(u'"'))
      return ProgramFromCommandLine(rest);
    const qsizetype blank = rest.indexOf(u' ');
    const QString word = blank < 0 ? rest : rest.left(blank);
    const bool setting = word.contains(u'=');
    // "env NAME=value program": the program is what env runs.
    if (word != QLatin1String("env") && !setting)
      return word;
    if (blank < 0)
      return QString();
    rest = Trim(rest.mid(blank + 1));
  }
}

XdgFolders CurrentXdgFolders()
{
  const QString home = qEnvironmentVariable("HOME");
  XdgFolders folders;
  folders.ConfigDirs = EnvironmentFolders("XDG_CONFIG_HOME", home + QStringLiteral("/.config"), "XDG_CONFIG_DIRS",
                                          QStringLiteral("/etc/xdg"));
  folders.DataDirs = EnvironmentFolders("XDG_DATA_HOME", home + QStringLiteral("/.local/share"), "XDG_DATA_DIRS",
                                        QStringLiteral("/usr/local/share:/usr/share"));
  // Lower case is needed for the list file names: "KDE" leads to kde-mimeapps.list.
  for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
    folders.Desktops << desktop.toLower();
  return folders;
}

QString DefaultApplicationEntry(const QString& mimeType, const XdgFolders& folders)
{
  // The order of this list is the order of precedence. One desktop name, two configuration folders
  // and three data folders give (2 + 3) * 2 = 10 mimeapps.list candidates, then 3 defaults.list
  // files.
  QStringList lists;
  const auto addFolder = [&](const QString& folder) {
    for (const QString& desktop : folders.Desktops)
      lists << PathAppend(folder, desktop + QStringLiteral("-mimeapps.list"));
    lists << PathAppend(folder, QStringLiteral("mimeapps.list"));
  };
  for (const QString& config : folders.ConfigDirs)
    addFolder(config);
  for (const QString& data : folders.DataDirs)
    addFolder(PathAppend(data, QStringLiteral("applications")));
  for (const QString& data : folders.DataDirs)
    lists << PathAppend(PathAppend(data, QStringLiteral("applications")), QStringLiteral("defaults.list"));
  for (const QString& list : lists) {
    const QString entry = EntryFromList(list, mimeType, folders);
    // A list naming only entries that are not installed does not end the search.
    if (!entry.isEmpty())
      return entry;
  }
  return QString();
}

QString DefaultProgramFor(const QString& mimeType, const XdgFolders& folders)
{
  const QString entry = DefaultApplicationEntry(mimeType, folders);
  IniDocument document;
  QString exec;
  if (entry.isEmpty() || !ReadLines(entry, document) ||
      !document.RawValue(QStringLiteral("Desktop Entry"), QStringLiteral("Exec"), exec))
    return QString();
  const QString program = ProgramFromDesktopExec(exec);
  if (program.isEmpty())
    return QString();
  // A full path must exist and be executable. If the program is missing the answer is "", and no
  // other entry is tried.
  if (QDir::isAbsolutePath(program))
    return QFileInfo(program).isExecutable() && FileExists(program) ? program : QString();
  return QStandardPaths::findExecutable(program);
}

void GetAssociatedProgram(QString& result, const QString& extensionKey)
{
  for (const ExtensionType& type : kExtensionTypes) {
    if (extensionKey.compare(QLatin1String(type.Key), Qt::CaseInsensitive) != 0)
      continue;
    const QString program = DefaultProgramFor(QString::fromLatin1(type.MimeType), CurrentXdgFolders());
    // The caller's value survives a failed lookup, so it can be preset with a default.
    if (!program.isEmpty())
      result = program;
    return;
  }
}
