/*
 * Gives typed access to INI values on top of IniDocument, with two ways of keeping the file. Reads
 * call Refresh first; writes call Refresh, edit the document, then call Changed. TIniFile uses
 * these two hooks to reload the file when its stamp differs and to save after each edit, while
 * TMemIniFile leaves them empty and writes only in UpdateFile. FContent holds what was last read
 * or written, and serves as the model when the lines are encoded again.
 */
#include "platform/IniFiles.h"

#include "platform/FileErrorReason.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

QString Unquote(const QString& value)
{
  // The length test keeps a lone quote character from counting as both ends of a pair. Only the
  // outer pair goes, and "abc' with unlike ends stays as it is.
  if (value.size() >= 2) {
    const QChar q = value.front();
    if ((q == u'"' || q == u'\'') && value.back() == q)
      return value.mid(1, value.size() - 2);
  }
  return value;
}

void Fill(TStringList* strings, const QStringList& lines)
{
  if (!strings)
    return;
  strings->Clear();
  for (const QString& line : lines)
    strings->Add(line);
}

} // namespace

QString TCustomIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue)
{
  Refresh();
  QString value;
  // The default stands in for a missing key only; a key with nothing after '=' returns empty text.
  if (!FDocument.RawValue(section, ident, value))
    return defaultValue;
  return Unquote(value);
}

void TCustomIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
  // Without this the edit would be made on an old document, and saving it could undo what another
  // program wrote meanwhile.
  Refresh();
  FDocument.SetValue(section, ident, value);
  Changed();
}

// A missing key reads as empty text, which is no number, so it ends in the default just as
// malformed text does.
int TCustomIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue)
{
  // StrToIntDef takes "0x" as well as "$".
  return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

void TCustomIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue)
{
  // Words are not understood: "true" is not a number and yields the default, while 2 reads as
  // true.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString& section, const QString& ident, double defaultValue)
{
  const QString text = ReadString(section, ident, QString());
  return text.isEmpty() ? defaultValue : StrToFloatDef(text, defaultValue);
}

void TCustomIniFile::WriteFloat(const QString& section, const QString& ident, double value)
{
  WriteString(section, ident, FloatToStr(value));
}

bool TCustomIniFile::SectionExists(const QString& section) { return !ReadSection(section).isEmpty(); }

bool TCustomIniFile::ValueExists(const QString& section, const QString& ident)
{
  Refresh();
  QString value;
  return FDocument.RawValue(section, ident, value);
}

QStringList TCustomIniFile::ReadSection(const QString& section)
{
  Refresh();
  return FDocument.KeyNames(section);
}

QStringList TCustomIniFile::ReadSections()
{
  Refresh();
  return FDocument.SectionNames();
}

void TCustomIniFile::ReadSection(const QString& section, TStringList* strings) { Fill(strings, ReadSection(section)); }

void TCustomIniFile::ReadSections(TStringList* strings) { Fill(strings, ReadSections()); }

void TCustomIniFile::ReadSectionValues(const QString& section, TStringList* strings)
{
  QStringList lines;
  // Lines are rebuilt from the values as read, so surrounding quotes and blanks around '=' do not
  // appear in them.
  for (const QString& key : ReadSection(section))
    lines.append(key + u'=' + ReadString(section, key, QString()));
  Fill(strings, lines);
}

void TCustomIniFile::EraseSection(const QString& section)
{
  Refresh();
  // Nothing removed means no Changed, so erasing a missing section does not touch the disk.
  if (FDocument.EraseSection(section))
    Changed();
}

void TCustomIniFile::DeleteKey(const QString& section, const QString& ident)
{
  Refresh();
  if (FDocument.DeleteKey(section, ident))
    Changed();
}

TIniFile::TIniFile(const QString& fileName) : TCustomIniFile(fileName) {}

// A failed stat gives the default stamp with exists false. Device and inode are included so that a
// file replaced by a rename is noticed even if size and time match.
TIniFile::Stamp TIniFile::CurrentStamp() const
{
  Stamp stamp;
  struct stat st {};
  if (::stat(FileNameBytes(FileName()).constData(), &st) != 0)
    return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return stamp;
}

void TIniFile::Refresh()
{
  // Taken before the file is read: if someone writes in between, the stored stamp is already old
  // and the next Refresh reads again.
  const Stamp stamp = CurrentStamp();
  if (FLoaded && stamp == FStamp)
    return;
  TextFileContent content;
  const TextFileRead read = stamp.exists ? ReadTextFile(FileName(), content) : TextFileRead::Missing;
  // A file that cannot be read gives the defaults, as the profile API does;
  // unlike it, we never write over such a file.
  FUnreadable = read == TextFileRead::Unreadable;
  FDocument.SetLines(content.lines);
  // Appending is allowed only if encoding the lines afresh reproduces the file byte for byte. This
  // must be worked out before content is moved away.
  FCanonical = read == TextFileRead::Ok && EncodeTextLines(content.lines) == content.bytes;
  FContent = std::move(content);
  FStamp = stamp;
  FSyncedLines = FDocument.LineCount();
  FLoaded = true;
}

void TIniFile::Changed()
{
  try {
    // Thrown inside the try, so the caller gets the same EIniFileException as for a failed write.
    if (FUnreadable)
      throw EFCreateError(QStringLiteral("The file could not be read"));
    // With 10 lines on disk, a new section at the end has DirtyFrom 10 and is appended. Deleting
    // the last line gives 9, and the file is rewritten.
    if (FCanonical && FDocument.DirtyFrom() >= FSyncedLines) {
      const QStringList added = FDocument.LinesFrom(FSyncedLines);
      AppendTextFileLines(FileName(), added);
      AppendTextLines(FContent, added);
    } else {
      // The old FContent guides the encoding, so it may be replaced only after the bytes are made
      // and written.
      const QByteArray bytes = EncodeTextLinesLike(FDocument.Lines(), FContent);
      WriteTextFileBytes(FileName(), bytes);
      ParseTextBytes(bytes, FContent);
    }
  } catch (const Exception&) {
    // The file keeps its old text: read it again next time.
    FLoaded = false;
    throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FileName()));
  }
  FDocument.MarkClean();
  FSyncedLines = FDocument.LineCount();
  FCanonical = EncodeTextLines(FContent.lines) == FContent.bytes;
  // Records our own write, so that the next Refresh does not take it for a change from outside and
  // reload.
  FStamp = CurrentStamp();
}

TMemIniFile::TMemIniFile(const QString& fileName) : TCustomIniFile(fileName)
{
  // An unreadable file raises nothing here; the flag makes UpdateFile refuse, so the contents are
  // not overwritten.
  FUnreadable = ReadTextFile(fileName, FContent) == TextFileRead::Unreadable;
  FDocument.SetLines(FContent.lines);
}

void TMemIniFile::UpdateFile()
{
  if (FUnreadable) {
    // A folder of that name cannot be read either; say which it is.
    const int error = QFileInfo(FileName()).isDir() ? EISDIR : kFileUnreadable;
    throw EFCreateSystemError(QStringLiteral("Cannot create file \"%1\". The file could not be read").arg(FileName()),
                              error);
  }
  const QByteArray bytes = EncodeTextLinesLike(FDocument.Lines(), FContent);
  WriteTextFileBytes(FileName(), bytes);
  // Lets the next UpdateFile start from what the file now holds. If the write throws, this is not
  // reached and the edits remain in FDocument for another try.
  ParseTextBytes(bytes, FContent);
}
