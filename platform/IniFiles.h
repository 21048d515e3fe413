#pragma once

#include "platform/Exceptions.h"
#include "platform/IniDocument.h"
#include "platform/TextFile.h"
#include "platform/Types.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

class TStringList;

VELTO_DECLARE_EXCEPTION(EIniFileException, Exception)

// An INI file with the private-profile rules of IniDocument. Read values are
// trimmed and lose one pair of matching surrounding quotes ("x" or 'x').
class TCustomIniFile : public TObject {
public:
  explicit TCustomIniFile(const QString& fileName) : FFileName(fileName) {}
  const char* ClassName() const override { return "TCustomIniFile"; }
  const QString& FileName() const { return FFileName; }

  QString ReadString(const QString& section, const QString& ident, const QString& defaultValue);
  void WriteString(const QString& section, const QString& ident, const QString& value);
  // StrToIntDef of the text ("$1F" and "0x1f" are hexadecimal).
  int ReadInteger(const QString& section, const QString& ident, int defaultValue);
  void WriteInteger(const QString& section, const QString& ident, int value);
  // ReadInteger != 0; written as "1" or "0".
  bool ReadBool(const QString& section, const QString& ident, bool defaultValue);
  void WriteBool(const QString& section, const QString& ident, bool value);
  // StrToFloat / FloatToStr, so with the locale's decimal separator.
  double ReadFloat(const QString& section, const QString& ident, double defaultValue);
  void WriteFloat(const QString& section, const QString& ident, double value);

  // A section exists when it holds at least one key, as the class library
  // decides through ReadSection.
  bool SectionExists(const QString& section);
  bool ValueExists(const QString& section, const QString& ident);
  // The lists are cleared first. ReadSection gives key names,
  // ReadSectionValues "name=value" lines.
  void ReadSection(const QString& section, TStringList* strings);
  void ReadSections(TStringList* strings);
  void ReadSectionValues(const QString& section, TStringList* strings);
  QStringList ReadSection(const QString& section);
  QStringList ReadSections();

  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& ident);
  virtual void UpdateFile() = 0;

protected:
  // Brings the document up to date before a read or a write.
  virtual void Refresh() {}
  // Called after every change of the document.
  virtual void Changed() = 0;
  IniDocument FDocument;

private:
  QString FFileName;
};

// Reads the file again when it changed on disk (so it sees what others wrote)
// and writes every change to disk at once, as the profile API does: through a
// temporary file and a rename, or, when the change only adds lines at the end
// of a file in our own form, by appending them (a file of thousands of keys
// is filled key by key). A failed write raises EIniFileException "Unable to
// write to <file>" and leaves the old file. A missing file reads as empty and
// is created by the first write. A file that exists but cannot be read (no
// permission, an I/O error, over the size or line limit) gives the defaults,
// and a write to it raises without touching it. A rewrite keeps every line it
// does not change byte for byte.
class TIniFile : public TCustomIniFile {
public:
  explicit TIniFile(const QString& fileName);
  const char* ClassName() const override { return "TIniFile"; }
  void UpdateFile() override {}

protected:
  void Refresh() override;
  void Changed() override;

private:
  struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp CurrentStamp() const;
  bool FLoaded = false;
  // The file exists but could not be read: it must not be overwritten.
  bool FUnreadable = false;
  TextFileContent FContent;
  Stamp FStamp;
  // The file holds exactly the document's first FSyncedLines lines as we write them.
  bool FCanonical = false;
  int FSyncedLines = 0;
};

// Reads the whole file once; changes stay in memory until UpdateFile, which
// writes the file through a temporary file (EFCreateError on failure, and
// when the file existed but could not be read).
class TMemIniFile : public TCustomIniFile {
public:
  explicit TMemIniFile(const QString& fileName);
  const char* ClassName() const override { return "TMemIniFile"; }
  void UpdateFile() override;
  void Clear() { FDocument.Clear(); }

protected:
  void Changed() override {}

private:
  bool FUnreadable = false;
  TextFileContent FContent;
};
