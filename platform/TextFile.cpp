/*
 * Converts between the bytes of a text file and a list of lines, and reads, replaces or extends
 * such files. Reading goes from ReadBytes to ParseTextBytes, which finds the line breaks in the
 * raw bytes, judges the encoding once for the whole text and then decodes line by line. The
 * content it fills keeps bytes, starts and lines in step, and EncodeTextLinesLike relies on that
 * to copy unchanged lines byte for byte. Writing encodes everything in memory first, then either
 * replaces the file through ReplacingFile or appends to it in place.
 */
#include "platform/TextFile.h"

#include "platform/Exceptions.h"
#include "platform/FileErrorReason.h"
#include "platform/Paths.h"
#include "platform/ReplaceTarget.h"
#include "platform/ReplacingFile.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Reads p[0] unconditionally, so left must be at least 1. The lead byte sets the length, the
// smallest code point allowed at that length and the first payload bits.
int Utf8SequenceLength(const unsigned char* p, qsizetype left)
{
  const unsigned c = p[0];
  if (c < 0x80)
    return 1;
  int n = 0;
  unsigned min = 0, code = 0;
  if ((c & 0xE0) == 0xC0) {
    n = 2, min = 0x80, code = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, min = 0x800, code = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, min = 0x10000, code = c & 0x07;
  } else {
    return 0;
  }
  // Checked before the loop, so that p[i] stays inside the buffer.
  if (left < n)
    return 0;
  for (int i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80)
      return 0;
    code = (code << 6) | (p[i] & 0x3F);
  }
  // Bytes C0 80 give code 0, below the minimum of 0x80, so they are overlong; ED A0 80 gives
  // 0xD800, a surrogate. Both count as no sequence.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return n;
}

bool LooksLikeUtf8(const QByteArray& bytes)
{
  if (QByteArrayView(bytes).isValidUtf8())
    return true;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype size = bytes.size();
  qsizetype multi = 0, stray = 0;
  for (qsizetype i = 0; i < size;) {
    const int n = Utf8SequenceLength(p + i, size - i);
    if (n == 0) {
      // Only one byte is skipped, so a good sequence right after the stray byte is still found.
      ++stray;
      ++i;
      continue;
    }
    // Counts multi-byte sequences only, as ASCII says nothing about the encoding. One stray byte
    // needs at least 4 of them to pass below; with 3 the text is taken as Windows-1251.
    multi += n > 1;
    i += n;
  }
  // Windows-1251 text hardly ever forms a valid sequence (its letters lie
  // in 0xC0..0xFF, and a lead byte wants 0x80..0xBF after it): so a file of
  // many sequences and a few stray bytes is UTF-8 with a damaged byte.
  return stray == 0 || multi >= 4 * stray;
}

namespace {

QString DecodeLine(const char* data, qsizetype size, bool utf8)
{
  if (utf8) {
    // Stateless makes a sequence cut off at the end come out as a replacement character instead of
    // being held back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return decoder(QByteArrayView(data, size));
  }
  QStringDecoder decoder("windows-1251");
  return decoder(QByteArrayView(data, size));
}

} // namespace

QString DecodeText(const QByteArray& bytes)
{
  const bool utf8 = LooksLikeUtf8(bytes);
  QString text = DecodeLine(bytes.constData(), bytes.size(), utf8);
  if (utf8 && text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  return text;
}

QStringList SplitTextLines(const QString& text)
{
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c != u'\r' && c != u'\n')
      continue;
    lines.append(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
      ++i;
    start = i + 1;
  }
  // Only text after the last break makes a further line: "a\r\nb" and "a\r\nb\r\n" both give "a"
  // and "b", and empty text gives no lines.
  if (start < n)
    lines.append(text.mid(start));
  return lines;
}

QByteArray EncodeTextLines(const QStringList& lines)
{
  QByteArray out;
  for (const QString& line : lines) {
    out += line.toUtf8();
    out += "\r\n";
  }
  return out;
}

