/*
 * Implements an untyped pointer list over a vector, checking indexes before the vector is touched,
 * and the same list behind a recursive lock. The thread list's Add, Remove and Clear hold the lock
 * for one call, while LockList leaves it held until a matching UnlockList.
 */
#include "platform/Lists.h"

#include "platform/Exceptions.h"

#include <algorithm>

void ListIndexError(int index)
{
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TList::Check(int index) const
{
  if (index < 0 || index >= Count())
    ListIndexError(index);
}

void* TList::Items(int index) const
{
  Check(index);
  return FItems[static_cast<size_t>(index)];
}

void TList::SetItems(int index, void* item)
{
  Check(index);
  FItems[static_cast<size_t>(index)] = item;
}

void TList::SetCapacity(int capacity)
{
  if (capacity < Count())
    throw EListError(QStringLiteral("List capacity out of bounds (%1)").arg(capacity));
  // reserve never shrinks, so a value between Count and the present capacity changes nothing.
  FItems.reserve(static_cast<size_t>(capacity));
}

int TList::Add(void* item)
{
  FItems.push_back(item);
  return Count() - 1;
}

void TList::Insert(int index, void* item)
{
  if (index < 0 || index > Count())
    ListIndexError(index);
  FItems.insert(FItems.begin() + index, item);
}

void TList::Delete(int index)
{
  Check(index);
  FItems.erase(FItems.begin() + index);
}

int TList::Remove(void* item)
{
  const int index = IndexOf(item);
  if (index >= 0)
    Delete(index);
  return index;
}

int TList::IndexOf(void* item) const
{
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TList::Exchange(int index1, int index2)
{
  // Both indexes are checked before the swap, so a bad second one leaves the list unchanged.
  Check(index1);
  Check(index2);
  std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
}

void TList::Move(int curIndex, int newIndex)
{
  // Equal indexes return before the checks: Move(9, 9) on a list of three does nothing and raises
  // nothing.
  if (curIndex == newIndex)
    return;
  Check(curIndex);
  Check(newIndex);
  void* item = FItems[static_cast<size_t>(curIndex)];
  FItems.erase(FItems.begin() + curIndex);
  // newIndex counts places after the removal: moving 0 to 2 in A B C D gives B C A D.
  FItems.insert(FItems.begin() + newIndex, item);
}

void TList::Sort(const std::function<int(void*, void*)>& compare)
{
  ListQuickSort(FItems, compare);
}

void TThreadList::Add(void* item)
{
  std::lock_guard lock(FLock);
  // The search and the append share one lock, so two threads cannot both add the same item.
  if (FDuplicates != dupAccept && FList.IndexOf(item) >= 0) {
    if (FDuplicates == dupError)
      throw EListError(QStringLiteral("List does not allow duplicates"));
    return;
  }
  FList.Add(item);
}

void TThreadList::Remove(void* item)
{
  std::lock_guard lock(FLock);
  FList.Remove(item);
}

void TThreadList::Clear()
{
  std::lock_guard lock(FLock);
  FList.Clear();
}

TList* TThreadList::LockList()
{
  // The lock is recursive, so the holder may still call Add or Remove; each LockList needs its own
  // UnlockList on the same thread.
  FLock.lock();
  return &FList;
}

void TThreadList::UnlockList() { FLock.unlock(); }
