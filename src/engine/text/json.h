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

enum class LogLevel;

// JSON helpers for documents that come from outside (files, server replies):
// parsing reports a text naming the source instead of throwing, getters fall
// back to a default when a member is missing or of another kind, and files are
// written atomically.
class Json {
 public:
  // Documents nested deeper than this are refused when parsed. The parser itself does not
  // recurse, but copying, comparing and writing a document do, and so do the loaders that walk
  // scene and bundle objects: without a bound a hostile file overflows the stack. Our own files
  // nest fewer than ten levels; a scene hierarchy takes two levels per generation.
  static constexpr int kMaxDepth = 256;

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
  // T: integers must be whole numbers within T's range, floats numbers within T's range,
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
      // A number beyond T's range would turn into infinity (or undefined behaviour).
      if (!value.is_number()) return std::nullopt;
      const double number = value.get<double>();
      if (!std::isfinite(number) ||
          std::fabs(number) > static_cast<double>(std::numeric_limits<T>::max())) {
        return std::nullopt;
      }
      return static_cast<T>(number);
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

// The reader behind the small settings files the app keeps below its content folder (one JSON
// object each): it reads and parses the file, and reads members with a log line for each one
// that cannot be used. Every line starts with the reader's label and names the file. A member's
// value never reaches the log: settings hold keys.
class JsonSettings {
 public:
  // How a missing file is told: not at all, as a plain message, or as a file that cannot be read.
  enum class MissingFile { Quiet, Noted, Unreadable };
  enum class Missing { Allowed, Logged };
  enum class Empty { Allowed, Refused };

  struct Reporting {
    std::string_view label;     // "Session settings"
    std::string_view fallback;  // what happens without the file: "using the built-in values"
    MissingFile missingFile = MissingFile::Quiet;
    // For a file that is not a JSON object; an unreadable file is a warning.
    LogLevel malformed;
  };

  // Nothing (after the log line) when the file is missing, cannot be read or is no JSON object.
  static std::optional<JsonSettings> Load(const std::filesystem::path& path,
                                          const Reporting& reporting);
  // `source` names the document in log lines.
  static std::optional<JsonSettings> Parse(std::string_view json, std::string_view source,
                                           const Reporting& reporting);

  const nlohmann::json& document() const { return document_; }
  const std::string& source() const { return source_; }
  const nlohmann::json* Find(std::string_view key) const { return Json::Find(document_, key); }

  // The text member `key`, or nothing with a warning ending in `consequence` when it is of
  // another kind, empty while refused, or missing while that is logged.
  std::optional<std::string> Text(std::string_view key, std::string_view consequence,
                                  Missing missing = Missing::Allowed,
                                  Empty empty = Empty::Allowed) const;
  // A non-empty text member, else `builtIn` with a warning as for Text.
  std::string TextOr(std::string_view key, std::string builtIn,
                     Missing missing = Missing::Allowed) const;
  // The object member `key`, or null with a warning as for Text.
  const nlohmann::json* Object(std::string_view key, std::string_view consequence,
                               Missing missing = Missing::Allowed) const;

  // "<label>: <source> <what>" at that level.
  void Report(LogLevel level, std::string_view what) const;

 private:
  JsonSettings(std::string_view label, std::string source, nlohmann::json document)
      : label_(label), source_(std::move(source)), document_(std::move(document)) {}

  const nlohmann::json* Member(std::string_view key, const char* kind, std::string_view consequence,
                               Missing missing) const;

  std::string label_;
  std::string source_;
  nlohmann::json document_;
};

}  // namespace engine
