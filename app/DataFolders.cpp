/*
 * Finds and creates the program's data folders and tests names and paths for unsuitable
 * characters. CheckWorkFolder ties the parts together: it keeps a usable folder, else asks
 * GetDataFolder for the default, else lets the user choose, and leaves the result in the state it
 * was given.
 */
#include "app/DataFolders.h"

#include "app/MainFormState.h"
#include "platform/Edition.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/CommonDialogs.h"

#include <QDir>

namespace {

bool HasControlCharacter(const QString& text)
{
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
      return true;
  return false;
}

bool HasAnyOf(const QString& text, QStringView characters)
{
  for (QChar c : characters)
    if (text.contains(c))
      return true;
  return false;
}

} // namespace

QString CommonDataFolder()
{
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (!base.isEmpty() && QDir::isAbsolutePath(base))
    return ExcludeTrailingPathDelimiter(base);
  const QString home = qEnvironmentVariable("HOME");
  // A relative HOME is refused too, as it would make the result depend on the current folder.
  if (home.isEmpty() || !QDir::isAbsolutePath(home))
    return QString();
  return ExcludeTrailingPathDelimiter(home) + QStringLiteral("/.local/share");
}

QString GetDataFolder(const QString& versionText, const QString& subFolder)
{
  const QString base = CommonDataFolder();
  // A fresh account may not have its data folder yet; it is ours to make.
  if (base.isEmpty() || (!DirectoryExists(base) && !ForceDirectories(base)))
    return DataFolderError;
  const QString edition = IsEnglishEdition() ? QStringLiteral("Velto") : QStringLiteral("Velto(rus)");
  QString path = IncludeTrailingPathDelimiter(base);
  for (const QString& level : {QStringLiteral("Tarnwick"), edition, versionText, subFolder}) {
    if (level.isEmpty())
      continue;
    // Levels are made one at a time, each inside the one before. Version "1.0" with no sub-folder
    // ends in "Tarnwick/Velto/1.0/" in the English edition. Levels already made stay when a later
    // one fails.
    path += level + PathDelim;
    if (!DirectoryExists(path) && !CreateDir(path))
      return DataFolderError;
  }
  return path;
}

bool IsValidFilmName(const QString& name)
{
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return false;
  return !HasControlCharacter(name) && !HasAnyOf(name, u"/\\;*?\"<>|");
}

// The colon is the only difference from a film name: "a:b" passes there and fails here.
bool IsValidBaseName(const QString& name) { return IsValidFilmName(name) && !name.contains(u':'); }

bool IsValidPathName(const QString& path) { return !HasControlCharacter(path) && !HasAnyOf(path, u"\\;*?\"<>|"); }

bool IsExistingFolder(const QString& folder)
{
  return !folder.isEmpty() && QDir::isAbsolutePath(folder) && IsValidPathName(folder) && DirectoryExists(folder);
}

bool ChooseDirectory(QString& path, QWidget*)
{
  const QString chosen = BrowseForFolder(Txt("ChooseDirectoryTitle"), GetCurrentDir());
  if (chosen.isEmpty())
    return false;
  path = IncludeTrailingPathDelimiter(chosen);
  SetCurrentDir(path);
  return true;
}

bool CheckWorkFolder(TMainFormState& state, QWidget* owner)
{
  if (IsExistingFolder(state.FWorkFolder)) {
    state.FWorkFolder = IncludeTrailingPathDelimiter(state.FWorkFolder);
    return true;
  }
  state.FWorkFolder = GetDataFolder(state.FVersionText, state.FImagesFolderName);
  if (state.FWorkFolder != DataFolderError)
    return true;
  // The failed call left the text "Error" here; it is cleared so that a cancelled dialog does not
  // leave it behind as a folder name.
  state.FWorkFolder.clear();
  return ChooseDirectory(state.FWorkFolder, owner);
}

QString HotKeyText(int modifiers, char key)
{
  QString text;
  // The bits are tested independently: modifiers 5 with key Z gives "Alt+Shift+Z".
  if (modifiers & 1)
    text += QStringLiteral("Alt+");
  if (modifiers & 2)
    text += QStringLiteral("Ctrl+");
  if (modifiers & 4)
    text += QStringLiteral("Shift+");
  return text + QLatin1Char(key);
}
