/*
 * Looks up texts by key in a single table built from a resource file. Txt loads it on first use
 * and ReloadTexts replaces it; both hold the mutex throughout, so threads share one complete
 * table. TextKeys parses a table of its own and leaves the shared one alone.
 */
#include "platform/Texts.h"

#include "platform/Edition.h"

#include <QFile>
#include <QHash>
#include <QMutex>

namespace {

// A table is UTF-8 text with one "key=value" a line; "#" starts a comment
// line and "\n" in a value stands for a line break.
QHash<QString, QString> LoadTable(bool english)
{
  QHash<QString, QString> table;
  QFile file(english ? QStringLiteral(":/texts/en.txt") : QStringLiteral(":/texts/ru.txt"));
  if (!file.open(QIODevice::ReadOnly))
    return table;
  const QString text = QString::fromUtf8(file.readAll());
  for (const QString& raw : text.split(u'\n')) {
    QString line = raw;
    if (line.endsWith(u'\r'))
      line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#'))
      continue;
    // Only the first "=" separates, so "a=b=c" gives key "a" and value "b=c". A line with no "="
    // or nothing before it is skipped.
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0)
      continue;
    QString value = line.mid(eq + 1);
    value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    table.insert(line.left(eq).trimmed(), value);
  }
  return table;
}

struct TextState {
  QMutex mutex;
  QHash<QString, QString> table;
  bool loaded = false;
};

TextState& State()
{
  static TextState state;
  return state;
}

} // namespace

void ReloadTexts()
{
  TextState& s = State();
  QMutexLocker lock(&s.mutex);
  s.table = LoadTable(IsEnglishEdition());
  s.loaded = true;
}

QString Txt(const char* key)
{
  TextState& s = State();
  QMutexLocker lock(&s.mutex);
  if (!s.loaded) {
    s.table = LoadTable(IsEnglishEdition());
    // Set even when the table came back empty, so a failed load is not repeated on each call.
    s.loaded = true;
  }
  const QString k = QString::fromUtf8(key);
  auto it = s.table.constFind(k);
  return it == s.table.constEnd() ? k : it.value();
}

QStringList TextKeys(bool english)
{
  QStringList keys = LoadTable(english).keys();
  keys.sort();
  return keys;
}
