/*
 * Checks TList, a list of untyped pointers, by storing small integers cast to pointers and casting
 * them back to compare. The tests cover edits and their order, Count and Capacity, the exact error
 * texts for bad indexes (which must leave the list unchanged), and a sort that keeps equal items
 * in order and keeps every item even when the compare contradicts itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Lists.h"

namespace {

// Pointers that print as small numbers in failure messages.
void* P(std::intptr_t n) { return reinterpret_cast<void*>(n); }

std::vector<std::intptr_t> Contents(const TList& list) {
  std::vector<std::intptr_t> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(reinterpret_cast<std::intptr_t>(list.Get(i)));
  return out;
}

TList Make(std::initializer_list<std::intptr_t> items) {
  TList list;
  for (auto i : items) list.Add(P(i));
  return list;
}

// Passes only for an EListError with exactly this text; no exception adds a failure.
void ExpectListError(const std::function<void()>& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no EListError, expected " << message;
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

}  // namespace

TEST(List, EditsKeepOrder) {
  TList list = Make({1, 2, 3});
  list.Insert(0, P(0));
  list.Insert(4, P(4));  // at Count: appends
  EXPECT_EQ(Contents(list), (std::vector<std::intptr_t>{0, 1, 2, 3, 4}));
  // From {0, 1, 2, 3, 4}, deleting index 2 leaves {0, 1, 3, 4}. Remove then reports the index the
  // item had, 2, or -1 when absent; Extract returns the item itself or nullptr.
  list.Delete(2);
  EXPECT_EQ(list.Remove(P(3)), 2);
  EXPECT_EQ(list.Remove(P(9)), -1);
  EXPECT_EQ(list.Extract(P(4)), P(4));
  EXPECT_EQ(list.Extract(P(9)), nullptr);
  EXPECT_EQ(Contents(list), (std::vector<std::intptr_t>{0, 1}));
  list.Put(1, P(7));
  EXPECT_EQ(list.IndexOf(P(7)), 1);
  EXPECT_EQ(list.First(), P(0));
  EXPECT_EQ(list.Last(), P(7));
}

TEST(List, ExchangeMoveAndPack) {
  TList list = Make({1, 2, 3, 4});
  list.Exchange(0, 3);
  EXPECT_EQ(Contents(list), (std::vector<std::intptr_t>{4, 2, 3, 1}));
  // Move takes the item out and inserts it at the new index: moving index 0 of {4, 2, 3, 1} to 2
  // gives {2, 3, 4, 1}.
  list.Move(0, 2);
  EXPECT_EQ(Contents(list), (std::vector<std::intptr_t>{2, 3, 4, 1}));
  list.Move(3, 0);
  EXPECT_EQ(Contents(list), (std::vector<std::intptr_t>{1, 2, 3, 4}));
  list.Put(1, nullptr);
  list.Put(3, nullptr);
  // Pack drops the nil items, so {1, nil, 3, nil} becomes {1, 3}.
  list.Pack();
  EXPECT_EQ(Contents(list), (std::vector<std::intptr_t>{1, 3}));
}

TEST(List, CountAndCapacity) {
  TList list;
  EXPECT_EQ(list.Capacity(), 0);
  for (int i = 0; i < 5; ++i) list.Add(P(i + 1));
  // Only a lower bound is checked, since the growth step is left to the list.
  EXPECT_GE(list.Capacity(), 5);
  list.SetCount(8);
  EXPECT_EQ(list.Count(), 8);
  EXPECT_EQ(list.Get(7), nullptr);  // growing fills with nil
  list.SetCount(2);
  EXPECT_EQ(Contents(list), (std::vector<std::intptr_t>{1, 2}));
  list.SetCapacity(100);
  EXPECT_EQ(list.Capacity(), 100);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

// Insert accepts Count itself, so 3 is the first bad index for two items. Move checks both
// indexes, and a capacity below Count or above MaxListSize is refused.
TEST(List, BadIndexesRaiseThePlatformTexts) {
  TList list = Make({1, 2});
  ExpectListError([&] { list.Get(2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.Get(-1); }, "List index out of bounds (-1)");
  ExpectListError([&] { list.Put(5, nullptr); }, "List index out of bounds (5)");
  ExpectListError([&] { list.Delete(2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.Insert(3, nullptr); }, "List index out of bounds (3)");
  ExpectListError([&] { list.Exchange(0, 2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.Move(0, 2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.Move(-1, 0); }, "List index out of bounds (-1)");
  ExpectListError([&] { list.SetCount(-1); }, "List count out of bounds (-1)");
  ExpectListError([&] { list.SetCapacity(1); }, "List capacity out of bounds (1)");
  ExpectListError([&] { list.SetCapacity(MaxListSize + 1); },
                  "List capacity out of bounds (" + std::to_string(MaxListSize + 1) + ")");
  EXPECT_EQ(Contents(list), (std::vector<std::intptr_t>{1, 2}));  // nothing changed
  TList empty;
  // An empty list reports index 0 for First and -1, that is Count - 1, for Last.
  ExpectListError([&] { empty.First(); }, "List index out of bounds (0)");
  ExpectListError([&] { empty.Last(); }, "List index out of bounds (-1)");
}

TEST(List, SortIsStableAndSurvivesAnInconsistentCompare) {
  // Sort by the tens digit only: the units show that equal keys keep their order.
  TList list = Make({31, 12, 33, 11, 22, 32, 13, 21});
  list.Sort([](void* a, void* b) {
    return int(reinterpret_cast<std::intptr_t>(a) / 10 - reinterpret_cast<std::intptr_t>(b) / 10);
  });
  // Equal tens digits keep input order, so 12, 11 and 13 stay as given.
  EXPECT_EQ(Contents(list), (std::vector<std::intptr_t>{12, 11, 13, 22, 21, 31, 33, 32}));

  // A compare that contradicts itself must still leave every item in the list.
  TList many;
  for (int i = 1; i <= 200; ++i) many.Add(P(i));
  // Returning -1 for every pair claims each item is smaller than every other; the result is
  // re-sorted here only to check that each of 1 to 200 is present once.
  many.Sort([](void*, void*) { return -1; });
  std::vector<std::intptr_t> got = Contents(many);
  std::sort(got.begin(), got.end());
  for (int i = 0; i < 200; ++i) EXPECT_EQ(got[std::size_t(i)], i + 1);
}
