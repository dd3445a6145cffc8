#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// One entry of an enumeration's name table.
template <class E>
struct EnumName {
  E value;
  std::string_view name;
};

// An enumeration is written and read by name when its namespace declares
//   std::span<const engine::EnumName<E>> EnumNames(E);
// (found by argument-dependent lookup), listing every member once.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { EnumNames(e).begin()->name } -> std::convertible_to<std::string_view>;
};

template <NamedEnum E>
std::optional<std::string_view> EnumToName(E value) {
  for (const auto& entry : EnumNames(value)) {
    if (entry.value == value) return entry.name;
  }
  return std::nullopt;
}

// Exact, case-sensitive match.
template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
  for (const auto& entry : EnumNames(E{})) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

}  // namespace engine
