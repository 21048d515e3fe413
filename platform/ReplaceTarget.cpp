#include "platform/ReplaceTarget.h"

#include "platform/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinkHops = 40;

mode_t NewFileMode()
{
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The text of the link at path, or false with errno set.
bool ReadLink(const QByteArray& path, QByteArray& text)
{
  QByteArray buffer(PATH_MAX, '\0');
  for (;;) {
    const ssize_t n = ::readlink(path.constData(), buffer.data(), static_cast<size_t>(buffer.size()));
    if (n < 0)
      return false;
    if (n < buffer.size()) {
      text = buffer.left(n);
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

} // namespace

bool IsReadOnlyFile(const QByteArray& path)
{
  struct stat st {};
  if (::stat(path.constData(), &st) != 0)
    return false;
  if ((st.st_mode & 0222) == 0) {
    errno = EACCES;
    return true;
  }
  if (::access(path.constData(), W_OK) != 0) {
    if (errno != EROFS)
      errno = EACCES;
    return true;
  }
  return false;
}

int FindReplaceTarget(const QString& fileName, TReplaceTarget& target)
{
  QByteArray path = FileNameBytes(fileName);
  struct stat st {};
  for (int hops = 0;; ++hops) {
    if (::lstat(path.constData(), &st) != 0) {
      if (errno != ENOENT)
        return errno;
      // A new file, or the missing file a link names.
      target.Path = path;
      target.Mode = NewFileMode();
      return 0;
    }
    if (!S_ISLNK(st.st_mode))
      break;
    if (hops == kMaxLinkHops)
      return ELOOP;
    QByteArray link;
    if (!ReadLink(path, link))
      return errno;
    if (link.startsWith('/')) {
      path = link;
    } else {
      // A relative link counts from the folder the link stands in.
      const qsizetype slash = path.lastIndexOf('/');
      path = slash < 0 ? link : path.left(slash + 1) + link;
    }
  }
  if (S_ISDIR(st.st_mode))
    return EISDIR;
  // A device or a pipe is not replaced by a file of ours.
  if (!S_ISREG(st.st_mode))
    return EPERM;
  if (IsReadOnlyFile(path))
    return errno;
  target.Path = path;
  target.Mode = st.st_mode & 07777;
  return 0;
}

int OpenReplacement(const TReplaceTarget& target, QByteArray& tempName, TReplacementName name)
{
  int fd = -1;
  if (name == TReplacementName::Unique) {
    tempName = target.Path + ".XXXXXX";
    fd = ::mkostemp(tempName.data(), O_CLOEXEC);
  } else {
    // A file left by a save that was cut short is reused; a link planted
    // under the name is not followed.
    tempName = target.Path + ".velto-tmp";
    fd = ::open(tempName.constData(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (fd < 0)
    return -1;
  struct stat st {};
  int error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = EPERM; // not ours to remove either
  else if (::fchmod(fd, target.Mode) != 0)
    error = errno;
  if (error) {
    ::close(fd);
    if (S_ISREG(st.st_mode))
      ::unlink(tempName.constData());
    errno = error;
    return -1;
  }
  return fd;
}

int PutReplacementInPlace(const QByteArray& tempName, const TReplaceTarget& target)
{
  return std::rename(tempName.constData(), target.Path.constData()) == 0 ? 0 : errno;
}

QString CannotCreateText(const QString& fileName, int error)
{
  return QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, QString::fromLocal8Bit(std::strerror(error)));
}