namespace {

// A file a text editor saved as UTF-16 starts with its byte-order mark. It
// is read as the same text in UTF-8, the program's own form, which a
// rewrite then keeps.
bool Utf16AsUtf8(const QByteArray& bytes, QByteArray& utf8)
{
  if (bytes.size() < 2)
    return false;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  const auto b1 = static_cast<unsigned char>(bytes[1]);
  QStringDecoder::Encoding encoding;
  if (b0 == 0xFF && b1 == 0xFE)
    encoding = QStringDecoder::Utf16LE;
  else if (b0 == 0xFE && b1 == 0xFF)
    encoding = QStringDecoder::Utf16BE;
  else
    return false;
  QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
  const QString text = decoder(QByteArrayView(bytes.constData() + 2, bytes.size() - 2));
  utf8 = text.toUtf8();
  return true;
}

} // namespace

bool ParseTextBytes(const QByteArray& bytes, TextFileContent& content)
{
  QByteArray converted;
  // The converted text is UTF-8, which never contains the bytes FE or FF, so this recursion goes
  // one level deep at most. The content then holds the converted bytes, and starts refers to
  // those.
  if (Utf16AsUtf8(bytes, converted))
    return ParseTextBytes(converted, content);
  content = TextFileContent();
  // Line breaks are the same bytes in UTF-8 and Windows-1251, so the lines
  // are found in the bytes, and counted before any string is made.
  std::vector<qsizetype> starts{0};
  const qsizetype n = bytes.size();
  const char* p = bytes.constData();
  // The next CR and LF, each found with memchr (a file may be one long line).
  const auto next = [&](char c, qsizetype from) {
    const void* at = from < n ? std::memchr(p + from, c, static_cast<size_t>(n - from)) : nullptr;
    return at ? static_cast<const char*>(at) - p : n;
  };
  qsizetype cr = next('\r', 0), lf = next('\n', 0);
  while (true) {
    qsizetype i = std::min(cr, lf);
    if (i >= n)
      break;
    if (i == cr && i + 1 < n && p[i + 1] == '\n')
      ++i;
    // At this point starts holds the leading 0 and one entry for each break so far. The content
    // was cleared above, so it is still empty on this return.
    if (static_cast<qsizetype>(starts.size()) > MaxTextFileLines)
      return false;
    starts.push_back(i + 1);
    // Each search is repeated only when its last hit has been passed. Searching for both on every
    // line would rescan the whole rest of a file that uses just one of them.
    if (cr <= i)
      cr = next('\r', i + 1);
    if (lf <= i)
      lf = next('\n', i + 1);
  }
  // Closes a last line that has no break. For "a\r\nb" the loop leaves starts at 0, 3 and this
  // adds 4, which makes two lines; after a final break nothing is added.
  if (starts.back() < n)
    starts.push_back(n);
  content.utf8 = LooksLikeUtf8(bytes);
  const qsizetype count = static_cast<qsizetype>(starts.size()) - 1;
  content.lines.reserve(count);
  for (qsizetype i = 0; i < count; ++i) {
    qsizetype end = starts[static_cast<size_t>(i) + 1];
    const qsizetype begin = starts[static_cast<size_t>(i)];
    // Every CR or LF ends a line, so a range holds one break at most and this takes off no more
    // than two bytes.
    while (end > begin && (p[end - 1] == '\n' || p[end - 1] == '\r'))
      --end;
    content.lines.append(DecodeLine(p + begin, end - begin, content.utf8));
  }
  // The mark leaves the decoded line only. It stays in bytes, so a rewrite that keeps the first
  // line keeps the mark as well.
  if (content.utf8 && !content.lines.isEmpty() && content.lines.front().startsWith(QChar(0xFEFF)))
    content.lines.front().remove(0, 1);
  content.bytes = bytes;
  content.starts = std::move(starts);
  return true;
}

