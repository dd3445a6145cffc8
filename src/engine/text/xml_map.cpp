/*
 * Turns scalar values into XML text and back, and builds the error texts for failed reads. The
 * parsers trim their input, convert into a local value and assign `out` only on success; otherwise
 * they return a message without a location. Where adds that location, by walking its chain of
 * parents up to the root. TextOf supplies the character data that element values are parsed from.
 */
#include "engine/text/xml_map.h"

#include <charconv>
#include <cmath>

namespace engine::xml_detail {
namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

Where Where::Child(std::string_view name, int index) const { return Where(*this, name, index); }

// Recurses to the root first, so names are appended from the outside in: root "Versions" with
// child "Version" at index 2 gives "Versions/Version[2]".
void Where::AppendPath(std::string& path) const {
  if (!parent_) {
    path += root_;
    return;
  }
  parent_->AppendPath(path);
  // A root with an empty path must not leave a leading slash.
  if (!path.empty()) path += '/';
  path += name_;
  if (index_ > 0) path += "[" + std::to_string(index_) + "]";
}

std::string Where::Path() const {
  std::string path;
  AppendPath(path);
  return path;
}

Failure Where::Error(std::string_view message) const {
  return Failure{std::string(source_) + ": element '" + Path() + "': " + std::string(message)};
}

Failure Where::AttributeError(std::string_view attribute, std::string_view message) const {
  return Failure{std::string(source_) + ": element '" + Path() + "', attribute '" +
                 std::string(attribute) + "': " + std::string(message)};
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  auto first = text.find_first_not_of(kSpace);
  // Text made only of spaces ends here, so the second search below can't fail.
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

namespace {

template <class F>
std::string FormatFloating(F value) {
  // The XML schema spellings, which other readers understand.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same value,
  // which fits easily in 64 bytes.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

template <class F>
std::optional<std::string> ParseFloating(std::string_view text, F& out) {
  std::string_view trimmed = Trim(text);
  if (trimmed == "NaN") {
    out = std::numeric_limits<F>::quiet_NaN();
    return std::nullopt;
  }
  if (trimmed == "INF" || trimmed == "-INF") {
    out = trimmed[0] == '-' ? -std::numeric_limits<F>::infinity()
                            : std::numeric_limits<F>::infinity();
    return std::nullopt;
  }
  std::string_view digits = trimmed;
  // from_chars accepts a leading minus but no plus.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  // from_chars would also take "inf", "nan" and hexadecimal forms; only
  // decimal numbers are numbers here.
  bool plain = !digits.empty();
  for (char c : digits) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
      plain = false;
    }
  }
  F value{};
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Comparing `end` catches a number followed by more text: "1.5.2" has only permitted characters,
  // yet parsing stops at the second dot.
  if (!plain || ec == std::errc::invalid_argument || end != digits.data() + digits.size()) {
    return Quoted(text) + " is not a valid number";
  }
  // Reached only when the whole text has the form of a number. "1e999" is out of range, while
  // "1e999x" has already been refused as invalid.
  if (ec == std::errc::result_out_of_range) return Quoted(trimmed) + " is out of range";
  out = value;
  return std::nullopt;
}

template <class I>
std::optional<std::string> ParseInteger(std::string_view text, I& out) {
  std::string_view trimmed = Trim(text);
  std::string_view digits = trimmed;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  I value{};
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // "12.5" fails because parsing stops at the dot. For an unsigned type "-1" is refused here as
  // well, since from_chars takes no minus sign there, so it can't wrap to a large value.
  if (digits.empty() || ec == std::errc::invalid_argument || end != digits.data() + digits.size()) {
    return Quoted(text) + " is not a valid integer";
  }
  if (ec == std::errc::result_out_of_range) return Quoted(trimmed) + " is out of range";
  out = value;
  return std::nullopt;
}

}  // namespace

std::string FormatDouble(double value) { return FormatFloating(value); }
// Needs its own float instantiation: 0.1f gives "0.1", whereas widening it to double first would
// print the extra digits of the float's rounding error.
std::string FormatFloat(float value) { return FormatFloating(value); }

std::optional<std::string> ParseDouble(std::string_view text, double& out) {
  return ParseFloating(text, out);
}
std::optional<std::string> ParseFloat(std::string_view text, float& out) {
  return ParseFloating(text, out);
}

// Matching is case-sensitive, so "True" is an error.
std::optional<std::string> ParseBool(std::string_view text, bool& out) {
  std::string_view trimmed = Trim(text);
  if (trimmed == "true" || trimmed == "1") {
    out = true;
    return std::nullopt;
  }
  if (trimmed == "false" || trimmed == "0") {
    out = false;
    return std::nullopt;
  }
  return Quoted(text) + " is not a valid boolean (true or false)";
}

std::optional<std::string> ParseInt64(std::string_view text, long long& out) {
  return ParseInteger(text, out);
}
std::optional<std::string> ParseUInt64(std::string_view text, unsigned long long& out) {
  return ParseInteger(text, out);
}

namespace {

bool IsCharacterData(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

}  // namespace

// Looks for a second piece before copying anything. `a<b/>c` has two pieces, so `joined` becomes
// "ac" and the view points into it; the caller must then keep `joined` alive and unchanged while
// using the view.
std::string_view TextOf(const pugi::xml_node& node, std::string& joined) {
  pugi::xml_node first = node.first_child();
  while (first && !IsCharacterData(first)) first = first.next_sibling();
  // No character data gives an empty view and leaves `joined` untouched.
  if (!first) return {};
  pugi::xml_node next = first.next_sibling();
  while (next && !IsCharacterData(next)) next = next.next_sibling();
  if (!next) return first.value();
  joined = TextOf(node);
  return joined;
}

// Looks at direct children only, so text inside nested elements is left out.
std::string TextOf(const pugi::xml_node& node) {
  std::string text;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += child.value();
    }
  }
  return text;
}

}  // namespace engine::xml_detail
