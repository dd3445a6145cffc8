#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Core::Extension {

// A lazily produced sequence: every enumeration asks the factory for a fresh
// cursor, so work happens only while the sequence is walked and starts again
// on the next walk. A default-constructed sequence is "none" (no factory).
template <class T>
class Sequence {
 public:
  using value_type = T;
  // Gives the next element, or nothing at the end.
  using Cursor = std::function<std::optional<T>()>;
  using Factory = std::function<Cursor()>;

  Sequence() = default;
  explicit Sequence(Factory factory) : factory_(std::move(factory)) {}
  // Sequences over a copy of the values, taken now.
  Sequence(std::vector<T> values)  // NOLINT(google-explicit-constructor)
      : Sequence(FromShared(std::make_shared<const std::vector<T>>(std::move(values)))) {}
  Sequence(std::initializer_list<T> values)  // NOLINT(google-explicit-constructor)
      : Sequence(std::vector<T>(values)) {}

  bool IsNull() const { return !factory_; }
  // A fresh cursor; an empty one for a none sequence.
  Cursor Enumerate() const {
    if (!factory_) return [] { return std::optional<T>(); };
    return factory_();
  }

  // At most `limit` elements, in order (endless sequences need a limit).
  std::vector<T> ToVector(std::size_t limit = std::numeric_limits<std::size_t>::max()) const {
    std::vector<T> out;
    Cursor next = Enumerate();
    while (out.size() < limit) {
      std::optional<T> item = next();
      if (!item) break;
      out.push_back(std::move(*item));
    }
    return out;
  }

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    iterator() = default;
    explicit iterator(Cursor cursor) : cursor_(std::make_shared<Cursor>(std::move(cursor))) {
      Advance();
    }
    reference operator*() const { return *current_; }
    pointer operator->() const { return &*current_; }
    iterator& operator++() {
      Advance();
      return *this;
    }
    void operator++(int) { Advance(); }
    friend bool operator==(const iterator& a, const iterator& b) {
      return !a.current_ && !b.current_;
    }

   private:
    void Advance() {
      current_ = (*cursor_)();
      if (!current_) cursor_.reset();
    }
    std::shared_ptr<Cursor> cursor_;
    std::optional<T> current_;
  };

  iterator begin() const { return iterator(Enumerate()); }
  iterator end() const { return iterator(); }

  template <class Range>
  static Sequence FromRange(const Range& range) {
    return Sequence(std::vector<T>(std::begin(range), std::end(range)));
  }

 private:
  static Sequence FromShared(std::shared_ptr<const std::vector<T>> values) {
    return Sequence([values]() -> Cursor {
      std::size_t index = 0;
      return [values, index]() mutable -> std::optional<T> {
        if (index >= values->size()) return std::nullopt;
        return (*values)[index++];
      };
    });
  }

  Factory factory_;
};

template <class R>
struct IsSequence : std::false_type {};
template <class T>
struct IsSequence<Sequence<T>> : std::true_type {};

template <class R>
using RangeValue = std::remove_cvref_t<decltype(*std::begin(std::declval<const R&>()))>;

// A sequence over any range: a sequence stays itself, a container is copied.
template <class R>
Sequence<RangeValue<R>> AsSequence(const R& range) {
  if constexpr (IsSequence<std::remove_cvref_t<R>>::value) {
    return range;
  } else {
    return Sequence<RangeValue<R>>::FromRange(range);
  }
}

}  // namespace Core::Extension
