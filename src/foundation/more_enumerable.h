#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "foundation/argument_exception.h"
#include "foundation/invalid_operation_exception.h"
#include "foundation/sequence.h"

namespace Core::Extension {

namespace more_enumerable_detail {

template <class F>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

// Whether a callable argument was given as "none" (an empty function or a
// null function pointer); lambdas are always present.
template <class F>
bool IsMissing(const F& f) {
  if constexpr (IsStdFunction<F>::value || std::is_pointer_v<F>) {
    return !f;
  } else {
    return false;
  }
}

template <class R>
bool IsNullSource(const R& source) {
  if constexpr (IsSequence<R>::value) {
    return source.IsNull();
  } else if constexpr (std::is_pointer_v<R>) {
    return source == nullptr;
  } else {
    return false;
  }
}

template <class T, class F>
Sequence<T> Filter(Sequence<T> source, F keep) {
  return Sequence<T>([source, keep]() -> typename Sequence<T>::Cursor {
    auto next = source.Enumerate();
    return [next, keep]() mutable -> std::optional<T> {
      while (auto item = next()) {
        if (keep(*item)) return item;
      }
      return std::nullopt;
    };
  });
}

// Set difference: first occurrences of the distinct elements that match
// none of `excluded`.
template <class T>
Sequence<T> Difference(Sequence<T> source, std::shared_ptr<const std::vector<T>> excluded) {
  return Sequence<T>([source, excluded]() -> typename Sequence<T>::Cursor {
    auto next = source.Enumerate();
    auto seen = std::make_shared<std::vector<T>>(*excluded);
    return [next, seen]() mutable -> std::optional<T> {
      while (auto item = next()) {
        if (std::find(seen->begin(), seen->end(), *item) != seen->end()) continue;
        seen->push_back(*item);
        return item;
      }
      return std::nullopt;
    };
  });
}

}  // namespace more_enumerable_detail

// Operators over sequences. The lazy ones return a Sequence that does its
// work while it is walked and starts afresh on every walk; none of them
// changes its input. Containers given as input are copied at the call.
class MoreEnumerable {
 public:
  // Every element not equal to `element`, duplicates of other values kept.
  template <class R, class E>
  requires(!std::is_invocable_r_v<bool, const E&, const RangeValue<R>&> &&
           std::is_convertible_v<
               const E&, RangeValue<R>>) static Sequence<RangeValue<R>> Exclude(const R& collection,
                                                                                const E& element) {
    using T = RangeValue<R>;
    T excluded = element;
    return more_enumerable_detail::Filter(
        AsSequence(collection), [excluded](const T& item) { return !(item == excluded); });
  }

  // Set difference: each distinct element once, at its first occurrence.
  template <class R>
  static Sequence<RangeValue<R>> Exclude(const R& collection,
                                         const std::vector<RangeValue<R>>& excludedElements) {
    using T = RangeValue<R>;
    return more_enumerable_detail::Difference(
        AsSequence(collection), std::make_shared<const std::vector<T>>(excludedElements));
  }

  // Set difference against items of another type turned into elements.
  template <class R, class U, class F>
  static Sequence<RangeValue<R>> Exclude(const R& collection, F selector,
                                         const std::vector<U>& excludedElements) {
    using T = RangeValue<R>;
    auto excluded = std::make_shared<std::vector<T>>();
    for (const U& item : excludedElements) excluded->push_back(selector(item));
    return more_enumerable_detail::Difference(AsSequence(collection),
                                              std::shared_ptr<const std::vector<T>>(excluded));
  }

  // The elements for which the predicate is false.
  template <class R, class P>
  requires std::is_invocable_r_v < bool, const P&, const RangeValue<R>
  & > static Sequence<RangeValue<R>> Exclude(const R& collection, P exclusionSelector) {
    using T = RangeValue<R>;
    return more_enumerable_detail::Filter(
        AsSequence(collection),
        [exclusionSelector](const T& item) { return !exclusionSelector(item); });
  }

  // The elements (pointers to objects) whose run-time type is U or derives from it.
  template <class U, class R>
  requires std::is_pointer_v<RangeValue<R>>
  static Sequence<RangeValue<R>> OfType(const R& enumerable) {
    using T = RangeValue<R>;
    return more_enumerable_detail::Filter(AsSequence(enumerable), [](const T& item) {
      return item != nullptr && dynamic_cast<const U*>(item) != nullptr;
    });
  }

