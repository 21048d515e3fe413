/*
 * Builds the public string list operations on the primitives a derived class supplies. Indexes are
 * checked here, before Get, Put, InsertItem or DeleteItem is called, so the primitives can rely on
 * a valid one. TSimpleControlStrings implements them on a QStringList and calls Changed after each
 * modification.
 */
#include "platform/ui/ControlsStrings.h"

#include "platform/Exceptions.h"

void TControlStrings::CheckIndex(int index, int count) const
{
  if (index < 0 || index >= count)
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

QString TControlStrings::Strings(int index) const
{
  CheckIndex(index, Count());
  return Get(index);
}

void TControlStrings::SetStrings(int index, const QString& value)
{
  CheckIndex(index, Count());
  Put(index, value);
}

int TControlStrings::Add(const QString& value)
{
  const int index = Count();
  InsertItem(index, value);
  return index;
}

void TControlStrings::Insert(int index, const QString& value)
{
  // One more than Count() is allowed, so that an index equal to Count() appends.
  CheckIndex(index, Count() + 1);
  InsertItem(index, value);
}

void TControlStrings::Delete(int index)
{
  CheckIndex(index, Count());
  DeleteItem(index);
}

void TControlStrings::Clear()
{
  ClearItems();
}

int TControlStrings::IndexOf(const QString& value) const
{
  const int n = Count();
  // Case is ignored and the first match wins.
  for (int i = 0; i < n; ++i)
    if (Get(i).compare(value, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void TControlStrings::AddStrings(const QStringList& values)
{
  for (const QString& v : values)
    Add(v);
}

void TControlStrings::Assign(const QStringList& values)
{
  // There is no batching: assigning 3 values to a TSimpleControlStrings runs Changed 4 times, once
  // for the clearing and once per value.
  ClearItems();
  AddStrings(values);
}

QStringList TControlStrings::ToStringList() const
{
  QStringList list;
  const int n = Count();
  list.reserve(n);
  for (int i = 0; i < n; ++i)
    list << Get(i);
  return list;
}

QString TControlStrings::Text() const
{
  QString text;
  const int n = Count();
  for (int i = 0; i < n; ++i)
    text += Get(i) + QStringLiteral("\r\n");
  return text;
}

void TControlStrings::SetText(const QString& text)
{
  QString normalized = text;
  // CR LF has to go first; replacing the single CR before it would turn one line end into two.
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = normalized.split(QLatin1Char('\n'));
  // The last line end closes a line and does not start another, so "a\r\nb\r\n" gives two lines
  // and Text() can be read back unchanged. An empty text gives an empty list.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  Assign(lines);
}

void TSimpleControlStrings::Put(int index, const QString& value)
{
  FItems[index] = value;
  Notify();
}

void TSimpleControlStrings::InsertItem(int index, const QString& value)
{
  FItems.insert(index, value);
  Notify();
}

void TSimpleControlStrings::DeleteItem(int index)
{
  FItems.removeAt(index);
  Notify();
}

void TSimpleControlStrings::ClearItems()
{
  FItems.clear();
  Notify();
}

void TSimpleControlStrings::Notify()
{
  if (Changed)
    Changed();
}
