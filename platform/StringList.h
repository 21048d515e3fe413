#pragma once

#include "platform/Lists.h"
#include "platform/Types.h"

#include <QString>
#include <QStringList>

#include <functional>

// A list of text lines. Comparisons (IndexOf, Find, Sort, names) ignore case
// in the locale's way (AnsiCompareText). A sorted list keeps its order on Add
// and refuses Insert. Indexes outside the list raise EListError.
class TStringList : public TPersistent {
public:
  TStringList() = default;
  explicit TStringList(const QStringList& lines) : FLines(lines) {}
  const char* ClassName() const override { return "TStringList"; }

  int Count() const { return static_cast<int>(FLines.size()); }
  const QString& Strings(int index) const;
  void SetStrings(int index, const QString& s);
  const QString& operator[](int index) const { return Strings(index); }

  int Add(const QString& s);
  void Append(const QString& s) { Add(s); }
  void Insert(int index, const QString& s);
  void Delete(int index);
  void Clear() { FLines.clear(); }
  void Exchange(int index1, int index2);
  int IndexOf(const QString& s) const;

  // "name=value" lines.
  QString Names(int index) const;
  QString ValueFromIndex(int index) const;
  int IndexOfName(const QString& name) const;
  QString Values(const QString& name) const;
  // An empty value removes the line; a new name is added at the end.
  void SetValues(const QString& name, const QString& value);

  void Sort();
  void CustomSort(const std::function<int(TStringList& list, int index1, int index2)>& compare);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  // Binary search of a sorted list: true when found; index is where s is or would go.
  bool Find(const QString& s, int& index) const;

  // Every line followed by CRLF; setting splits at CRLF, LF or CR.
  QString Text() const;
  void SetText(const QString& text);

  // Text files as ReadTextFileLines/WriteTextFileLines handle them; raise
  // EFOpenError or EFCreateError.
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName) const;

  const QStringList& List() const { return FLines; }
  void Assign(const TPersistent* source) override;

private:
  void Check(int index) const;
  void InsertAt(int index, const QString& s);

  QStringList FLines;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
};
