/*
 * Checks the pointer list, its locked variant and the string list through their visible results:
 * order, returned indexes, counts and exact error messages. Tests of TList store the addresses of
 * local objects, so those objects have to stay in place while the list is used. Keyed items carry
 * a tag beside the sort key, which makes the order of equal keys visible as a string. The string
 * list tests cover case-insensitive order, name=value entries and line breaks in text and files.
 */
#include "platform/Exceptions.h"
#include "platform/Lists.h"
#include "platform/StringList.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <thread>

namespace {

struct Keyed {
  int key;
  char tag;
};

// Subtraction is enough as a comparison because the test keys are small; keys far apart in the int
// range would overflow.
int ByKey(void* a, void* b) { return static_cast<Keyed*>(a)->key - static_cast<Keyed*>(b)->key; }

std::string Tags(const TList& list)
{
  std::string tags;
  for (int i = 0; i < list.Count(); ++i)
    tags += static_cast<Keyed*>(list.Items(i))->tag;
  return tags;
}

// Runs the action and returns the text of its EListError, or "no error" if it returns normally.
// Other exceptions pass through and fail the test.
QString ListIndexMessage(const std::function<void()>& action)
{
  try {
    action();
  } catch (const EListError& e) {
    return e.Message();
  }
  return QStringLiteral("no error");
}

} // namespace

TEST(List, SortPutsEqualItemsWhereTheMiddlePivotQuicksortDoes)
{
  // Worked by hand: the first partition around 1c swaps 1a/1e and 2b/1c, the
  // left part [1e,1c] swaps again, the right part around 2d swaps 2b/1a.
  // A stable sort would give "acebd".
  Keyed items[] = {{1, 'a'}, {2, 'b'}, {1, 'c'}, {2, 'd'}, {1, 'e'}};
  TList list;
  for (Keyed& item : items)
    list.Add(&item);
  list.Sort(ByKey);
  EXPECT_EQ(Tags(list), "ceadb");

  std::vector<Keyed> same(items, items + 5);
  // The template version must leave ties in the same order as TList::Sort, so both are held to the
  // same string.
  ListQuickSort(same, [](const Keyed& a, const Keyed& b) { return a.key - b.key; });
  std::string tags;
  for (const Keyed& k : same)
    tags += k.tag;
  EXPECT_EQ(tags, "ceadb");
}

TEST(List, SortOrdersDistinctKeys)
{
  Keyed items[] = {{5, 'e'}, {3, 'c'}, {9, 'i'}, {1, 'a'}, {7, 'g'}, {2, 'b'}, {8, 'h'}, {4, 'd'}, {6, 'f'}};
  TList list;
  for (Keyed& item : items)
    list.Add(&item);
  list.Sort([](void* a, void* b) { return ByKey(b, a); }); // highest first
  EXPECT_EQ(Tags(list), "ihgfedcba");
}

TEST(List, SortsRandomKeysWithManyTies)
{
  // Filled completely before any address is taken, since a growing vector moves its elements and
  // would leave the list with dangling pointers.
  std::vector<Keyed> items;
  uint32_t seed = 12345;
  for (int i = 0; i < 500; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Takes the key from the upper bits, as the low bits of such a generator repeat quickly. Keys
    // run from 0 to 19, so 500 items give about 25 ties per key. The fixed seed keeps runs
    // identical.
    items.push_back({static_cast<int>((seed >> 16) % 20), static_cast<char>('a' + i % 26)});
  }
  TList list;
  for (Keyed& item : items)
    list.Add(&item);
  list.Sort(ByKey);
  ASSERT_EQ(list.Count(), 500);
  for (int i = 1; i < list.Count(); ++i)
    EXPECT_LE(static_cast<Keyed*>(list.Items(i - 1))->key, static_cast<Keyed*>(list.Items(i))->key);
  // With 500 slots and 500 different addresses, finding each one proves that nothing was lost or
  // doubled.
  for (Keyed& item : items)
    EXPECT_GE(list.IndexOf(&item), 0);
}

