#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files as the program reads and writes them: written as UTF-8 with CRLF
// after every line; read as UTF-8 when the bytes are valid UTF-8 (a leading
// byte-order mark is dropped), else as Windows-1251, so files written by the
// Windows program open. CRLF, LF and lone CR all end a line.

// Largest text file we read; anything bigger is not one of ours.
constexpr qint64 MaxTextFileSize = 64 * 1024 * 1024;

QString DecodeText(const QByteArray& bytes);
QStringList SplitTextLines(const QString& text);
// The lines, each followed by CRLF.
QByteArray EncodeTextLines(const QStringList& lines);

// Raises EFOpenError when the file cannot be opened, EReadError when it
// cannot be read or is larger than MaxTextFileSize.
QStringList ReadTextFileLines(const QString& fileName);
// False instead of raising. canonical (when given) tells whether the file
// holds exactly what WriteTextFileLines writes for these lines.
bool TryReadTextFileLines(const QString& fileName, QStringList& lines, bool* canonical = nullptr);

// Replaces the file through a temporary file in the same folder, so a failed
// write leaves the old file as it was. Raises EFCreateError on failure.
void WriteTextFileLines(const QString& fileName, const QStringList& lines);

// Adds lines at the end of a file that ends with a line break; on failure
// the file is cut back to its old length and EWriteError raised.
void AppendTextFileLines(const QString& fileName, const QStringList& lines);
