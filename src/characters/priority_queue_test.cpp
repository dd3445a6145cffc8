/*
 * Checks the binary heap through its public operations, and reads or fills InnerList directly
 * where the exact layout matters. Order is judged in two ways: IsHeap compares elements with their
 * parents after a change, and Drain pops everything so that the result can be held against a
 * sorted list. Item and ByKey keep an element's identity apart from its key, which the tie, lookup
 * and removal cases need.
 */
#include "characters/priority_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Core {
namespace {

// An element whose key is not the whole of it, so equal keys can belong to different elements.
struct Item {
  int key = 0;
  std::string name;
  bool operator==(const Item&) const = default;
};

int ByKey(const Item& a, const Item& b) { return a.key < b.key ? -1 : (b.key < a.key ? 1 : 0); }

// Asks the queue's own comparer, so it also holds for a reversed order. The loop starts at 1
// because the root has no parent; equal keys pass, since only a child strictly before its parent
// breaks the heap.
template <class T>
bool IsHeap(const PriorityQueue<T>& queue) {
  for (int i = 1; i < queue.Count(); ++i) {
    if (queue.mComparer(queue[i], queue[(i - 1) / 2]) < 0) return false;
  }
  return true;
}

// Empties the caller's queue, so it has to be the last check on it. The loop goes by Count,
// because a popped 0 could be a stored element as well as the default value of an empty queue.
std::vector<int> Drain(PriorityQueue<int>& queue) {
  std::vector<int> out;
  while (queue.Count() > 0) out.push_back(queue.Pop());
  return out;
}

TEST(PriorityQueueTest, PopsInKeyOrderWhateverThePushOrder) {
  const std::vector<std::vector<int>> cases = {
      {5, 3, 8, 1, 9, 2}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {2, 2, 1, 1, 3, 3}, {7}};
  for (const auto& pushes : cases) {
    PriorityQueue<int> queue;
    for (int v : pushes) {
      queue.Push(v);
      EXPECT_TRUE(IsHeap(queue));
    }
    std::vector<int> sorted = pushes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Drain(queue), sorted);
  }
}

TEST(PriorityQueueTest, PushAnswersTheFinalIndexAndAnEmptyQueueGivesTheDefault) {
  PriorityQueue<int> queue;
  EXPECT_EQ(queue.Peek(), 0);  // empty: the default value
  EXPECT_EQ(queue.Push(5), 0);
  EXPECT_EQ(queue.Push(7), 1);
  EXPECT_EQ(queue.Push(1), 0);  // sifted up past 5
  EXPECT_EQ(queue.Peek(), 1);
  // The list was {5, 7, 1}; 1 at index 2 has its parent at (2 - 1) / 2 = 0 and changes places with
  // 5, while 7 is never touched.
  EXPECT_EQ(queue.InnerList, (std::vector<int>{1, 7, 5}));

  PriorityQueue<int*> pointers;
  EXPECT_EQ(pointers.Peek(), nullptr);
  EXPECT_EQ(pointers.Pop(), nullptr);
  EXPECT_EQ(pointers.Count(), 0);
}

TEST(PriorityQueueTest, AGivenComparerOrdersTheHeap) {
  // b - a is below zero when a is the larger: 9 against 3 gives -6, so 9 goes on top. The 8 only
  // reserves room; the queue still starts empty.
  PriorityQueue<int> largestFirst([](const int& a, const int& b) { return b - a; }, 8);
  for (int v : {3, 9, 1, 6}) largestFirst.Push(v);
  EXPECT_EQ(Drain(largestFirst), (std::vector<int>{9, 6, 3, 1}));
}

TEST(PriorityQueueTest, SettingAnElementMovesItWhereItsKeyBelongs) {
  PriorityQueue<int> queue;
  for (int v : {1, 4, 2, 6, 7, 3}) queue.Push(v);
  // The pushes need no sifting, so index 4 holds 7. The new 0 passes 4 at index 1 and then 1 at
  // the root, leaving {0, 1, 2, 6, 4, 3}.
  queue.Set(4, 0);  // a leaf becomes the smallest: up
  EXPECT_EQ(queue.Peek(), 0);
  EXPECT_TRUE(IsHeap(queue));
  // 10 sinks below 1 and then below 4, each time changing places with the smaller child, which
  // gives {1, 4, 2, 6, 10, 3}.
  queue.Set(0, 10);  // the root becomes the largest: down
  EXPECT_TRUE(IsHeap(queue));
  EXPECT_EQ(Drain(queue), (std::vector<int>{1, 2, 3, 4, 6, 10}));
}

