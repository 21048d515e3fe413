#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <limits>
#include <vector>

// The lines of an INI text with the private-profile rules: section and key
// names compare without regard to case; a value is the text after the first
// '=', taken verbatim (no escapes, no lists) and trimmed of surrounding
// blanks. Writing keeps every other line (foreign sections and keys,
// comments, blank lines) where it stands: an existing key is replaced in
// place, a new key goes after the last key of its section, a new section at
// the end of the text. Where a name appears twice, the first one counts.
// Lookups are hashed, so a file of thousands of keys stays quick to fill.
class IniDocument {
public:
  IniDocument() { Clear(); }
  explicit IniDocument(const QStringList& lines) { SetLines(lines); }

  void SetLines(const QStringList& lines);
  QStringList Lines() const;
  int LineCount() const { return FLineCount; }
  // The lines from `first` on.
  QStringList LinesFrom(int first) const;
  void Clear() { SetLines({}); }

  // The value as written after '=', trimmed; false when the key is missing.
  bool RawValue(const QString& section, const QString& key, QString& value) const;
  // Section and key names in file order. A section with no keys still lists.
  QStringList SectionNames() const;
  QStringList KeyNames(const QString& section) const;
  bool HasSection(const QString& section) const { return FindSection(section) >= 0; }

  void SetValue(const QString& section, const QString& key, const QString& value);
  // Adds the section header at the end when the section is missing.
  void AddSection(const QString& section);
  // Removes every section of that name with all its lines; false when there was none.
  bool EraseSection(const QString& section);
  // False when there was no such key.
  bool DeleteKey(const QString& section, const QString& key);

  // The first line changed since MarkClean (or SetLines); LineCount() or
  // more when the changes only added lines at the end.
  int DirtyFrom() const { return FDirtyFrom; }
  void MarkClean() { FDirtyFrom = std::numeric_limits<int>::max(); }

private:
  enum class Kind { Other, Section, Key };
  struct Line {
    QString text;
    Kind kind = Kind::Other;
    QString name; // section or key name, trimmed
    QString value; // key value, trimmed
  };
  // The lines before the first header form a section without a header.
  struct Section {
    bool hasHeader = false;
    Line header;
    std::vector<Line> body;
    QHash<QString, int> keys; // folded name -> index in body of its first line
  };
  static Line Parse(const QString& text);
  static void IndexKeys(Section& section);
  void IndexSections();
  int FindSection(const QString& section) const;
  int FirstLineOf(int section) const;
  void Touch(int line);

  std::vector<Section> FSections;
  QHash<QString, int> FSectionIndex; // folded name -> index of its first section
  int FLineCount = 0;
  int FDirtyFrom = std::numeric_limits<int>::max();
};

// Trims characters up to and including the blank, as the class library's Trim.
QString TrimBlanks(const QString& text);
