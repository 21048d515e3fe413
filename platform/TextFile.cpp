#include "platform/TextFile.h"

#include "platform/Exceptions.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString DecodeText(const QByteArray& bytes)
{
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  if (!utf8.hasError()) {
    if (text.startsWith(QChar(0xFEFF)))
      text.remove(0, 1);
    return text;
  }
  QStringDecoder cp1251("windows-1251");
  return cp1251(bytes);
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

enum class ReadResult { Ok, CannotOpen, CannotRead };

ReadResult ReadBytes(const QString& fileName, QByteArray& bytes)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return ReadResult::CannotOpen;
  const qint64 size = file.size();
  if (size > MaxTextFileSize)
    return ReadResult::CannotRead;
  // Read up to one byte past the limit: a file that grows meanwhile is caught too.
  bytes = file.read(MaxTextFileSize + 1);
  if (file.error() != QFileDevice::NoError || bytes.size() > MaxTextFileSize)
    return ReadResult::CannotRead;
  return ReadResult::Ok;
}

} // namespace

QStringList ReadTextFileLines(const QString& fileName)
{
  QByteArray bytes;
  switch (ReadBytes(fileName, bytes)) {
  case ReadResult::CannotOpen:
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\".").arg(fileName));
  case ReadResult::CannotRead:
    throw EReadError(QStringLiteral("Error reading file \"%1\".").arg(fileName));
  case ReadResult::Ok:
    break;
  }
  return SplitTextLines(DecodeText(bytes));
}

bool TryReadTextFileLines(const QString& fileName, QStringList& lines, bool* canonical)
{
  QByteArray bytes;
  if (ReadBytes(fileName, bytes) != ReadResult::Ok)
    return false;
  lines = SplitTextLines(DecodeText(bytes));
  if (canonical)
    *canonical = EncodeTextLines(lines) == bytes;
  return true;
}

void WriteTextFileLines(const QString& fileName, const QStringList& lines)
{
  QSaveFile file(fileName);
  const QByteArray bytes = EncodeTextLines(lines);
  // Flush before commit: commit renames even when its own final flush fails.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void AppendTextFileLines(const QString& fileName, const QStringList& lines)
{
  const QByteArray bytes = EncodeTextLines(lines);
  const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0)
      ::close(fd);
    throw EWriteError(QStringLiteral("Cannot write to file \"%1\".").arg(fileName));
  }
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
