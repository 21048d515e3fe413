#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

// Path and file helpers with the class library's meaning, for '/' paths.
// The std::string forms take UTF-8 paths (the frame model's); the const char*
// forms exist so that a literal picks the QString form.

constexpr QChar PathDelim = u'/';

// From the last '.' of the file name on, dot included; "" when the name has
// none ("a.b/c" gives "", ".bashrc" gives ".bashrc").
QString ExtractFileExt(const QString& fileName);
std::string ExtractFileExt(const std::string& fileName);
inline QString ExtractFileExt(const char* fileName) { return ExtractFileExt(QString::fromUtf8(fileName)); }
// Up to and including the last '/'; "" when there is none.
QString ExtractFilePath(const QString& fileName);
std::string ExtractFilePath(const std::string& fileName);
inline QString ExtractFilePath(const char* fileName) { return ExtractFilePath(QString::fromUtf8(fileName)); }
// After the last '/'.
QString ExtractFileName(const QString& fileName);
std::string ExtractFileName(const std::string& fileName);
inline QString ExtractFileName(const char* fileName) { return ExtractFileName(QString::fromUtf8(fileName)); }
// The folder without its trailing '/', except for the root ("/a" gives "/").
QString ExtractFileDir(const QString& fileName);
// Replaces the extension (ExtractFileExt's part), or appends one.
QString ChangeFileExt(const QString& fileName, const QString& extension);
// Adds a '/' when the path does not end with one ("" gives "/").
QString IncludeTrailingPathDelimiter(const QString& path);
std::string IncludeTrailingPathDelimiter(const std::string& path);
inline QString IncludeTrailingPathDelimiter(const char* path) { return IncludeTrailingPathDelimiter(QString::fromUtf8(path)); }
// Drops one trailing '/'.
QString ExcludeTrailingPathDelimiter(const QString& path);
// Joins with exactly one '/' between the parts.
QString PathAppend(const QString& path, const QString& more);

// A file, not a folder.
bool FileExists(const QString& fileName);
bool FileExists(const std::string& fileName);
inline bool FileExists(const char* fileName) { return FileExists(QString::fromUtf8(fileName)); }
bool DirectoryExists(const QString& dir);
bool DirectoryExists(const std::string& dir);
inline bool DirectoryExists(const char* dir) { return DirectoryExists(QString::fromUtf8(dir)); }
// Every missing level; false for an empty path or on failure.
bool ForceDirectories(const QString& dir);
// One level; false when it exists already or cannot be made.
bool CreateDir(const QString& dir);
// False when the source cannot be read, when the target exists and
// failIfExists is set (it is never overwritten then), or on a write error.
// An overwritten target is replaced through a temporary file.
bool CopyFile(const QString& existingFileName, const QString& newFileName, bool failIfExists);
// A file only; false for a folder or a missing file.
bool DeleteFile(const QString& fileName);
// Never replaces an existing target.
bool RenameFile(const QString& oldName, const QString& newName);
QString GetCurrentDir();
bool SetCurrentDir(const QString& dir);
// Size in bytes, -1 when there is no such file.
int64_t FileSize(const QString& fileName);

// File names as the system holds them: bytes, usually UTF-8. A name with
// bytes that are not UTF-8 decodes each such byte to a lone surrogate
// (U+DC80..U+DCFF) and encodes back to the same bytes, so such a file can be
// opened and written under its own name. Valid UTF-8 decodes as usual.
QString FileNameFromBytes(const QByteArray& name);
QByteArray FileNameBytes(const QString& fileName);