  // The first element of each key, in order. `onMultipleKeysDetected`, when
  // given, hears the key of every later element whose key was seen before.
  template <class R, class F>
  static Sequence<RangeValue<R>> DistinctBy(const R& source, F keySelector) {
    return DistinctBy(source, keySelector, nullptr, nullptr);
  }
  template <class R, class F, class OnMultiple>
  static Sequence<RangeValue<R>> DistinctBy(const R& source, F keySelector,
                                            OnMultiple onMultipleKeysDetected) {
    return DistinctBy(source, keySelector, nullptr, onMultipleKeysDetected);
  }
  // `comparer` (two keys -> equal?) replaces the key type's equality.
  template <class R, class F, class Comparer, class OnMultiple>
  static Sequence<RangeValue<R>> DistinctBy(const R& source, F keySelector, Comparer comparer,
                                            OnMultiple onMultipleKeysDetected) {
    using T = RangeValue<R>;
    using K = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>;
    if (more_enumerable_detail::IsNullSource(source)) throw ArgumentNullException("source");
    if (more_enumerable_detail::IsMissing(keySelector)) throw ArgumentNullException("keySelector");
    std::function<bool(const K&, const K&)> equal;
    if constexpr (!std::is_null_pointer_v<Comparer>) {
      if (!more_enumerable_detail::IsMissing(comparer)) equal = comparer;
    }
    if (!equal) equal = [](const K& a, const K& b) { return a == b; };
    std::function<void(const K&)> onMultiple;
    if constexpr (!std::is_null_pointer_v<OnMultiple>) {
      if (!more_enumerable_detail::IsMissing(onMultipleKeysDetected))
        onMultiple = onMultipleKeysDetected;
    }
    Sequence<T> input = AsSequence(source);
    return Sequence<T>([input, keySelector, equal, onMultiple]() -> typename Sequence<T>::Cursor {
      auto next = input.Enumerate();
      auto keys = std::make_shared<std::vector<K>>();
      return [next, keys, keySelector, equal, onMultiple]() mutable -> std::optional<T> {
        while (auto item = next()) {
          K key = keySelector(*item);
          bool seen = std::any_of(keys->begin(), keys->end(),
                                  [&](const K& known) { return equal(known, key); });
          if (!seen) {
            keys->push_back(std::move(key));
            return item;
          }
          // The key is taken again for the report, as callers of the callback expect.
          if (onMultiple) onMultiple(keySelector(*item));
        }
        return std::nullopt;
      };
    });
  }

  // Index of the first element for which the predicate holds; -1 when none does.
  template <class R, class P>
  static int FirstIndexOf(const R& list, P predicate) {
    int index = 0;
    for (const auto& item : list) {
      if (predicate(item)) return index;
      ++index;
    }
    return -1;
  }

  template <class R>
  static int IndexOf(const R& list, const RangeValue<R>& item) {
    return FirstIndexOf(list, [&item](const RangeValue<R>& element) { return element == item; });
  }

  template <class R>
  static RangeValue<R> FirstOr(const R& source, const RangeValue<R>& alternate) {
    for (const auto& item : source) return item;
    return alternate;
  }
  template <class R, class P>
  requires std::is_invocable_r_v < bool, const P&, const RangeValue<R>
  & > static RangeValue<R> FirstOr(const R& source, P predicate, const RangeValue<R>& alternate) {
    for (const auto& item : source) {
      if (predicate(item)) return item;
    }
    return alternate;
  }

  // The element with the greatest key; the earliest wins a tie. `comparer`
  // returns <0, 0 or >0 like a three-way comparison.
  template <class R, class F>
  static RangeValue<R> MaxBy(const R& source, F selector) {
    return Extreme(source, selector, DefaultCompare<R, F>(), 1, "Sequence contains no elements");
  }
  template <class R, class F, class Comparer>
  static RangeValue<R> MaxBy(const R& source, F selector, Comparer comparer) {
    return Extreme(source, selector, comparer, 1, "Sequence contains no elements");
  }
  template <class R, class F>
  static RangeValue<R> MinBy(const R& source, F selector) {
    return Extreme(source, selector, DefaultCompare<R, F>(), -1, "Sequence was empty");
  }
  template <class R, class F, class Comparer>
  static RangeValue<R> MinBy(const R& source, F selector, Comparer comparer) {
    return Extreme(source, selector, comparer, -1, "Sequence was empty");
  }

