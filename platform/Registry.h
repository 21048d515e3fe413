#pragma once

#include "platform/Exceptions.h"
#include "platform/IniDocument.h"
#include "platform/TextFile.h"
#include "platform/Types.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

// The per-user registry (HKEY_CURRENT_USER) kept in one INI-format file,
// RegistryFileName(): a section per key named by its full path
// ("[Software\Velto v4.5]"), a line per value that keeps its type:
//   Name=dword:0000002a   Name=sz:text   Name=hex:01,02
// (a text that a line cannot hold as it is, with control characters or
// trailing blanks, is stored as its UTF-8 bytes: Name=hex(1):41,0a).
// Key and value names compare without regard to case. A key exists when its
// section, or the section of a key below it, does.

using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

constexpr unsigned KEY_QUERY_VALUE = 0x0001;
constexpr unsigned KEY_SET_VALUE = 0x0002;
constexpr unsigned KEY_CREATE_SUB_KEY = 0x0004;
constexpr unsigned KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr unsigned KEY_READ = 0x20019;
constexpr unsigned KEY_WRITE = 0x20006;
constexpr unsigned KEY_ALL_ACCESS = 0xF003F;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

VELTO_DECLARE_EXCEPTION(ERegistryException, Exception)

// $XDG_CONFIG_HOME/velto/registry.ini, ~/.config when the variable is unset.
QString RegistryFileName();

// Creates a key of HKEY_CURRENT_USER when it is missing, as an installer
// does; the program itself only opens keys. Raises ERegistryException when
// the store cannot be written.
void CreateRegistryKey(const QString& path);

// Only HKEY_CURRENT_USER has keys; opening one under another root fails.
// Reads see the store as it was when the key was opened; writes reach the
// file at CloseKey (or when the object goes), through a temporary file,
// under a lock (registry.ini.lock beside it) so that two running programs
// cannot lose each other's values; lines a write does not change keep their
// bytes. A store that exists but cannot be read (no permission, an I/O
// error, over the size or line limit) reads as empty and is never written:
// writes raise ERegistryException and the file stays as it is. A write that
// fails raises ERegistryException naming the store and the cause (a full
// disk, no permission) in the edition's language.
class TRegistry : public TObject {
public:
  TRegistry() : TRegistry(KEY_ALL_ACCESS) {}
  explicit TRegistry(unsigned access) : FAccess(access) {}
  ~TRegistry() override;
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;
  const char* ClassName() const override { return "TRegistry"; }

  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY key);
  // Access of the keys opened from now on.
  unsigned Access() const { return FAccess; }
  void SetAccess(unsigned access) { FAccess = access; }
  // The open key's path, empty when none is open.
  const QString& CurrentPath() const { return FCurrentPath; }

  // A path with a leading '\' starts at the root, others below the open key.
  // A missing key is created only when canCreate is set; on failure the
  // open key stays open.
  bool OpenKey(const QString& key, bool canCreate);
  // Opens with KEY_READ and makes that the Access.
  bool OpenKeyReadOnly(const QString& key);
  // Creates a key (the open key stays open); raises ERegistryException on failure.
  bool CreateKey(const QString& key);
  bool KeyExists(const QString& key);
  // Writes what changed; raises ERegistryException when the store cannot be written.
  void CloseKey();

  // Reads need an open key with KEY_QUERY_VALUE, writes one with KEY_SET_VALUE.
  bool ValueExists(const QString& name);
  bool DeleteValue(const QString& name);
  TRegDataType GetDataType(const QString& name);
  // Bytes of the data (a text counts its UTF-8 bytes and a terminator); -1 when missing.
  int GetDataSize(const QString& name);

  // A missing value raises ERegistryException "Failed to get data for '<name>'",
  // a value of another type "Invalid data type for '<name>'".
  int ReadInteger(const QString& name);
  void WriteInteger(const QString& name, int value);
  bool ReadBool(const QString& name) { return ReadInteger(name) != 0; }
  void WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }
  // A missing value reads as ""; another type raises "Invalid data type".
  QString ReadString(const QString& name);
  void WriteString(const QString& name, const QString& value);
  // Copies the data and answers its size; 0 for a missing value. Another
  // type, or a buffer smaller than the data, raises "Invalid data type".
  int ReadBinaryData(const QString& name, void* buffer, int bufSize);
  void WriteBinaryData(const QString& name, const void* buffer, int bufSize);

private:
  struct Value {
    TRegDataType type = rdUnknown;
    QByteArray data;
  };
  struct Change {
    enum Kind { SetValue, DeleteValue, AddKey } kind;
    QString section;
    QString name;
    QString raw;
  };

  QString ResolvePath(const QString& key) const;
  // Re-reads the store unless this object has changes not written yet.
  void LoadStore();
  bool PathExists(const QString& path) const;
  bool FindValue(const QString& name, Value& value);
  static void ParseValue(const QString& raw, Value& value);
  void PutValue(const QString& name, const QString& raw);
  void Record(Change change);
  void Flush();

  HKEY FRootKey = HKEY_CURRENT_USER;
  unsigned FAccess;
  QString FCurrentPath;
  bool FKeyOpen = false;
  unsigned FKeyAccess = 0;
  IniDocument FStore;
  bool FUnreadable = false;
  std::vector<Change> FPending;
  // Values already parsed, by folded key path and name (a long binary value
  // is parsed once, not on every access); emptied when the store changes.
  QHash<QString, Value> FParsed;
};
