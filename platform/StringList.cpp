/*
 * Keeps text lines in one QStringList, optionally sorted, and treats "name=value" lines as entries
 * that can be looked up. While the sorted flag is set, Add asks Find for the place of a new line,
 * and the binary search in Find is right only as long as the lines follow AnsiCompareText order.
 * That is why SetStrings and Insert refuse a sorted list, and why SetText and LoadFromFile sort
 * again after replacing the lines.
 */
#include "platform/StringList.h"

#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "platform/TextFile.h"

#include <numeric>
#include <vector>

void TStringList::Check(int index) const
{
  if (index < 0 || index >= Count())
    ListIndexError(index);
}

const QString& TStringList::Strings(int index) const
{
  Check(index);
  return FLines.at(index);
}

void TStringList::SetStrings(int index, const QString& s)
{
  if (FSorted)
    throw EListError(QStringLiteral("Operation not allowed on sorted list"));
  Check(index);
  FLines[index] = s;
}

int TStringList::Add(const QString& s)
{
  // An unsorted list takes the line at its end; otherwise Find overwrites index, and FDuplicates
  // matters only in that case.
  int index = Count();
  if (FSorted && Find(s, index)) {
    if (FDuplicates == dupIgnore)
      return index;
    if (FDuplicates == dupError)
      throw EListError(QStringLiteral("String list does not allow duplicates"));
  }
  InsertAt(index, s);
  return index;
}

void TStringList::Insert(int index, const QString& s)
{
  if (FSorted)
    throw EListError(QStringLiteral("Operation not allowed on sorted list"));
  // Count() itself is accepted here, unlike in Check, and appends the line.
  if (index < 0 || index > Count())
    ListIndexError(index);
  InsertAt(index, s);
}

void TStringList::InsertAt(int index, const QString& s) { FLines.insert(index, s); }

void TStringList::Delete(int index)
{
  Check(index);
  FLines.removeAt(index);
}

void TStringList::Exchange(int index1, int index2)
{
  Check(index1);
  Check(index2);
  FLines.swapItemsAt(index1, index2);
}

int TStringList::IndexOf(const QString& s) const
{
  if (FSorted) {
    int index = 0;
    return Find(s, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (AnsiCompareText(FLines.at(i), s) == 0)
      return i;
  return -1;
}

QString TStringList::Names(int index) const
{
  const QString& line = Strings(index);
  const qsizetype eq = line.indexOf(u'=');
  return eq < 0 ? QString() : line.left(eq);
}

QString TStringList::ValueFromIndex(int index) const
{
  const QString& line = Strings(index);
  // The first '=' divides the line, so "a=b=c" has the name "a" and the value "b=c".
  const qsizetype eq = line.indexOf(u'=');
  return eq < 0 ? QString() : line.mid(eq + 1);
}

int TStringList::IndexOfName(const QString& name) const
{
  // Scans even a sorted list, since the order is that of whole lines, not of names; lines without
  // '=' are skipped.
  for (int i = 0; i < Count(); ++i) {
    const qsizetype eq = FLines.at(i).indexOf(u'=');
    if (eq >= 0 && AnsiCompareText(FLines.at(i).left(eq), name) == 0)
      return i;
  }
  return -1;
}

QString TStringList::Values(const QString& name) const
{
  const int i = IndexOfName(name);
  return i < 0 ? QString() : ValueFromIndex(i);
}

void TStringList::SetValues(const QString& name, const QString& value)
{
  const int i = IndexOfName(name);
  if (value.isEmpty()) {
    if (i >= 0)
      Delete(i);
    return;
  }
  if (i < 0) {
    Add(name + u'=' + value);
  } else if (FSorted) {
    // A new value can change where the line belongs, so it is removed and added again.
    Delete(i);
    Add(name + u'=' + value);
  } else {
    FLines[i] = name + u'=' + value;
  }
}

void TStringList::Sort()
{
  CustomSort([](TStringList& list, int a, int b) { return AnsiCompareText(list.FLines.at(a), list.FLines.at(b)); });
}

void TStringList::CustomSort(const std::function<int(TStringList& list, int index1, int index2)>& compare)
{
  if (Count() < 2)
    return;
  // Sort positions, so the callback always sees the list unchanged; the
  // order comes out as the in-place sort gives it.
  std::vector<int> order(static_cast<size_t>(Count()));
  std::iota(order.begin(), order.end(), 0);
  ListQuickSort(order, [&](int a, int b) { return compare(*this, a, b); });
  QStringList sorted;
  sorted.reserve(Count());
  for (int i : order)
    sorted.append(FLines.at(i));
  FLines = std::move(sorted);
}

void TStringList::SetSorted(bool value)
{
  if (value && !FSorted)
    Sort();
  FSorted = value;
}

bool TStringList::Find(const QString& s, int& index) const
{
  bool found = false;
  int lo = 0;
  int hi = Count() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) >> 1;
    const int c = AnsiCompareText(FLines.at(mid), s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      // A match also moves hi down, so dupAccept goes on to the first equal line: for "b" in {a,
      // b, b, c}, mid 1 matches, mid 0 is smaller, and index ends as 1. Otherwise lo = mid ends
      // the loop at the first hit.
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (FDuplicates != dupAccept)
          lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

QString TStringList::Text() const
{
  QString text;
  for (const QString& line : FLines) {
    text += line;
    text += QStringLiteral("\r\n");
  }
  return text;
}

void TStringList::SetText(const QString& text)
{
  FLines = SplitTextLines(text);
  // SetSorted(true) would do nothing here because the flag is already set. Equal lines all stay.
  if (FSorted)
    Sort();
}

void TStringList::LoadFromFile(const QString& fileName)
{
  FLines = ReadTextFileLines(fileName);
  if (FSorted)
    Sort();
}

void TStringList::SaveToFile(const QString& fileName) const { WriteTextFileLines(fileName, FLines); }

void TStringList::Assign(const TPersistent* source)
{
  // A null source also fails the cast and goes to the base class.
  if (const auto* list = dynamic_cast<const TStringList*>(source)) {
    FLines = list->FLines;
    return;
  }
  TPersistent::Assign(source);
}
