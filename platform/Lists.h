#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// How a sorted string list or a thread list treats an item already present.
enum TDuplicates { dupIgnore, dupAccept, dupError };

// Raises EListError "List index out of bounds (<index>)".
[[noreturn]] void ListIndexError(int index);

// The class library's list quicksort: Hoare partition around the value of the
// middle element ((L + R) / 2), recursing into the left part and looping on
// the right one. Code that must put equal elements in the order the original
// program did sorts with this. compare(a, b) < 0 when a goes before b.
template <class T, class Compare>
void ListQuickSort(T* items, int L, int R, Compare compare)
{
  using std::swap;
  int I;
  do {
    I = L;
    int J = R;
    const T pivot = items[(L + R) >> 1];
    do {
      while (compare(items[I], pivot) < 0)
        ++I;
      while (compare(items[J], pivot) > 0)
        --J;
      if (I <= J) {
        if (I != J)
          swap(items[I], items[J]);
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J)
      ListQuickSort(items, L, J, compare);
    L = I;
  } while (I < R);
}

template <class T, class Compare>
void ListQuickSort(std::vector<T>& items, Compare compare)
{
  if (items.size() > 1)
    ListQuickSort(items.data(), 0, static_cast<int>(items.size()) - 1, compare);
}

using TListSortCompare = int (*)(void* Item1, void* Item2);

// A list of untyped pointers; it never owns what they point to. Indexes are
// 0-based; one outside the list raises EListError.
class TList {
public:
  TList() = default;
  virtual ~TList() = default;
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  void* Items(int index) const;
  void SetItems(int index, void* item);
  void* operator[](int index) const { return Items(index); }
  void* First() const { return Items(0); }
  void* Last() const { return Items(Count() - 1); }
  int Capacity() const { return static_cast<int>(FItems.capacity()); }
  void SetCapacity(int capacity);

  int Add(void* item);
  // index may equal Count (appends).
  void Insert(int index, void* item);
  void Delete(int index);
  // Removes the first occurrence; its former index, or -1.
  int Remove(void* item);
  int IndexOf(void* item) const;
  void Exchange(int index1, int index2);
  // Takes the item out of curIndex and puts it in at newIndex.
  void Move(int curIndex, int newIndex);
  void Clear() { FItems.clear(); }
  // ListQuickSort over the items.
  void Sort(const std::function<int(void*, void*)>& compare);

  // The items themselves, for code that walks them.
  void** List() { return FItems.data(); }

private:
  void Check(int index) const;
  std::vector<void*> FItems;
};

// A TList behind a lock that the owning thread may take again (a critical
// section). Add ignores an item already listed unless Duplicates says otherwise.
class TThreadList {
public:
  TThreadList() = default;
  TThreadList(const TThreadList&) = delete;
  TThreadList& operator=(const TThreadList&) = delete;

  void Add(void* item);
  void Remove(void* item);
  void Clear();
  TList* LockList();
  void UnlockList();
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }

private:
  std::recursive_mutex FLock;
  TList FList;
  TDuplicates FDuplicates = dupIgnore;
};

// Holds a thread list locked for its lifetime, so an exception releases it.
class TThreadListLock {
public:
  explicit TThreadListLock(TThreadList& list) : FOwner(list), FList(list.LockList()) {}
  ~TThreadListLock() { FOwner.UnlockList(); }
  TThreadListLock(const TThreadListLock&) = delete;
  TThreadListLock& operator=(const TThreadListLock&) = delete;
  TList* operator->() const { return FList; }
  TList& operator*() const { return *FList; }

private:
  TThreadList& FOwner;
  TList* FList;
};