  // `subsetSize` distinct positions of the sequence in random order, drawn
  // anew at every walk. The generator must outlive the returned sequence.
  template <class R>
  static Sequence<RangeValue<R>> RandomSubset(const R& sequence, int subsetSize,
                                              engine::SeededRandom* rand) {
    if (rand == nullptr) throw ArgumentNullException("rand");
    CheckSubsetArguments(sequence, subsetSize);
    return RandomSubsetWith(sequence, subsetSize,
                            std::shared_ptr<engine::SeededRandom>(rand, [](auto*) {}));
  }
  // With a new generator seeded from the tick count.
  template <class R>
  static Sequence<RangeValue<R>> RandomSubset(const R& sequence, int subsetSize) {
    CheckSubsetArguments(sequence, subsetSize);
    return RandomSubsetWith(sequence, subsetSize, std::make_shared<engine::SeededRandom>());
  }

  // Every element, in a random order drawn anew at every walk.
  template <class R>
  static Sequence<RangeValue<R>> Random(const R& sequence) {
    if (more_enumerable_detail::IsNullSource(sequence)) throw ArgumentNullException("sequence");
    return RandomSubsetWith(sequence, -1, std::make_shared<engine::SeededRandom>());
  }

  // A uniformly chosen element; the default value for an empty sequence.
  template <class R>
  static RangeValue<R> RandomElement(const R& sequence) {
    return FirstOr(Random(sequence), RangeValue<R>{});
  }

 private:
  template <class R, class F>
  static auto DefaultCompare() {
    using K = std::remove_cvref_t<std::invoke_result_t<F&, const RangeValue<R>&>>;
    return [](const K& a, const K& b) { return a < b ? -1 : (b < a ? 1 : 0); };
  }

  template <class R, class F, class Comparer>
  static RangeValue<R> Extreme(const R& source, F selector, Comparer comparer, int direction,
                               const char* emptyMessage) {
    using T = RangeValue<R>;
    if (more_enumerable_detail::IsNullSource(source)) throw ArgumentNullException("source");
    if (more_enumerable_detail::IsMissing(selector)) throw ArgumentNullException("selector");
    if (more_enumerable_detail::IsMissing(comparer)) throw ArgumentNullException("comparer");
    std::optional<T> candidate;
    std::optional<std::remove_cvref_t<std::invoke_result_t<F&, const T&>>> candidateKey;
    for (const auto& item : source) {
      auto key = selector(item);
      if (!candidate) {
        candidate = item;
        candidateKey = std::move(key);
        continue;
      }
      if (comparer(key, *candidateKey) * direction > 0) {
        candidate = item;
        candidateKey = std::move(key);
      }
    }
    if (!candidate) throw InvalidOperationException(emptyMessage);
    return *candidate;
  }

  template <class R>
  static void CheckSubsetArguments(const R& sequence, int subsetSize) {
    if (more_enumerable_detail::IsNullSource(sequence)) throw ArgumentNullException("sequence");
    if (subsetSize < 0) {
      throw ArgumentOutOfRangeException("subsetSize", "Subset size must not be negative");
    }
  }

  // subsetSize -1 stands for "the whole length".
  template <class R>
  static Sequence<RangeValue<R>> RandomSubsetWith(const R& sequence, int subsetSize,
                                                  std::shared_ptr<engine::SeededRandom> rand) {
    using T = RangeValue<R>;
    Sequence<T> input = AsSequence(sequence);
    return Sequence<T>([input, subsetSize, rand]() -> typename Sequence<T>::Cursor {
      std::vector<T> items = input.ToVector();
      const int n = static_cast<int>(items.size());
      const int size = subsetSize < 0 ? n : subsetSize;
      if (n < size) {
        throw ArgumentOutOfRangeException("subsetSize", "Subset size must be <= sequence.Count()");
      }
      for (int j = 0; j < size; ++j) {
        int r = rand->Next(n - j);
        std::swap(items[j], items[n - 1 - r]);
      }
      items.erase(items.begin() + size, items.end());
      return Sequence<T>(std::move(items)).Enumerate();
    });
  }
};

}  // namespace Core::Extension
