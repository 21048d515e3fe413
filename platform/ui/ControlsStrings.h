#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The string lists of the controls (a combo box's Items, a memo's Lines...):
// each control keeps its strings in its Qt widget and implements the five
// primitives; an index out of range raises EListError.
class TControlStrings {
public:
  virtual ~TControlStrings() = default;

  virtual int Count() const = 0;
  QString Strings(int index) const;
  void SetStrings(int index, const QString& value);
  QString operator[](int index) const { return Strings(index); }

  int Add(const QString& value);
  void Insert(int index, const QString& value);
  void Delete(int index);
  void Clear();
  int IndexOf(const QString& value) const;
  void AddStrings(const QStringList& values);
  void Assign(const QStringList& values);
  QStringList ToStringList() const;
  // The lines joined with CR LF, each ended by one.
  QString Text() const;
  void SetText(const QString& text);
  // Kept for callers that bracket many changes; the controls update at once.
  void BeginUpdate() {}
  void EndUpdate() {}

protected:
  virtual QString Get(int index) const = 0;
  virtual void Put(int index, const QString& value) = 0;
  virtual void InsertItem(int index, const QString& value) = 0;
  virtual void DeleteItem(int index) = 0;
  virtual void ClearItems() = 0;

  void CheckIndex(int index, int count) const;
};

// Strings kept in a list of our own; Changed runs after each change.
class TSimpleControlStrings : public TControlStrings {
public:
  int Count() const override { return static_cast<int>(FItems.size()); }
  std::function<void()> Changed;

protected:
  QString Get(int index) const override { return FItems.at(index); }
  void Put(int index, const QString& value) override;
  void InsertItem(int index, const QString& value) override;
  void DeleteItem(int index) override;
  void ClearItems() override;

private:
  void Notify();
  QStringList FItems;
};
