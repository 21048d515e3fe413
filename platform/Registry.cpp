/*
 * Keeps registry keys and typed values in one INI file in the user's configuration directory, with
 * a section for a key path and a prefix on each value for its type. Reads are answered from FStore
 * in memory. Changes go through Record, which applies them to FStore and queues them in FPending;
 * Flush then replays the queue onto a freshly read file under a lock and writes it back. Values
 * need a key opened with the matching access, and CloseKey or the destructor flushes what is still
 * queued.
 */
#include "platform/Registry.h"

#include "platform/FileErrorReason.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// ParseValue compares these without regard to case. "hex(1):" marks UTF-8 text written as bytes
// and does not begin with "hex:", so the two tests cannot be confused.
const QString kDword = QStringLiteral("dword:");
const QString kText = QStringLiteral("sz:");
const QString kTextBytes = QStringLiteral("hex(1):");
const QString kBinary = QStringLiteral("hex:");

QString HexList(const QByteArray& bytes)
{
  QString out;
  out.reserve(bytes.size() * 3);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (i)
      out += u',';
    // The cast keeps bytes from 0x80 up from turning negative where char is signed. The bytes 1
    // and 171 give "01,ab".
    out += QStringLiteral("%1").arg(static_cast<uint8_t>(bytes[i]), 2, 16, QChar(u'0'));
  }
  return out;
}

int HexDigit(char16_t c)
{
  if (c >= u'0' && c <= u'9')
    return c - u'0';
  if (c >= u'a' && c <= u'f')
    return c - u'a' + 10;
  if (c >= u'A' && c <= u'F')
    return c - u'A' + 10;
  return -1;
}

// "01, 2,ff": one or two hex digits a byte, blanks around them allowed. In
// one pass over the characters, without a string a part: a value may hold
// millions of bytes.
bool ParseHexList(QStringView text, QByteArray& bytes)
{
  bytes.clear();
  // A blank list is valid and means zero bytes, which is how HexList writes an empty value.
  if (text.trimmed().isEmpty())
    return true;
  // One byte more than there are commas is the most a valid list can hold, so the writes below
  // stay inside the buffer.
  QByteArray out(text.count(u',') + 1, Qt::Uninitialized);
  char* o = out.data();
  const char16_t* p = text.utf16();
  const char16_t* const end = p + text.size();
  const auto skipBlanks = [&] {
    while (p < end && (*p == u' ' || *p == u'\t'))
      ++p;
  };
  while (true) {
    skipBlanks();
    // A byte is one or two digits: a third refuses the list before it is
    // added in, so a long run of digits never overflows the value.
    int value = 0, digits = 0;
    for (int d; p < end && (d = HexDigit(*p)) >= 0; ++p, ++digits) {
      if (digits == 2)
        return false;
      value = value * 16 + d;
    }
    // Catches a missing byte, as in "01,,02" or after a trailing comma.
    if (digits == 0)
      return false;
    skipBlanks();
    *o++ = static_cast<char>(value);
    // A full buffer also ends the loop, and the check after it refuses what is left: "01 02" has
    // no comma, so room for one byte, and stops at the second number.
    if (p == end || o == out.data() + out.size())
      break;
    if (*p++ != u',')
      return false;
  }
  if (p != end)
    return false;
  out.truncate(o - out.data());
  bytes = std::move(out);
  return true;
}

// Holds an exclusive lock on the store's lock file while it lives.
class StoreLock {
public:
  explicit StoreLock(const QString& storeName)
  {
    // A separate file carries the lock because saving replaces the store by a rename; a lock on
    // the store itself would stay with the old file.
    const QByteArray name = FileNameBytes(storeName + QStringLiteral(".lock"));
    // Close-on-exec keeps a started program from inheriting the descriptor and with it the lock.
    FFd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FFd < 0) {
      FError = errno;
      return;
    }
    // Waits until the other holder is done; a signal that interrupts the wait just starts it
    // again.
    while (::flock(FFd, LOCK_EX) != 0)
      if (errno != EINTR) {
        // Saved before close, which may change errno.
        FError = errno;
        ::close(FFd);
        FFd = -1;
        return;
      }
  }
  ~StoreLock()
  {
    if (FFd >= 0)
      ::close(FFd); // releases the lock
  }
  // A copy would close the same descriptor twice.
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool Held() const { return FFd >= 0; }
  // Why the lock could not be taken.
  int Error() const { return FError; }

private:
  int FFd = -1;
  int FError = 0;
};