TEST(List, EditingOperations)
{
  Keyed a{1, 'a'}, b{2, 'b'}, c{3, 'c'}, d{4, 'd'};
  TList list;
  EXPECT_EQ(list.Add(&a), 0);
  EXPECT_EQ(list.Add(&c), 1);
  list.Insert(1, &b);
  // An index equal to Count is allowed for Insert and appends.
  list.Insert(3, &d);
  EXPECT_EQ(Tags(list), "abcd");
  // The target index counts after the item is taken out: removing a leaves bcd, and index 3 is
  // then the end.
  list.Move(0, 3);
  EXPECT_EQ(Tags(list), "bcda");
  list.Exchange(0, 3);
  EXPECT_EQ(Tags(list), "acdb");
  EXPECT_EQ(list.Remove(&d), 2);
  EXPECT_EQ(list.Remove(&d), -1);
  EXPECT_EQ(list.IndexOf(&b), 2);
  EXPECT_EQ(list.First(), &a);
  EXPECT_EQ(list.Last(), &b);
  list.Delete(0);
  EXPECT_EQ(Tags(list), "cb");
  list.SetItems(0, &a);
  EXPECT_EQ(Tags(list), "ab");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(List, IndexOutsideTheListRaisesListError)
{
  TList list;
  int x = 0;
  list.Add(&x);
  EXPECT_EQ(ListIndexMessage([&] { list.Items(1); }), QStringLiteral("List index out of bounds (1)"));
  EXPECT_EQ(ListIndexMessage([&] { list.Delete(-1); }), QStringLiteral("List index out of bounds (-1)"));
  // With one item Insert accepts 0 and 1, so 2 is the first index refused. Move below needs an
  // existing target, so it already refuses 1.
  EXPECT_EQ(ListIndexMessage([&] { list.Insert(2, &x); }), QStringLiteral("List index out of bounds (2)"));
  EXPECT_EQ(ListIndexMessage([&] { list.Move(0, 1); }), QStringLiteral("List index out of bounds (1)"));
  EXPECT_EQ(ListIndexMessage([&] { list.Exchange(0, 5); }), QStringLiteral("List index out of bounds (5)"));
  list.Clear();
  EXPECT_EQ(ListIndexMessage([&] { list.First(); }), QStringLiteral("List index out of bounds (0)"));
  // Last asks for Count - 1, which is -1 in an empty list.
  EXPECT_EQ(ListIndexMessage([&] { list.Last(); }), QStringLiteral("List index out of bounds (-1)"));
}

TEST(ThreadList, LockIsReentrantAndAddIgnoresDuplicates)
{
  TThreadList list;
  int a = 0, b = 0;
  list.Add(&a);
  list.Add(&a);
  {
    TThreadListLock outer(list);
    TThreadListLock inner(list); // the same thread may lock again
    inner->Add(&b);
    EXPECT_EQ(outer->Count(), 2);
  }
  // Another thread gets the lock once both holds are released.
  std::thread other([&] { list.Remove(&a); });
  // The thread starts after the scope above has released both locks; joining it while they were
  // held would wait forever.
  other.join();
  TList* locked = list.LockList();
  EXPECT_EQ(locked->Count(), 1);
  EXPECT_EQ(locked->Items(0), &b);
  list.UnlockList();
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add(&b), EListError);
}

TEST(StringList, SortIgnoresCaseAndIndexOfToo)
{
  TStringList list;
  for (const char* s : {"banana", "Cherry", "apple", "Banana2"})
    list.Add(s);
  list.Sort();
  // Ignoring case puts banana before Banana2, its longer form; by character code both capitalised
  // words would come first.
  EXPECT_EQ(list.List(), (QStringList{"apple", "banana", "Banana2", "Cherry"}));
  EXPECT_EQ(list.IndexOf("CHERRY"), 3);
  EXPECT_EQ(list.IndexOf("date"), -1);
}

TEST(StringList, SortedListKeepsOrderAndHandlesDuplicates)
{
  TStringList list;
  list.SetSorted(true);
  list.Add("b");
  list.Add("A");
  list.Add("c");
  EXPECT_EQ(list.Add("B"), 1); // ignored: already there
  EXPECT_EQ(list.List(), (QStringList{"A", "b", "c"}));
  EXPECT_EQ(list.IndexOf("C"), 2);
  // A sorted list chooses positions itself, so inserting at a given index is an error even where
  // the order would fit.
  EXPECT_THROW(list.Insert(0, "x"), EListError);
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add("a"), EListError);
}

TEST(StringList, NamesAndValues)
{
  TStringList list;
  list.Add("Width=100");
  list.Add("plain");
  list.Add("Path=a=b");
  EXPECT_EQ(list.Names(0), QStringLiteral("Width"));
  EXPECT_EQ(list.Names(1), QString());
  // Only the first equals sign separates name and value, and names are matched without regard to
  // case.
  EXPECT_EQ(list.Values("path"), QStringLiteral("a=b"));
  EXPECT_EQ(list.ValueFromIndex(2), QStringLiteral("a=b"));
  list.SetValues("width", "200");
  list.SetValues("Height", "50");
  // An empty value removes the entry, while an unknown name such as Height is appended.
  list.SetValues("Path", "");
  EXPECT_EQ(list.List(), (QStringList{"width=200", "plain", "Height=50"})); // the name as given
}

TEST(StringList, TextAndFiles)
{
  TStringList list;
  list.SetText("one\r\ntwo\nthree");
  EXPECT_EQ(list.Count(), 3);
  // Either line ending is accepted, but each line is written with CR LF, the last one too. That
  // final break must not load as a fourth, empty string.
  EXPECT_EQ(list.Text(), QStringLiteral("one\r\ntwo\r\nthree\r\n"));
  const QString name = TestTempDir() + QStringLiteral("/list.txt");
  list.SaveToFile(name);
  TStringList loaded;
  loaded.LoadFromFile(name);
  EXPECT_EQ(loaded.List(), list.List());
  EXPECT_THROW(loaded.LoadFromFile(TestTempDir() + QStringLiteral("/missing.txt")), EFOpenError);
  EXPECT_EQ(ListIndexMessage([&] { loaded.Strings(3); }), QStringLiteral("List index out of bounds (3)"));
}
