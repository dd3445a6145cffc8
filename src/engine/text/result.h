#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

// The error half of a Result, convertible to a failed Result of any type:
// `return Failure{"config.xml: no root element"};`
struct Failure {
  std::string error;
};

// The outcome of an operation on outside input (files, documents, user-typed
// patterns, downloaded bytes): a value, or a text that says what was wrong and
// where. Bad input is expected, so it is reported instead of thrown; reading
// the value of a failed result is misuse and throws.
template <class T>
class [[nodiscard]] Result {
 public:
  template <class U = T>
  requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Failure> &&
           !std::is_same_v<std::remove_cvref_t<U>, Result>) Result(U&& value)
      : value_(std::forward<U>(value)) {}
  Result(Failure failure) : error_(std::move(failure.error)) {}

  bool IsOk() const { return value_.has_value(); }
  explicit operator bool() const { return IsOk(); }
  // Empty for a success.
  const std::string& Error() const { return error_; }

  const T& Value() const& { return Checked(); }
  T& Value() & { return Checked(); }
  T&& Value() && { return std::move(Checked()); }
  const T& operator*() const& { return Checked(); }
  T& operator*() & { return Checked(); }
  const T* operator->() const { return &Checked(); }
  T* operator->() { return &Checked(); }

  T ValueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }
  T ValueOr(T fallback) && { return value_ ? std::move(*value_) : std::move(fallback); }
  std::optional<T> ToOptional() && { return std::move(value_); }

 private:
  T& Checked() {
    if (!value_) throw std::logic_error("value of a failed result: " + error_);
    return *value_;
  }
  const T& Checked() const {
    if (!value_) throw std::logic_error("value of a failed result: " + error_);
    return *value_;
  }

  std::optional<T> value_;
  std::string error_;
};

// A result without a value: success, or the error text.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : ok_(false), error_(std::move(failure.error)) {}
  static Result Ok() { return {}; }

  bool IsOk() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& Error() const { return error_; }

 private:
  bool ok_ = true;
  std::string error_;
};

using Status = Result<void>;

}  // namespace engine
