#pragma once

#include <cmath>
#include <concepts>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/text/result.h"

namespace engine {

// JSON helpers for documents that come from outside (files, server replies):
// parsing reports a text naming the source instead of throwing, getters fall
// back to a default when a member is missing or of another kind, and files are
// written atomically.
class Json {
 public:
  // `source` names the file or request in the error text.
  static Result<nlohmann::json> Parse(std::string_view text, std::string_view source);
  static Result<nlohmann::json> ReadFile(const std::filesystem::path& path);
  // indent < 0 writes compact JSON.
  static Status WriteFile(const std::filesystem::path& path, const nlohmann::json& value,
                          int indent = 2);
  // Never throws: text that is not valid UTF-8 is written with U+FFFD in place.
  static std::string Dump(const nlohmann::json& value, int indent = -1);

  // The member `key` of an object, or null when `node` is no object or lacks
  // the member; a member holding JSON null is found (it is not missing).
  static const nlohmann::json* Find(const nlohmann::json& node, std::string_view key);

  // The member converted to T, or nothing when it is missing or does not hold a
  // T: integers must be whole numbers within T's range, floats any number,
  // texts strings, bools booleans; other types go through their from_json.
  template <class T>
  static std::optional<T> TryGet(const nlohmann::json& node, std::string_view key) {
    const nlohmann::json* member = Find(node, key);
    if (member == nullptr) return std::nullopt;
    return TryAs<T>(*member);
  }

  template <class T>
  static T Get(const nlohmann::json& node, std::string_view key, T fallback) {
    auto value = TryGet<T>(node, key);
    return value ? std::move(*value) : std::move(fallback);
  }

  static std::string GetString(const nlohmann::json& node, std::string_view key,
                               std::string fallback = {}) {
    return Get<std::string>(node, key, std::move(fallback));
  }

  template <class T>
  static std::optional<T> TryAs(const nlohmann::json& value) {
    if constexpr (std::same_as<T, nlohmann::json>) {
      return value;
    } else if constexpr (std::same_as<T, bool>) {
      if (!value.is_boolean()) return std::nullopt;
      return value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      return IntegerOf<T>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!value.is_number()) return std::nullopt;
      return value.get<T>();
    } else if constexpr (std::same_as<T, std::string>) {
      if (!value.is_string()) return std::nullopt;
      return value.get<std::string>();
    } else {
      try {
        return value.get<T>();
      } catch (const nlohmann::json::exception&) {
        return std::nullopt;
      }
    }
  }

 private:
  template <class T>
  static std::optional<T> IntegerOf(const nlohmann::json& value) {
    using Limits = std::numeric_limits<T>;
    if (value.is_number_unsigned()) {
      auto v = value.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(Limits::max())) return std::nullopt;
      return static_cast<T>(v);
    }
    if (value.is_number_integer()) {
      auto v = value.get<std::int64_t>();
      if constexpr (std::is_unsigned_v<T>) {
        if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(Limits::max())) {
          return std::nullopt;
        }
      } else {
        if (v < static_cast<std::int64_t>(Limits::min()) ||
            v > static_cast<std::int64_t>(Limits::max())) {
          return std::nullopt;
        }
      }
      return static_cast<T>(v);
    }
    if (value.is_number_float()) {
      double v = value.get<double>();
      // Whole numbers written as 5.0 count; the range test keeps the cast defined.
      if (!std::isfinite(v) || std::trunc(v) != v) return std::nullopt;
      if (v < static_cast<double>(Limits::min()) || v >= static_cast<double>(Limits::max()) + 1.0) {
        return std::nullopt;
      }
      return static_cast<T>(v);
    }
    return std::nullopt;
  }
};

}  // namespace engine
