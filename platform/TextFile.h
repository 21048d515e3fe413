#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Text files as the program reads and writes them: written as UTF-8 with CRLF
// after every line; read as UTF-8 when the bytes are UTF-8 (a leading
// byte-order mark is dropped; a stray invalid byte in text that is otherwise
// UTF-8 becomes U+FFFD), else as Windows-1251, so files written by the
// Windows program open. A file that starts with a UTF-16 byte-order mark
// (little- or big-endian, as text editors save it) is read as UTF-16, and
// its content then is the same text in UTF-8. CRLF, LF and lone CR all end
// a line.

// Largest text file we read, in bytes and in lines; anything bigger is not
// one of ours (the line bound keeps a file of empty lines from taking
// gigabytes as a list of strings).
constexpr qint64 MaxTextFileSize = 64 * 1024 * 1024;
constexpr qsizetype MaxTextFileLines = qsizetype{1} << 20;

// The length of the well-formed UTF-8 sequence at p (1 to 4), 0 when p holds
// none (a stray byte, a cut or overlong sequence, an encoded surrogate).
int Utf8SequenceLength(const unsigned char* p, qsizetype left);
// Whether the bytes are to be read as UTF-8: valid, or valid multi-byte
// sequences far outnumbering the stray bytes.
bool LooksLikeUtf8(const QByteArray& bytes);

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

// A text file as read, with its bytes, so that a rewrite can keep every line
// it does not change byte for byte (no re-encoding of a whole file for one key).
struct TextFileContent {
  QStringList lines;
  QByteArray bytes;
  std::vector<qsizetype> starts; // line i is bytes[starts[i], starts[i + 1]), its line break included
  bool utf8 = true;
};
// Splits and decodes; false (content empty) when there are more than MaxTextFileLines lines.
bool ParseTextBytes(const QByteArray& bytes, TextFileContent& content);
// The bytes for lines: a line equal to one of the original's, in the same
// order, keeps its original bytes; other lines are encoded as the original
// was (UTF-8, or Windows-1251 when every new line can be), each with CRLF.
QByteArray EncodeTextLinesLike(const QStringList& lines, const TextFileContent& original);

// Adds lines, each with CRLF, as AppendTextFileLines adds them to the file.
void AppendTextLines(TextFileContent& content, const QStringList& lines);

enum class TextFileRead { Ok, Missing, Unreadable };
// Missing when there is no such file; Unreadable when it exists but cannot
// be read: no permission, an I/O error, not a regular file, or over the limits.
TextFileRead ReadTextFile(const QString& fileName, TextFileContent& content);
// Replaces the file with the bytes as WriteTextFileLines does.
void WriteTextFileBytes(const QString& fileName, const QByteArray& bytes);

// Replaces the file through a temporary file in the same folder, so a failed
// write leaves the old file as it was; a symbolic link stays and the file it
// names is replaced, keeping its permissions. Raises EFCreateError on
// failure, also for a read-only file.
void WriteTextFileLines(const QString& fileName, const QStringList& lines);

// Adds lines at the end of a file that ends with a line break; on failure
// the file is cut back to its old length and EWriteError raised.
void AppendTextFileLines(const QString& fileName, const QStringList& lines);
