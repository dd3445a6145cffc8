#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Core {

// A binary min-heap over a list: the element that the comparer finds smallest sits at index 0.
// The comparer answers below zero, zero or above zero, like a three-way comparison.
template <class T>
class PriorityQueue {
 public:
  using Comparer = std::function<int(const T&, const T&)>;

  PriorityQueue() : mComparer(DefaultComparer()) {}
  explicit PriorityQueue(Comparer comparer) : mComparer(std::move(comparer)) {}
  PriorityQueue(Comparer comparer, std::size_t capacity) : mComparer(std::move(comparer)) {
    InnerList.reserve(capacity);
  }
  virtual ~PriorityQueue() = default;

  int Count() const { return static_cast<int>(InnerList.size()); }

  const T& operator[](int index) const { return InnerList.at(static_cast<std::size_t>(index)); }
  // Stores the element and moves it to where its new key belongs.
  void Set(int index, T item) {
    InnerList.at(static_cast<std::size_t>(index)) = std::move(item);
    Update(index);
  }

  // Appends the element and sifts it up; answers its final index.
  int Push(T item) {
    InnerList.push_back(std::move(item));
    return SiftUp(Count() - 1);
  }

  // Removes and answers the smallest element; an empty queue answers the default value and
  // stays empty.
  T Pop() {
    if (InnerList.empty()) return T{};
    T result = std::move(InnerList.front());
    InnerList.front() = std::move(InnerList.back());
    InnerList.pop_back();
    if (!InnerList.empty()) SiftDown(0);
    return result;
  }

  // The smallest element, or the default value when the queue is empty.
  T Peek() const { return InnerList.empty() ? T{} : InnerList.front(); }

  // Restores the heap after the element at i changed its key: up when it became smaller than its
  // parent, else down.
  void Update(int i) {
    if (i < 0 || i >= Count()) return;
    if (SiftUp(i) == i) SiftDown(i);
  }

  void Clear() { InnerList.clear(); }

  int IndexOf(const T& item) const {
    for (std::size_t i = 0; i < InnerList.size(); ++i) {
      if (InnerList[i] == item) return static_cast<int>(i);
    }
    return -1;
  }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }

  // Removes this very element (by element equality, not merely one of an equal key) and keeps
  // the heap in order: the last element takes its slot and moves to where it belongs. Nothing
  // when the element is not queued.
  void RemoveLocation(const T& item) {
    const int index = IndexOf(item);
    if (index < 0) return;
    const int last = Count() - 1;
    if (index != last) SwitchElements(index, last);
    InnerList.pop_back();
    if (index < Count()) Update(index);
  }

  void SwitchElements(int i, int j) {
    std::swap(InnerList[static_cast<std::size_t>(i)], InnerList[static_cast<std::size_t>(j)]);
  }

  // The comparer applied to the elements at i and j.
  virtual int OnCompare(int i, int j) const {
    return mComparer(InnerList[static_cast<std::size_t>(i)],
                     InnerList[static_cast<std::size_t>(j)]);
  }

  // The heap in array order.
  std::vector<T> InnerList;
  Comparer mComparer;

 private:
  static Comparer DefaultComparer() {
    return [](const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); };
  }

  int SiftUp(int i) {
    while (i > 0) {
      const int parent = (i - 1) / 2;
      if (OnCompare(i, parent) >= 0) break;
      SwitchElements(i, parent);
      i = parent;
    }
    return i;
  }

  void SiftDown(int i) {
    const int count = Count();
    while (true) {
      int smallest = i;
      const int left = 2 * i + 1;
      const int right = 2 * i + 2;
      // Ties go to the earlier slot, so equal keys never move for nothing.
      if (left < count && OnCompare(left, smallest) < 0) smallest = left;
      if (right < count && OnCompare(right, smallest) < 0) smallest = right;
      if (smallest == i) return;
      SwitchElements(i, smallest);
      i = smallest;
    }
  }
};

}  // namespace Core
