/*
 * Measures physical memory by parsing the kernel's meminfo text, behind a lookup that can be
 * replaced. FindMemoryStatusProc asks a replaced lookup first; otherwise it tries one reading and
 * hands out the reader only if that succeeded. The reader opens the file anew at each call, so its
 * figures are current.
 */
#include "platform/MemoryStatus.h"

#include <QFile>

namespace {

std::function<TMemoryStatusProc()>& Lookup()
{
  static std::function<TMemoryStatusProc()> lookup;
  return lookup;
}

const char* const kMemInfoPath = "/proc/meminfo";

bool ReadSystemStatus(TMemoryStatus& status)
{
  QFile file(QString::fromLatin1(kMemInfoPath));
  // The file reports a size of 0, so read to its end rather than by size.
  if (!file.open(QIODevice::ReadOnly))
    return false;
  return ParseMemInfo(file.readAll(), status);
}

} // namespace

bool ParseMemInfo(const QByteArray& text, TMemoryStatus& status)
{
  bool haveTotal = false;
  bool haveAvail = false;
  TMemoryStatus found;
  for (const QByteArray& line : text.split('\n')) {
    const int colon = line.indexOf(':');
    if (colon <= 0)
      continue;
    const QByteArray key = line.left(colon).trimmed();
    if (key != "MemTotal" && key != "MemAvailable")
      continue;
    QByteArray value = line.mid(colon + 1).trimmed();
    // "16384 kB" loses its unit, then the space left before it, and 16384 * 1024 gives 16777216
    // bytes.
    if (value.endsWith("kB"))
      value.chop(2);
    bool ok = false;
    const qulonglong kb = value.trimmed().toULongLong(&ok);
    // A figure that would overflow 64 bits once in bytes is skipped like an unreadable one.
    if (!ok || kb > UINT64_MAX / 1024)
      continue;
    if (key == "MemTotal") {
      found.TotalPhys = kb * 1024;
      haveTotal = true;
    } else {
      found.AvailPhys = kb * 1024;
      haveAvail = true;
    }
  }
  if (!haveTotal || !haveAvail || found.TotalPhys == 0)
    return false;
  // A report of more free than total memory is kept within the total.
  if (found.AvailPhys > found.TotalPhys)
    found.AvailPhys = found.TotalPhys;
  // Written only after every test has passed, so a failure leaves the caller's status untouched.
  status = found;
  return true;
}

TMemoryStatusProc FindMemoryStatusProc()
{
  if (Lookup())
    return Lookup()();
  TMemoryStatus probe;
  if (!ReadSystemStatus(probe))
    return {};
  return ReadSystemStatus;
}

void SetMemoryStatusLookup(std::function<TMemoryStatusProc()> lookup) { Lookup() = std::move(lookup); }
