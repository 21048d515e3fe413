/*
 * Holds an INI text as a list of sections whose lines keep their original text next to the parsed
 * name and value. SetLines parses everything and builds two hash indexes, one over the sections
 * and one over the keys of each section, and lookups go through these. Every edit has to keep the
 * lines, both indexes and FLineCount in step, and reports the first line it disturbed through
 * Touch. FSections[0] is always the part without a header, so named sections start at 1.
 */
#include "platform/IniDocument.h"

#include <algorithm>

QString TrimBlanks(const QString& text)
{
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first).unicode() <= u' ')
    ++first;
  while (last > first && text.at(last - 1).unicode() <= u' ')
    --last;
  return text.mid(first, last - first);
}

namespace {
QString Fold(const QString& name) { return name.toCaseFolded(); }
} // namespace

// Comments, blank lines and lines without '=' stay Kind::Other with only their text, which is
// enough to write them back unchanged.
IniDocument::Line IniDocument::Parse(const QString& text)
{
  Line line;
  line.text = text;
  const QString trimmed = TrimBlanks(text);
  if (trimmed.isEmpty() || trimmed.startsWith(u';'))
    return line;
  if (trimmed.startsWith(u'[')) {
    const qsizetype close = trimmed.indexOf(u']');
    line.kind = Kind::Section;
    // Without a closing bracket the rest of the line is the name: "[ Main" and "[ Main ] x" both
    // give "Main".
    line.name = TrimBlanks(trimmed.mid(1, close < 0 ? -1 : close - 1));
    return line;
  }
  // Only the first '=' separates: "a = b = c" is key "a" with value "b = c".
  const qsizetype eq = trimmed.indexOf(u'=');
  if (eq < 0)
    return line;
  line.kind = Kind::Key;
  line.name = TrimBlanks(trimmed.left(eq));
  line.value = TrimBlanks(trimmed.mid(eq + 1));
  return line;
}

// Positions count every body line, comments included, so this must run again whenever lines shift.
void IniDocument::IndexKeys(Section& section)
{
  section.keys.clear();
  for (size_t i = 0; i < section.body.size(); ++i)
    if (section.body[i].kind == Kind::Key) {
      const QString folded = Fold(section.body[i].name);
      if (!section.keys.contains(folded))
        section.keys.insert(folded, static_cast<int>(i));
    }
}

void IniDocument::IndexSections()
{
  FSectionIndex.clear();
  // Skips the part without a header, so keys standing before the first header cannot be reached by
  // a section name.
  for (size_t i = 1; i < FSections.size(); ++i) {
    const QString folded = Fold(FSections[i].header.name);
    if (!FSectionIndex.contains(folded))
      FSectionIndex.insert(folded, static_cast<int>(i));
  }
}

void IniDocument::SetLines(const QStringList& lines)
{
  // This first section also gives lines before any header a place to go, so back() below is valid.
  FSections.assign(1, Section());
  for (const QString& text : lines) {
    Line line = Parse(text);
    if (line.kind == Kind::Section) {
      FSections.emplace_back();
      FSections.back().hasHeader = true;
      FSections.back().header = std::move(line);
    } else {
      FSections.back().body.push_back(std::move(line));
    }
  }
  for (Section& section : FSections)
    IndexKeys(section);
  IndexSections();
  FLineCount = static_cast<int>(lines.size());
  MarkClean();
}

QStringList IniDocument::Lines() const { return LinesFrom(0); }

QStringList IniDocument::LinesFrom(int first) const
{
  QStringList lines;
  int index = 0;
  for (const Section& section : FSections) {
    const int size = (section.hasHeader ? 1 : 0) + static_cast<int>(section.body.size());
    // Steps over sections that end before the wanted line. With sections of 3 and 4 lines and
    // first = 5, the first is skipped and the second yields its last two lines, 5 and 6.
    if (index + size <= first) {
      index += size;
      continue;
    }
    if (section.hasHeader && index++ >= first)
      lines.append(section.header.text);
    for (const Line& line : section.body)
      if (index++ >= first)
        lines.append(line.text);
  }
  return lines;
}

int IniDocument::FindSection(const QString& section) const { return FSectionIndex.value(Fold(section), -1); }

