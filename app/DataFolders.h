#pragma once

#include <QString>

class QWidget;
struct TMainFormState;

// The folders the program keeps its generated files and its settings in,
// the folder-browse dialog, and the tests that names and paths typed by the
// user or read from a file must pass.

// What GetDataFolder answers when a level cannot be had; callers compare with it.
inline const QString DataFolderError = QStringLiteral("Error");

// The per-user data folder ($XDG_DATA_HOME, or ~/.local/share when that is
// unset or not absolute), without a trailing '/'; "" when there is no home.
QString CommonDataFolder();

// The data folder, then "Tarnwick", the edition's folder, the version text and
// the sub-folder (an empty text adds no level), each level made when missing,
// with a trailing '/'; DataFolderError when a level cannot be made (no data
// folder, no rights, a file of that name).
QString GetDataFolder(const QString& versionText, const QString& subFolder);

// A file base name: not empty, not "." or "..", and free of control
// characters and of / \ : ; * ? " < > | (names become parts of file names).
bool IsValidBaseName(const QString& name);
// The converter's frame base name: as a base name, but colons may occur.
bool IsValidFilmName(const QString& name);
// A folder or program path: free of control characters and of \ ; * ? " < > |;
// '/' separates its levels and ':' may occur.
bool IsValidPathName(const QString& path);
// A folder that exists, named by an absolute path that passes the path test.
bool IsExistingFolder(const QString& folder);

// The folder-browse dialog, opened at the folder the previous one ended in
// (the process's current folder). True with the chosen folder (trailing
// '/') in path, which also becomes the current folder; false when the user
// cancels, path unchanged.
bool ChooseDirectory(QString& path, QWidget* owner = nullptr);

// The check every command that writes into the images folder makes first:
// an images folder that does not exist is replaced by the default one; when
// that cannot be made the user picks a folder. False when the user cancels:
// the command then writes nothing.
bool CheckWorkFolder(TMainFormState& state, QWidget* owner = nullptr);

// The display text of a capture hot key: "Alt+", "Ctrl+", "Shift+" for the
// modifier bits 1, 2 and 4, in that order, then the key letter.
QString HotKeyText(int modifiers, char key);