// A text a "sz:" line keeps exactly: no control characters, nothing the
// value trimming would cut off the end.
bool PlainText(const QString& text)
{
  // WriteString stores a text that fails this test as hex bytes instead. An empty text passes, and
  // so does a leading blank, since it stands behind the "sz:" prefix.
  for (const QChar c : text)
    if (c.unicode() < u' ' || c.unicode() == 0x7F)
      return false;
  return text.isEmpty() || text.back() != u' ';
}

// A value name the INI line can hold as a key.
bool StorableName(const QString& name)
{
  // These would make the line read as something else: "=" ends the name, "[" opens a section and
  // ";" starts a comment.
  if (name.contains(u'=') || name.startsWith(u'[') || name.startsWith(u';'))
    return false;
  for (const QChar c : name)
    if (c.unicode() < u' ')
      return false;
  // Outer blanks would be trimmed when the line is read back, and the name no longer found.
  return !name.startsWith(u' ') && !name.endsWith(u' ');
}

[[noreturn]] void Fail(const char* what, const QString& name)
{
  throw ERegistryException(QStringLiteral("%1 '%2'").arg(QLatin1String(what), name));
}

} // namespace

QString RegistryFileName()
{
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, or the store would depend on the current directory.
  if (base.isEmpty() || QDir::isRelativePath(base))
    base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/velto/registry.ini");
}

void CreateRegistryKey(const QString& path)
{
  TRegistry reg;
  reg.CreateKey(path);
}

TRegistry::~TRegistry()
{
  try {
    Flush();
  } catch (const Exception&) {
    // A destructor cannot report it; CloseKey does.
  }
}

void TRegistry::SetRootKey(HKEY key)
{
  if (key != FRootKey) {
    // Flushes before the root changes; if that raises, the old root stays set.
    CloseKey();
    FRootKey = key;
  }
}

QString TRegistry::ResolvePath(const QString& key) const
{
  QString path = key;
  // A leading backslash means the path starts at the root. With "Software\App" open, "Sub\" gives
  // "Software\App\Sub", "\Sub" gives "Sub", and an empty key gives the open key itself.
  const bool absolute = path.startsWith(u'\\');
  while (path.startsWith(u'\\'))
    path.remove(0, 1);
  while (path.endsWith(u'\\'))
    path.chop(1);
  if (!absolute && FKeyOpen && !FCurrentPath.isEmpty())
    path = path.isEmpty() ? FCurrentPath : FCurrentPath + u'\\' + path;
  return path;
}

void TRegistry::LoadStore()
{
  // FStore already contains the queued changes, and reading the file again would hide them until
  // the next Flush.
  if (!FPending.empty())
    return;
  TextFileContent content;
  // Remembered so that PutValue refuses to write.
  FUnreadable = ReadTextFile(RegistryFileName(), content) == TextFileRead::Unreadable;
  FStore.SetLines(content.lines);
  // The cached values were parsed from the previous content.
  FParsed.clear();
}

bool TRegistry::PathExists(const QString& path) const
{
  if (path.isEmpty())
    return false;
  // A key also exists when just a key below it has a section: "Software\App\Sub" implies
  // "Software\App". The added backslash keeps "Software\App2" from counting as one below
  // "Software\App".
  const QString below = path + u'\\';
  for (const QString& section : FStore.SectionNames())
    if (section.compare(path, Qt::CaseInsensitive) == 0 || section.startsWith(below, Qt::CaseInsensitive))
      return true;
  return false;
}

bool TRegistry::KeyExists(const QString& key)
{
  if (FRootKey != HKEY_CURRENT_USER)
    return false;
  LoadStore();
  return PathExists(ResolvePath(key));
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
  if (FRootKey != HKEY_CURRENT_USER)
    return false;
  // Resolved first, because a relative key depends on the open key, which CloseKey clears further
  // down.
  const QString path = ResolvePath(key);
  LoadStore();
  if (!PathExists(path)) {
    if (!canCreate || path.isEmpty())
      return false;
    // Stands outside the try: failing to save the old key's changes raises, while failing to make
    // the new key returns false.
    Flush(); // what the open key changed, before the new key is made
    try {
      // A new key exists at once, as the system's registry makes it.
      Record({Change::AddKey, path, QString(), QString()});
      Flush();
    } catch (const ERegistryException&) {
      return false;
    }
  }
  // Reached only when the new key exists, so the returns above leave the previous key open.
  CloseKey();
  FCurrentPath = path;
  FKeyOpen = true;
  // A snapshot: changing FAccess later does not affect the key already open.
  FKeyAccess = FAccess;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
  const unsigned saved = FAccess;
  // Stays in force after a success, so later OpenKey calls on this object ask for read access too.
  // Only a failed open restores the old value.
  FAccess = KEY_READ;
  if (OpenKey(key, false))
    return true;
  FAccess = saved;
  return false;
}