// Walks the new lines once and matches each to the earliest equal original line at or after next.
// With originals A, B, C and new lines A, X, C, the bytes of A and C are copied and only X is
// encoded.
QByteArray EncodeTextLinesLike(const QStringList& lines, const TextFileContent& original)
{
  // Where each original text stands, so a line is matched in order.
  QHash<QString, std::vector<qsizetype>> places;
  const qsizetype count = original.lines.size();
  for (qsizetype i = 0; i < count; ++i)
    places[original.lines.at(i)].push_back(i);

  QStringEncoder cp1251("windows-1251");
  const auto encodeNew = [&](const QString& line, bool& ok) {
    if (original.utf8 || !cp1251.isValid())
      return line.toUtf8();
    QByteArray bytes = cp1251.encode(line);
    if (cp1251.hasError())
      ok = false;
    return bytes;
  };

  QByteArray out;
  bool ok = true;
  qsizetype next = 0;
  for (qsizetype k = 0; k < lines.size(); ++k) {
    const QString& line = lines.at(k);
    const auto found = places.constFind(line);
    qsizetype at = -1;
    if (found != places.constEnd()) {
      // The positions were added in ascending order, which lower_bound needs. If a text stands at
      // 0 and 2 and next is 1, this finds 2.
      const auto it = std::lower_bound(found->begin(), found->end(), next);
      if (it != found->end())
        at = *it;
    }
    if (at >= 0) {
      const qsizetype begin = original.starts[static_cast<size_t>(at)];
      const qsizetype end = original.starts[static_cast<size_t>(at) + 1];
      out += QByteArrayView(original.bytes.constData() + begin, end - begin);
      const char last = end > begin ? original.bytes.at(end - 1) : '\0';
      if (last != '\n' && last != '\r' && k + 1 < lines.size())
        out += "\r\n"; // the file's last line, with lines after it now
      // Moving past the match means that no original line is used twice and the copied ones keep
      // their order.
      next = at + 1;
    } else {
      out += encodeNew(line, ok);
      out += "\r\n";
    }
  }
  // A line Windows-1251 cannot hold: the file becomes UTF-8 as a whole, the
  // only way to keep every character.
  return ok ? out : EncodeTextLines(lines);
}

// The new bytes go straight after the old ones, so content has to be empty or end with a line
// break.
void AppendTextLines(TextFileContent& content, const QStringList& lines)
{
  // A default-made content has no starts; the leading 0 is needed for line i to span starts[i] to
  // starts[i + 1].
  if (content.starts.empty())
    content.starts.push_back(0);
  for (const QString& line : lines) {
    content.bytes += line.toUtf8();
    content.bytes += "\r\n";
    content.lines.append(line);
    content.starts.push_back(content.bytes.size());
  }
}

namespace {

enum class ReadResult { Ok, CannotOpen, Missing, CannotRead };

ReadResult ReadBytes(const QString& fileName, QByteArray& bytes)
{
  const int fd = ::open(FileNameBytes(fileName).constData(), O_RDONLY | O_CLOEXEC);
  // A path that leads through something that is not a folder counts as missing too.
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::CannotOpen;
  struct stat st {};
  ReadResult result = ReadResult::Ok;
  // A folder can be opened for reading, so the file type has to be checked here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxTextFileSize) {
    result = ReadResult::CannotRead;
  } else {
    // Read up to one byte past the limit: a file that grows meanwhile is caught too.
    bytes.resize(static_cast<qsizetype>(st.st_size) + 1);
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0) {
        result = ReadResult::CannotRead;
        break;
      }
      if (n == 0)
        break;
      done += n;
      // A full buffer means the file is longer than fstat said. For a reported size of 10 the
      // buffer is 11 bytes; if all 11 fill up, it grows to 22 and reading goes on until end of
      // file or one byte past the limit.
      if (done == bytes.size() && done <= MaxTextFileSize)
        bytes.resize(std::min<qsizetype>(done * 2, MaxTextFileSize + 1));
    }
    bytes.resize(done);
    if (done > MaxTextFileSize)
      result = ReadResult::CannotRead;
  }
  ::close(fd);
  if (result != ReadResult::Ok)
    bytes.clear();
  return result;
}

} // namespace