// Gives the header's line number for a named section; body line k is then at this + 1 + k.
int IniDocument::FirstLineOf(int section) const
{
  int index = 0;
  for (int i = 0; i < section; ++i)
    index += (FSections[i].hasHeader ? 1 : 0) + static_cast<int>(FSections[i].body.size());
  return index;
}

void IniDocument::Touch(int line) { FDirtyFrom = std::min(FDirtyFrom, line); }

bool IniDocument::RawValue(const QString& section, const QString& key, QString& value) const
{
  const int s = FindSection(section);
  if (s < 0)
    return false;
  const int k = FSections[s].keys.value(Fold(key), -1);
  if (k < 0)
    return false;
  value = FSections[s].body[k].value;
  return true;
}

QStringList IniDocument::SectionNames() const
{
  QStringList names;
  for (size_t i = 1; i < FSections.size(); ++i)
    names.append(FSections[i].header.name);
  return names;
}

QStringList IniDocument::KeyNames(const QString& section) const
{
  QStringList names;
  const int s = FindSection(section);
  if (s >= 0)
    for (const Line& line : FSections[s].body)
      if (line.kind == Kind::Key)
        names.append(line.name);
  return names;
}

void IniDocument::AddSection(const QString& section)
{
  if (FindSection(section) >= 0)
    return;
  // The new header's line number is the old line count, so this must precede the increment. Being
  // no lower than the old count, it marks a pure addition at the end.
  Touch(FLineCount);
  FSections.emplace_back();
  FSections.back().hasHeader = true;
  FSections.back().header = Parse(u'[' + section + u']');
  FSectionIndex.insert(Fold(section), static_cast<int>(FSections.size()) - 1);
  ++FLineCount;
}

void IniDocument::SetValue(const QString& section, const QString& key, const QString& value)
{
  // Must come before the reference below is taken, as adding a section can move the elements of
  // FSections.
  AddSection(section);
  const int s = FindSection(section);
  Section& target = FSections[s];
  const int bodyStart = FirstLineOf(s) + 1;
  const int existing = target.keys.value(Fold(key), -1);
  if (existing >= 0) {
    // Keep the key as it is spelt in the file.
    target.body[existing] = Parse(target.body[existing].name + u'=' + value);
    Touch(bodyStart + existing);
    return;
  }
  // Walks back over trailing comments and blanks. For a body of "a=1", "b=2" and a blank line the
  // new key goes to 2, before the blank; with no keys it goes to 0, right under the header.
  int at = static_cast<int>(target.body.size());
  while (at > 0 && target.body[at - 1].kind != Kind::Key)
    --at;
  // At the end of the body no other index moves, so one insertion is enough; otherwise the lines
  // behind the new one shift and the section is indexed again.
  const bool append = at == static_cast<int>(target.body.size());
  target.body.insert(target.body.begin() + at, Parse(key + u'=' + value));
  if (append)
    target.keys.insert(Fold(key), at);
  else
    IndexKeys(target);
  Touch(bodyStart + at);
  ++FLineCount;
}

bool IniDocument::EraseSection(const QString& section)
{
  const int first = FindSection(section);
  if (first < 0)
    return false;
  // Taken while the line numbers are still those before the removal.
  Touch(FirstLineOf(first));
  const QString folded = Fold(section);
  // Going backwards, an erase moves only sections already visited. Stopping at 1 spares the part
  // without a header.
  for (size_t i = FSections.size() - 1; i >= 1; --i)
    if (Fold(FSections[i].header.name) == folded) {
      FLineCount -= 1 + static_cast<int>(FSections[i].body.size());
      FSections.erase(FSections.begin() + static_cast<std::ptrdiff_t>(i));
    }
  IndexSections();
  return true;
}

bool IniDocument::DeleteKey(const QString& section, const QString& key)
{
  const int s = FindSection(section);
  const int k = s < 0 ? -1 : FSections[s].keys.value(Fold(key), -1);
  if (k < 0)
    return false;
  Touch(FirstLineOf(s) + 1 + k);
  FSections[s].body.erase(FSections[s].body.begin() + k);
  // Later lines have moved up by one. If the name stood twice, the second line now becomes the one
  // that counts.
  IndexKeys(FSections[s]);
  --FLineCount;
  return true;
}
