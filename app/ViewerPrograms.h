#pragma once

#include <QString>
#include <QStringList>

// The program the desktop opens a kind of file with: the viewer for created
// animated GIFs (the web-page viewer) and the player for created AVIs.

// The program of a registered command line: a double-quoted program path
// at the start gives that path; a command line not starting so gives "".
QString ProgramFromCommandLine(const QString& commandLine);

// The program a desktop entry's Exec line starts: its first word (quoted
// or not), past an "env" and its NAME=value settings; "" for an empty line.
QString ProgramFromDesktopExec(const QString& exec);

// Where the desktop keeps its default applications and entries, most
// important first.
struct XdgFolders {
  QStringList ConfigDirs; // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
  QStringList DataDirs;   // $XDG_DATA_HOME, then $XDG_DATA_DIRS
  QStringList Desktops;   // $XDG_CURRENT_DESKTOP, lower case
};
XdgFolders CurrentXdgFolders();

// The desktop entry file of the default application for the MIME type: the
// first installed entry the mimeapps.list files name for it (the desktop's
// own lists first), else the one of the older defaults.list; "" for none.
QString DefaultApplicationEntry(const QString& mimeType, const XdgFolders& folders);

// The program of that entry, found on the PATH when not given with its
// folder; "" when there is none or it is not installed.
QString DefaultProgramFor(const QString& mimeType, const XdgFolders& folders);

// Sets result to the program the desktop opens files of the extension key
// with ("\.htm": web pages, "\.avi": AVI videos); leaves it unchanged when
// nothing is registered.
void GetAssociatedProgram(QString& result, const QString& extensionKey);