TEST(PriorityQueueTest, TiesInSiftingDownStayWithTheEarlierSlot) {
  PriorityQueue<Item> queue(&ByKey);
  // Filling the list directly skips all sifting, so it must be written as a valid heap. Changing
  // the root's key in place then needs the explicit Update.
  queue.InnerList = {{1, "root"}, {2, "left"}, {2, "right"}};
  queue.InnerList[0].key = 3;
  queue.Update(0);
  // The left child wins the tie with the right one.
  EXPECT_EQ(queue[0].name, "left");
  EXPECT_EQ(queue[1].name, "root");
  EXPECT_EQ(queue[2].name, "right");
}

TEST(PriorityQueueTest, IndexOfAndContainsCompareElementsNotKeys) {
  PriorityQueue<Item> queue(&ByKey);
  queue.Push({2, "a"});
  queue.Push({2, "b"});
  EXPECT_TRUE(queue.Contains({2, "b"}));
  EXPECT_FALSE(queue.Contains({2, "c"}));
  EXPECT_EQ(queue.IndexOf({2, "c"}), -1);
  EXPECT_EQ(queue[queue.IndexOf({2, "b"})].name, "b");
  queue.Clear();
  EXPECT_EQ(queue.Count(), 0);
}

// Removing takes the element asked for, not another of the same key.
TEST(PriorityQueueTest, RemoveLocationTakesThatElementEvenWhenOthersShareItsKey) {
  for (const char* removed : {"first", "second", "third"}) {
    SCOPED_TRACE(removed);
    PriorityQueue<Item> queue(&ByKey);
    queue.Push({1, "low"});
    queue.Push({4, "first"});
    queue.Push({4, "second"});
    queue.Push({4, "third"});
    queue.Push({9, "high"});
    // With "first" removed, "high" fills index 1 and must sink below "third", so the repair runs
    // among equal keys too.
    queue.RemoveLocation({4, removed});
    EXPECT_EQ(queue.Count(), 4);
    EXPECT_FALSE(queue.Contains({4, removed}));
    for (const char* kept : {"first", "second", "third"}) {
      // Made a std::string so that the texts are compared; two const char* would compare
      // addresses.
      if (std::string(kept) != removed) {
        EXPECT_TRUE(queue.Contains({4, kept})) << kept;
      }
    }
  }
}

// Removing from the middle leaves a heap behind: what pops next is still the smallest.
TEST(PriorityQueueTest, RemoveLocationKeepsTheHeapInOrder) {
  // Already a heap in this order, so each value sits at its own list position. Removing 6 puts 10
  // at index 3, where it sinks below 8; removing 10 takes the last slot and needs no repair.
  const std::vector<int> pushes = {1, 5, 2, 6, 7, 3, 4, 8, 9, 10};
  for (int removed : pushes) {
    SCOPED_TRACE(removed);
    PriorityQueue<int> queue;
    for (int v : pushes) queue.Push(v);
    queue.RemoveLocation(removed);
    EXPECT_TRUE(IsHeap(queue));
    std::vector<int> expected = pushes;
    std::erase(expected, removed);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Drain(queue), expected);
  }
}

TEST(PriorityQueueTest, RemoveLocationOfAnAbsentElementChangesNothing) {
  PriorityQueue<Item> queue(&ByKey);
  queue.Push({3, "a"});
  queue.Push({5, "b"});
  // Shares key 3 with "a" but not the name, so a lookup by key alone would wrongly remove "a".
  queue.RemoveLocation({3, "not queued"});
  EXPECT_EQ(queue.InnerList, (std::vector<Item>{{3, "a"}, {5, "b"}}));
}

}  // namespace
}  // namespace Core
