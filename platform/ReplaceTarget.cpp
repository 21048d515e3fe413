#include "platform/ReplaceTarget.h"

#include "platform/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinkHops = 40;

// The process's file-creation mask. umask(2) can only read it by setting
// it: a file another thread creates meanwhile would get the mask set for
// the moment. The system tells it in /proc/self/status instead; where that
// line is missing, a nameless file made with 0666 shows what the mask
// leaves, without changing it either.
mode_t FileCreationMask()
{
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    long mask = -1;
    while (std::fgets(line, sizeof line, status)) {
      if (std::strncmp(line, "Umask:", 6) == 0) {
        char* end = nullptr;
        mask = std::strtol(line + 6, &end, 8);
        if (end == line + 6)
          mask = -1;
        break;
      }
    }
    std::fclose(status);
    if (mask >= 0 && mask <= 0777)
      return static_cast<mode_t>(mask);
  }
  const int fd = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) {
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (known)
      return 0666 & ~(st.st_mode & 0666);
  }
  return 022;
}

mode_t NewFileMode() { return 0666 & ~FileCreationMask(); }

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

int OpenReplacement(const TReplaceTarget& target, QByteArray& tempName)
{
  // mkostemp makes the file only where no file or link stands (O_EXCL).
  tempName = target.Path + ".velto-XXXXXX";
  const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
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
