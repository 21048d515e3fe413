/*
 * Splits and joins '/' paths as plain text, and wraps Qt and POSIX calls for work on real files.
 * The text helpers never look at the disk, and the file helpers report failure through their
 * result. Copying and renaming are built so that an existing target is either kept or replaced as
 * a whole. The last two functions are a pair that carries file names between raw bytes and
 * QString, with bytes that are not UTF-8 held as lone surrogates.
 */
#include "platform/Paths.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Gives the index of the extension's dot, or -1. A '/' after the last dot means the dot belongs to
// a folder name.
qsizetype ExtensionStart(const QString& fileName)
{
  const qsizetype i = fileName.lastIndexOf(u'.');
  return i >= 0 && fileName.indexOf(u'/', i) < 0 ? i : -1;
}

} // namespace

QString ExtractFileExt(const QString& fileName)
{
  const qsizetype i = ExtensionStart(fileName);
  return i < 0 ? QString() : fileName.mid(i);
}

std::string ExtractFileExt(const std::string& fileName)
{
  // Stops at whichever of the two comes last: in "a.b/c" that is the '/', so there is no
  // extension.
  const size_t i = fileName.find_last_of("./");
  return i == std::string::npos || fileName[i] != '.' ? std::string() : fileName.substr(i);
}

// With no '/' the index is -1, so left(0) gives an empty string.
QString ExtractFilePath(const QString& fileName) { return fileName.left(fileName.lastIndexOf(u'/') + 1); }

std::string ExtractFilePath(const std::string& fileName)
{
  const size_t i = fileName.rfind('/');
  return i == std::string::npos ? std::string() : fileName.substr(0, i + 1);
}

QString ExtractFileName(const QString& fileName) { return fileName.mid(fileName.lastIndexOf(u'/') + 1); }

std::string ExtractFileName(const std::string& fileName)
{
  const size_t i = fileName.rfind('/');
  return i == std::string::npos ? fileName : fileName.substr(i + 1);
}

QString ExtractFileDir(const QString& fileName)
{
  qsizetype i = fileName.lastIndexOf(u'/');
  // Steps back over the '/' unless it is the root or follows another '/': "/a/b" gives "/a", while
  // "a//b" gives "a//".
  if (i > 0 && fileName.at(i - 1) != u'/')
    --i;
  return fileName.left(i + 1);
}

QString ChangeFileExt(const QString& fileName, const QString& extension)
{
  const qsizetype i = ExtensionStart(fileName);
  return (i < 0 ? fileName : fileName.left(i)) + extension;
}

QString IncludeTrailingPathDelimiter(const QString& path) { return path.endsWith(u'/') ? path : path + u'/'; }

std::string IncludeTrailingPathDelimiter(const std::string& path)
{
  return !path.empty() && path.back() == '/' ? path : path + '/';
}

QString ExcludeTrailingPathDelimiter(const QString& path) { return path.endsWith(u'/') ? path.left(path.size() - 1) : path; }

QString PathAppend(const QString& path, const QString& more)
{
  // Leading slashes of the second part are dropped even when the first is empty: "a/" and "/b"
  // give "a/b", but "" and "/b" give "b".
  qsizetype skip = 0;
  while (skip < more.size() && more.at(skip) == u'/')
    ++skip;
  const QString tail = more.mid(skip);
  if (path.isEmpty())
    return tail;
  if (tail.isEmpty())
    return path;
  return IncludeTrailingPathDelimiter(path) + tail;
}

bool FileExists(const QString& fileName)
{
  const QFileInfo info(fileName);
  return !fileName.isEmpty() && info.exists() && !info.isDir();
}

bool FileExists(const std::string& fileName) { return FileExists(QString::fromStdString(fileName)); }

bool DirectoryExists(const QString& dir) { return !dir.isEmpty() && QFileInfo(dir).isDir(); }

bool DirectoryExists(const std::string& dir) { return DirectoryExists(QString::fromStdString(dir)); }

bool ForceDirectories(const QString& dir) { return !dir.isEmpty() && QDir().mkpath(dir); }

bool CreateDir(const QString& dir) { return !dir.isEmpty() && !QFileInfo::exists(dir) && QDir().mkdir(dir); }