bool TRegistry::CreateKey(const QString& key)
{
  const QString path = ResolvePath(key);
  if (FRootKey != HKEY_CURRENT_USER || path.isEmpty())
    throw ERegistryException(QStringLiteral("Failed to create key %1").arg(key));
  LoadStore();
  // An existing key is left as it is and counts as success. The key is not opened here, whereas
  // OpenKey with canCreate does both.
  if (!PathExists(path)) {
    Record({Change::AddKey, path, QString(), QString()});
    Flush();
  }
  return true;
}

void TRegistry::CloseKey()
{
  // The state is cleared before the flush, so the key counts as closed even if writing raises.
  // Queued changes carry their own section and do not need FCurrentPath.
  FKeyOpen = false;
  FCurrentPath.clear();
  FKeyAccess = 0;
  Flush();
}

void TRegistry::Record(Change change)
{
  // Any change may outdate a cached value, so the whole cache goes.
  FParsed.clear();
  switch (change.kind) {
  case Change::SetValue:
    FStore.SetValue(change.section, change.name, change.raw);
    break;
  case Change::DeleteValue:
    FStore.DeleteKey(change.section, change.name);
    break;
  case Change::AddKey:
    FStore.AddSection(change.section);
    break;
  }
  FPending.push_back(std::move(change));
}

void TRegistry::Flush()
{
  if (FPending.empty())
    return;
  // Apply our changes to the file as it is now, so values that another
  // program wrote meanwhile stay; the lock keeps that program from writing
  // between our read and our rename.
  std::vector<Change> changes;
  // Emptied before anything can fail: LoadStore skips its work while changes are queued, and
  // fail() needs it to read the file again. Changes of a failed flush are therefore dropped, not
  // retried.
  changes.swap(FPending);
  const QString fileName = RegistryFileName();
  // The message names the store and why, in the user's language.
  const auto fail = [&](int error) {
    LoadStore();
    throw ERegistryException(FileWriteFailedText(fileName, error));
  };
  // The lock file lies in the same directory, which must exist before StoreLock opens it.
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  const StoreLock lock(fileName);
  if (!lock.Held())
    fail(lock.Error());
  TextFileContent content;
  if (ReadTextFile(fileName, content) == TextFileRead::Unreadable)
    fail(kFileUnreadable); // never replace a store we could not read
  IniDocument store(content.lines);
  // Replayed in the order they were made, so setting a value and then deleting it leaves it
  // deleted.
  for (const Change& change : changes) {
    if (change.kind == Change::SetValue)
      store.SetValue(change.section, change.name, change.raw);
    else if (change.kind == Change::DeleteValue)
      store.DeleteKey(change.section, change.name);
    else
      store.AddSection(change.section);
  }
  try {
    WriteTextFileBytes(fileName, EncodeTextLinesLike(store.Lines(), content));
  } catch (const Exception& e) {
    fail(SystemErrorOf(e));
  }
  // Memory takes over the merged result, including what other programs had written.
  FStore = std::move(store);
  FUnreadable = false;
  FParsed.clear();
}

bool TRegistry::FindValue(const QString& name, Value& value)
{
  if (!FKeyOpen || !(FKeyAccess & KEY_QUERY_VALUE))
    return false;
  // Folding the case lets "Name" and "NAME" share an entry. The line break separates the two
  // parts, so "a" with "bc" and "ab" with "c" stay distinct.
  const QString cacheKey = FCurrentPath.toCaseFolded() + u'\n' + name.toCaseFolded();
  if (const auto cached = FParsed.constFind(cacheKey); cached != FParsed.constEnd()) {
    value = *cached;
    return true;
  }
  QString raw;
  if (!FStore.RawValue(FCurrentPath, name, raw))
    return false;
  value = Value();
  ParseValue(raw, value);
  FParsed.insert(cacheKey, value);
  return true;
}