TextFileRead ReadTextFile(const QString& fileName, TextFileContent& content)
{
  content = TextFileContent();
  QByteArray bytes;
  switch (ReadBytes(fileName, bytes)) {
  case ReadResult::Missing: return TextFileRead::Missing;
  case ReadResult::CannotOpen:
  case ReadResult::CannotRead: return TextFileRead::Unreadable;
  case ReadResult::Ok: break;
  }
  return ParseTextBytes(bytes, content) ? TextFileRead::Ok : TextFileRead::Unreadable;
}

QStringList ReadTextFileLines(const QString& fileName)
{
  QByteArray bytes;
  switch (ReadBytes(fileName, bytes)) {
  case ReadResult::Missing:
  case ReadResult::CannotOpen:
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\".").arg(fileName));
  case ReadResult::CannotRead:
    throw EReadError(QStringLiteral("Error reading file \"%1\".").arg(fileName));
  case ReadResult::Ok:
    break;
  }
  TextFileContent content;
  if (!ParseTextBytes(bytes, content))
    throw EReadError(QStringLiteral("Error reading file \"%1\".").arg(fileName));
  return content.lines;
}

// On failure neither lines nor canonical is touched.
bool TryReadTextFileLines(const QString& fileName, QStringList& lines, bool* canonical)
{
  TextFileContent content;
  if (ReadTextFile(fileName, content) != TextFileRead::Ok)
    return false;
  lines = content.lines;
  // Encoding the lines again and comparing shows any difference in form: "a\nb" would come back as
  // "a\r\nb\r\n", so it is not canonical.
  if (canonical)
    *canonical = EncodeTextLines(lines) == content.bytes;
  return true;
}

void WriteTextFileBytes(const QString& fileName, const QByteArray& bytes)
{
  // Always throws, so the code after a call to it does not run.
  const auto fail = [&](int error) { throw EFCreateSystemError(CannotCreateText(fileName, error), error); };
  // Cleared so that an error left by an earlier call is not reported as the reason when Create
  // fails.
  errno = 0;
  const std::unique_ptr<ReplacingFile> file = ReplacingFile::Create(fileName);
  if (!file)
    fail(errno != 0 ? errno : EACCES);
  try {
    file->Stream().WriteBuffer(bytes.constData(), bytes.size());
  } catch (const EWriteError&) {
    // The stream saw only a short count; the file knows the system's reason.
    const int error = file->WriteError();
    file->Discard();
    fail(error);
  }
  if (!file->Commit())
    fail(file->WriteError());
}

void WriteTextFileLines(const QString& fileName, const QStringList& lines)
{
  WriteTextFileBytes(fileName, EncodeTextLines(lines));
}

void AppendTextFileLines(const QString& fileName, const QStringList& lines)
{
  const QByteArray bytes = EncodeTextLines(lines);
  // A read-only file stays as it is, for the super-user too.
  if (IsReadOnlyFile(FileNameBytes(fileName)))
    throw EWriteError(QStringLiteral("Cannot write to file \"%1\".").arg(fileName));
  // Without O_CREAT a missing file is an error here, not a new file.
  const int fd = ::open(FileNameBytes(fileName).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  // The size is taken before the first write, as it is the length to cut back to if writing fails.
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0)
      ::close(fd);
    throw EWriteError(QStringLiteral("Cannot write to file \"%1\".").arg(fileName));
  }
  // One write may take fewer bytes than asked for, so the loop goes on from done.
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += n;
  }
  const bool ok = done == bytes.size();
  if (!ok && ::ftruncate(fd, st.st_size) != 0) {
    // Nothing more can be done; the error below still reports the failure.
  }
  ::close(fd);
  if (!ok)
    throw EWriteError(QStringLiteral("Cannot write to file \"%1\".").arg(fileName));
}