bool CopyFile(const QString& existingFileName, const QString& newFileName, bool failIfExists)
{
  QFile source(existingFileName);
  if (!QFileInfo(existingFileName).isFile() || !source.open(QIODevice::ReadOnly))
    return false;
  // Copies from the source's current position to its end in 64 KB pieces; a read error or a short
  // write ends it with false.
  auto copyTo = [&source](QIODevice& target) {
    char buffer[64 * 1024];
    for (;;) {
      const qint64 n = source.read(buffer, sizeof buffer);
      if (n < 0)
        return false;
      if (n == 0)
        return true;
      if (target.write(buffer, n) != n)
        return false;
    }
  };
  if (failIfExists) {
    // O_EXCL makes "only when it does not exist" one step, so nothing that
    // appears meanwhile is overwritten.
    const int fd = ::open(QFile::encodeName(newFileName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
      return false;
    QFile target;
    // Once this succeeds the QFile owns fd and closes it; on failure it is still ours to close,
    // and the empty file just made is removed.
    if (!target.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      QFile::remove(newFileName);
      return false;
    }
    // The flush brings out errors in data still buffered, which close would not report here.
    const bool ok = copyTo(target) && target.flush();
    target.close();
    if (!ok) {
      QFile::remove(newFileName); // ours: made above
      return false;
    }
    // Permissions are copied last and their result is ignored, so a copy with complete data counts
    // as a success.
    QFile::setPermissions(newFileName, source.permissions());
    return true;
  }
  // Data goes to a temporary file until commit, so each early return below leaves an existing
  // target as it was.
  QSaveFile target(newFileName);
  // Flush before commit: commit renames even when its own final flush fails.
  if (!target.open(QIODevice::WriteOnly) || !copyTo(target) || !target.flush() || !target.commit())
    return false;
  QFile::setPermissions(newFileName, source.permissions());
  return true;
}

bool DeleteFile(const QString& fileName)
{
  // The folder test follows links, so a link to a folder is refused too.
  return !QFileInfo(fileName).isDir() && ::unlink(QFile::encodeName(fileName).constData()) == 0;
}

bool RenameFile(const QString& oldName, const QString& newName)
{
  const QByteArray from = QFile::encodeName(oldName);
  const QByteArray to = QFile::encodeName(newName);
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return true;
  // errno must be read before another call can change it. Other errors, such as EEXIST for a taken
  // name, are final. The link test below catches a dangling link, which exists() reports as
  // missing.
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  // A file system without the no-replace flag: check, then rename.
  if (QFileInfo::exists(newName) || QFileInfo(newName).isSymLink())
    return false;
  return ::rename(from.constData(), to.constData()) == 0;
}

QString GetCurrentDir() { return QDir::currentPath(); }

bool SetCurrentDir(const QString& dir) { return QDir::setCurrent(dir); }

int64_t FileSize(const QString& fileName)
{
  const QFileInfo info(fileName);
  return info.isFile() ? info.size() : -1;
}


QString FileNameFromBytes(const QByteArray& name)
{
  QString out;
  const auto* p = reinterpret_cast<const unsigned char*>(name.constData());
  const qsizetype size = name.size();
  qsizetype i = 0;
  while (i < size) {
    qsizetype run = i;
    int n = 0;
    // Extends the run over whole valid sequences, so that fromUtf8 never sees a bad byte and puts
    // no replacement character in the name.
    while (run < size && (n = Utf8SequenceLength(p + run, size - run)) > 0)
      run += n;
    out += QString::fromUtf8(name.constData() + i, run - i);
    if (run < size) {
      // One bad byte becomes one code unit: 0xE9 becomes U+DCE9. Decoding then resumes at the next
      // byte.
      out += QChar(static_cast<char16_t>(0xDC00 + p[run]));
      ++run;
    }
    i = run;
  }
  return out;
}

QByteArray FileNameBytes(const QString& fileName)
{
  QByteArray out;
  const qsizetype size = fileName.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t u = fileName.at(i).unicode();
    // A low surrogate right after a high one is half of an ordinary character and must stay in the
    // text for toUtf8. Bytes below 0x80 are valid UTF-8, hence the range starts at 0xDC80.
    const bool lone = u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !fileName.at(i - 1).isHighSurrogate());
    if (!lone)
      continue;
    // Writes the pending ordinary text first, to keep the order, then the single byte: U+DCE9
    // gives back 0xE9.
    out += QStringView(fileName).mid(start, i - start).toUtf8();
    out += static_cast<char>(u - 0xDC00);
    start = i + 1;
  }
  out += QStringView(fileName).mid(start).toUtf8();
  return out;
}