void TRegistry::ParseValue(const QString& raw, Value& value)
{
  if (raw.startsWith(kDword, Qt::CaseInsensitive)) {
    const QString digits = raw.mid(kDword.size());
    bool ok = false;
    const uint32_t n = digits.toUInt(&ok, 16);
    // "0000000a" gives 10. More than 8 digits or a bad digit falls through to rdUnknown below.
    if (ok && !digits.isEmpty() && digits.size() <= 8) {
      value.type = rdInteger;
      // Stored in the machine's byte order, which ReadInteger copies back unchanged.
      value.data = QByteArray(reinterpret_cast<const char*>(&n), 4);
      return;
    }
  } else if (raw.startsWith(kText, Qt::CaseInsensitive)) {
    value.type = rdString;
    value.data = QStringView(raw).mid(kText.size()).toUtf8();
    return;
  } else if (raw.startsWith(kTextBytes, Qt::CaseInsensitive)) {
    if (ParseHexList(QStringView(raw).mid(kTextBytes.size()), value.data)) {
      value.type = rdString;
      return;
    }
  } else if (raw.startsWith(kBinary, Qt::CaseInsensitive)) {
    if (ParseHexList(QStringView(raw).mid(kBinary.size()), value.data)) {
      value.type = rdBinary;
      return;
    }
  }
  // Something we did not write: its bytes, of no known type.
  value.type = rdUnknown;
  value.data = raw.toUtf8();
}

// The common gate of the Write methods. It changes memory and the queue; the file follows at the
// next Flush.
void TRegistry::PutValue(const QString& name, const QString& raw)
{
  // A store that could not be read is never written over.
  if (!FKeyOpen || !(FKeyAccess & KEY_SET_VALUE) || !StorableName(name) || FUnreadable)
    Fail("Failed to set data for", name);
  Record({Change::SetValue, FCurrentPath, name, raw});
}

bool TRegistry::ValueExists(const QString& name)
{
  Value value;
  return FindValue(name, value);
}

bool TRegistry::DeleteValue(const QString& name)
{
  if (!FKeyOpen || !(FKeyAccess & KEY_SET_VALUE))
    return false;
  QString raw;
  // A missing value returns false and queues nothing, so it causes no write.
  if (!FStore.RawValue(FCurrentPath, name, raw))
    return false;
  Record({Change::DeleteValue, FCurrentPath, name, QString()});
  return true;
}

TRegDataType TRegistry::GetDataType(const QString& name)
{
  Value value;
  return FindValue(name, value) ? value.type : rdUnknown;
}

int TRegistry::GetDataSize(const QString& name)
{
  Value value;
  if (!FindValue(name, value))
    return -1;
  // Text counts a terminating null as well, so "abc" reports 4, and -1 means there is no such
  // value.
  return static_cast<int>(value.data.size()) + (value.type == rdString ? 1 : 0);
}

int TRegistry::ReadInteger(const QString& name)
{
  Value value;
  if (!FindValue(name, value))
    Fail("Failed to get data for", name);
  // Also guards the copy below: ParseValue gives rdInteger exactly four bytes.
  if (value.type != rdInteger)
    Fail("Invalid data type for", name);
  uint32_t n = 0;
  std::memcpy(&n, value.data.constData(), 4);
  return static_cast<int>(n);
}

void TRegistry::WriteInteger(const QString& name, int value)
{
  // Written as unsigned, so -1 becomes "dword:ffffffff" and the cast in ReadInteger turns it back
  // into -1.
  PutValue(name, kDword + QStringLiteral("%1").arg(static_cast<uint32_t>(value), 8, 16, QChar(u'0')));
}

QString TRegistry::ReadString(const QString& name)
{
  Value value;
  // A missing value reads as an empty string, while ReadInteger raises for one.
  if (!FindValue(name, value))
    return QString();
  if (value.type != rdString)
    Fail("Invalid data type for", name);
  return QString::fromUtf8(value.data);
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
  // "abc" is stored as "sz:abc"; a text with a line break between a and b becomes
  // "hex(1):61,0a,62".
  if (PlainText(value))
    PutValue(name, kText + value);
  else
    PutValue(name, kTextBytes + HexList(value.toUtf8()));
}

int TRegistry::ReadBinaryData(const QString& name, void* buffer, int bufSize)
{
  Value value;
  if (!FindValue(name, value))
    return 0;
  const int size = static_cast<int>(value.data.size());
  // A value larger than the buffer raises instead of being cut. Values of unknown type are handed
  // out as the bytes of their raw text.
  if ((value.type != rdBinary && value.type != rdUnknown) || size > bufSize)
    Fail("Invalid data type for", name);
  if (size > 0)
    std::memcpy(buffer, value.data.constData(), static_cast<size_t>(size));
  return size;
}

void TRegistry::WriteBinaryData(const QString& name, const void* buffer, int bufSize)
{
  // A negative size counts as zero and stores an empty value.
  const QByteArray bytes(static_cast<const char*>(buffer), std::max(bufSize, 0));
  PutValue(name, kBinary + HexList(bytes));
}
