/*
 * Holds two values as a fixed pair with equality, a 32-bit hash and a text form. The pair leaves
 * each item to the helpers in tuple_detail, which pick a rule from the item's type at compile
 * time, so an item type lacking some ability can still be used where a fallback exists.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

namespace Core::Extension {

namespace tuple_detail {

template <class T>
bool ItemEquals(const T& a, const T& b) {
  if constexpr (std::is_pointer_v<T>) {
    // Settles the null cases before the dereference below: two nulls are equal, a null and a
    // non-null are not.
    if (a == nullptr || b == nullptr) return a == b;
    // Pointed-to objects with an equality of their own compare by value.
    if constexpr (requires { *a == *b; }) {
      return *a == *b;
    } else {
      return a == b;
    }
  } else {
    return a == b;
  }
}

template <class T>
std::int32_t ItemHash(const T& item) {
  if constexpr (std::is_pointer_v<T>) {
    // Null has a fixed hash of 0, whatever the library's own hash of a null pointer would be.
    if (item == nullptr) return 0;
  }
  // Keeps the low 32 bits of the library hash; going through the unsigned type drops the rest.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::hash<T>{}(item)));
}

template <class T>
std::string ItemText(const T& item) {
  if constexpr (std::is_convertible_v<const T&, std::string>) {
    return std::string(item);
  } else if constexpr (std::is_same_v<T, bool>) {
    // Must come before the stream branch, since a stream would print 1 or 0 by default.
    return item ? "True" : "False";
  } else if constexpr (requires(std::ostream & os) { os << item; }) {
    std::ostringstream out;
    out << item;
    return out.str();
  } else {
    // An item with no text form gives an empty string, so a pair can read "Tuple(3, )".
    return {};
  }
}

}  // namespace tuple_detail

// An immutable pair with value equality.
template <class T1, class T2>
class Tuple {
 public:
  Tuple(T1 item1, T2 item2) : item1_(std::move(item1)), item2_(std::move(item2)) {}

  const T1& Item1() const { return item1_; }
  const T2& Item2() const { return item2_; }

  // For the same pair type this overload is preferred to the template below, which takes
  // everything else.
  bool Equals(const Tuple& other) const { return *this == other; }
  // A pair never equals an object of another type.
  template <class O>
  bool Equals(const O& /*other*/) const {
    return false;
  }

  // (17 * 23 + h1) * 23 + h2 in wrapping 32-bit arithmetic.
  std::int32_t GetHashCode() const {
    // Unsigned arithmetic makes the wrap-around well defined. With item hashes 5 and 0 this gives
    // 391 + 5 = 396, then 396 * 23 + 0 = 9108.
    std::uint32_t hash = 17u * 23u + static_cast<std::uint32_t>(tuple_detail::ItemHash(item1_));
    hash = hash * 23u + static_cast<std::uint32_t>(tuple_detail::ItemHash(item2_));
    return static_cast<std::int32_t>(hash);
  }

  std::string ToString() const {
    return "Tuple(" + tuple_detail::ItemText(item1_) + ", " + tuple_detail::ItemText(item2_) + ")";
  }

  template <class F>
  void Unpack(F&& unpackerDelegate) const {
    std::forward<F>(unpackerDelegate)(item1_, item2_);
  }

  friend bool operator==(const Tuple& a, const Tuple& b) {
    return tuple_detail::ItemEquals(a.item1_, b.item1_) &&
           tuple_detail::ItemEquals(a.item2_, b.item2_);
  }

 private:
  T1 item1_;
  T2 item2_;
};

// Equality of pairs held by shared pointer, where none equals only none.
template <class T1, class T2>
bool PairsEqual(const std::shared_ptr<Tuple<T1, T2>>& a, const std::shared_ptr<Tuple<T1, T2>>& b) {
  // When either pointer is empty the answer is true just if both are, and nothing is dereferenced.
  if (!a || !b) return !a && !b;
  return *a == *b;
}

}  // namespace Core::Extension
