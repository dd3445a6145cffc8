/*
 * Parses a game description into a map of scalars and a map of lists, and answers lookups from
 * them. The constructor strips blanks, then walks the lines with `currentList` pointing at the
 * list that is open, if there is one. Scalar lookups trim their key and throw when it is missing,
 * while list lookups take the key as given and return null.
 */
#include "dialogs/sim_description.h"

#include <string_view>
#include <utility>

#include "app/brisdal_exception.h"

namespace Core {

namespace {

constexpr std::string_view kComment = "//";
constexpr std::string_view kAssign = "==";

// Unlike std::isspace, this depends on no locale and accepts negative char values.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

bool Contains(std::string_view text, std::string_view piece) {
  return text.find(piece) != std::string_view::npos;
}

// The text split at "==", empty pieces dropped.
std::vector<std::string_view> SplitAtAssign(std::string_view line) {
  std::vector<std::string_view> pieces;
  // "a==b" gives two pieces, "==x" only "x" and "==" none; the caller tells entries from list
  // items by this count.
  for (;;) {
    std::size_t at = line.find(kAssign);
    if (std::string_view piece = line.substr(0, at); !piece.empty()) pieces.push_back(piece);
    if (at == std::string_view::npos) break;
    line.remove_prefix(at + kAssign.size());
  }
  return pieces;
}

[[noreturn]] void ThrowDuplicate(const char* kind, const std::string& key) {
  throw BrisdalException("Game description: the " + std::string(kind) + " key \"" + key +
                         "\" is given more than once");
}

}  // namespace

SimDescription::SimDescription(const std::string& text) {
  // The pieces below are views into this string, so it must stay unchanged during the loop.
  // Stripping first also makes "Play Time" and "PlayTime" the same key.
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '\t') compact.push_back(c);
  }

  std::vector<std::string>* currentList = nullptr;
  std::string_view rest = compact;
  while (!rest.empty()) {
    // CR and LF each end a line, so CRLF yields an extra empty line, which is skipped below.
    std::size_t end = rest.find_first_of("\r\n");
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.empty()) continue;
    // Only a line that starts with "//" is a comment: a value may hold "//" itself, such as the
    // address "http://host/x".
    if (line.starts_with(kComment)) continue;

    std::vector<std::string_view> pieces = SplitAtAssign(line);
    if (pieces.size() >= 2) {
      std::string key = Trim(pieces[0]);
      // A "[" anywhere in the value opens a list, and the rest of that value is not stored.
      if (Contains(pieces[1], "[")) {
        auto [at, added] = listProperties_.try_emplace(key);
        if (!added) ThrowDuplicate("list", key);
        // The pointer stays valid while other keys are added, because std::map does not move its
        // elements.
        currentList = &at->second;
      } else {
        if (!properties_.try_emplace(key, Trim(pieces[1])).second) ThrowDuplicate("scalar", key);
        currentList = nullptr;
      }
    } else if (pieces.size() == 1 && currentList && !Contains(line, "]")) {
      // A "]" line is skipped but leaves the list open: only the next "==" line ends it.
      currentList->push_back(std::string(pieces[0]));
    }
  }
}

// Keys are stored as given, so scalar keys must come without outer blanks for the trimming lookups
// to find them.
SimDescription::SimDescription(ListProperties listProperties, std::optional<Properties> properties)
    : properties_(properties ? std::move(*properties) : Properties()),
      listProperties_(std::move(listProperties)) {}

std::optional<std::string> SimDescription::GetPropertyValue(const std::string& key) const {
  std::string trimmed = Trim(key);
  // Tested before the lookup, so such a key gives null instead of the missing-key exception.
  if (Contains(trimmed, kComment)) return std::nullopt;
  auto at = properties_.find(trimmed);
  if (at == properties_.end()) {
    throw BrisdalException("Game description: no value for the key \"" + trimmed + "\"");
  }
  return at->second;
}

std::optional<std::string> SimDescription::GetPropertyValue(const std::string& key,
                                                            int index) const {
  const std::vector<std::string>* list = GetAll(key);
  if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return std::nullopt;
  return (*list)[static_cast<std::size_t>(index)];
}

bool SimDescription::ContainsKey(const std::string& key) const {
  return properties_.contains(Trim(key));
}

const std::vector<std::string>* SimDescription::GetAll(const std::string& key) const {
  if (Contains(key, kComment)) return nullptr;
  // The key is not trimmed here: " GameEvents" finds nothing even when "GameEvents" exists.
  auto at = listProperties_.find(key);
  return at == listProperties_.end() ? nullptr : &at->second;
}

}  // namespace Core
