#include "platform/ReplaceTarget.h"

#include "platform/FileErrorReason.h"
#include "platform/Paths.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

namespace {

// The temporary files of saves of target: its name, ".velto-" and the six
// characters mkostemp puts in place of "XXXXXX".
bool IsReplacementOf(const char* name, const QByteArray& base)
{
  const size_t length = std::strlen(name);
  if (length != static_cast<size_t>(base.size()) + 6 || std::strncmp(name, base.constData(), base.size()) != 0)
    return false;
  for (const char* c = name + base.size(); *c; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c)))
      return false;
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Takes the lock a writer holds on its temporary file for as long as it
// writes it: true once held, false where the file system has no such locks.
bool LockWriter(int fd)
{
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR)
      return false;
  return true;
}

// Removes the temporary files that earlier saves of target left behind
// when they were killed: those nobody holds the writer's lock on. A writer
// that runs, in this program or another, holds it until its file is renamed
// or removed, so its file stays; a lock outlives no process, whatever pid
// the system hands out again. Only our own regular files are touched.
void RemoveDeadReplacements(const QByteArray& targetPath)
{
  const qsizetype slash = targetPath.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : targetPath.left(slash);
  const QByteArray base = targetPath.mid(slash + 1) + ".velto-";
  DIR* dir = ::opendir(folder.constData());
  if (!dir)
    return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsReplacementOf(entry->d_name, base))
      continue;
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Opened for writing where it may be: some file systems lend an
    // exclusive lock only to such a descriptor. Nothing is written to it.
    int fd = ::openat(dirFd, entry->d_name, O_RDWR | flags);
    if (fd < 0 && errno == EACCES)
      fd = ::openat(dirFd, entry->d_name, O_RDONLY | flags);
    if (fd < 0)
      continue;
    struct stat opened {};
    struct stat named {};
    // A writer holding the lock makes this fail at once; a file system
    // without locks fails it too, and its files stay.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
      ::unlinkat(dirFd, entry->d_name, 0); // removed before the lock goes with the descriptor
    ::close(fd);
  }
  ::closedir(dir);
}

} // namespace

int OpenReplacement(const TReplaceTarget& target, QByteArray& tempName)
{
  RemoveDeadReplacements(target.Path);
  for (int attempt = 0;; ++attempt) {
    // mkostemp makes the file only where no file or link stands (O_EXCL).
    tempName = target.Path + ".velto-XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
      return -1;
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0) {
      error = errno;
    } else if (!S_ISREG(st.st_mode)) {
      error = EPERM; // not ours to remove either
    } else if (LockWriter(fd)) {
      // Another save's clean-up may have taken the file for a dead
      // writer's in the moment before the lock was held: it removes a file
      // only under the lock, so a file still under its name is ours.
      struct stat named {};
      if (::stat(tempName.constData(), &named) != 0 || !SameFile(st, named)) {
        ::close(fd);
        if (attempt == 100) {
          errno = EBUSY;
          return -1;
        }
        continue;
      }
    }
    if (!error && ::fchmod(fd, target.Mode) != 0)
      error = errno;
    if (error) {
      if (S_ISREG(st.st_mode))
        ::unlink(tempName.constData());
      ::close(fd);
      errno = error;
      return -1;
    }
    return fd;
  }
}

int PutReplacementInPlace(const QByteArray& tempName, const TReplaceTarget& target)
{
  return std::rename(tempName.constData(), target.Path.constData()) == 0 ? 0 : errno;
}

QString CannotCreateText(const QString& fileName, int error) { return FileCreateFailedText(fileName, error); }
