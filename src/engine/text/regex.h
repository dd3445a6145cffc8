#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/result.h"

namespace re2 {
class RE2;
}

namespace engine {

struct RegexMatch {
  std::size_t position = 0;  // byte offset in the searched text
  std::size_t length = 0;
  // Group 0 is the whole match; a group that did not take part is empty.
  std::vector<std::optional<std::string>> groups;
};

// Regular expressions for patterns typed by users (log filters) and for our
// own text helpers. Matching takes linear time whatever the pattern, so a
// hostile pattern cannot hang the frame. The syntax is the usual Perl-like one
// without look-around and back-references; \p{Lu}-style Unicode categories
// work. Texts are UTF-8.
class Regex {
 public:
  // An invalid pattern gives the error text, never a throw.
  static Result<Regex> Compile(std::string_view pattern, bool caseSensitive = true);
  static bool IsValid(std::string_view pattern);

  const std::string& Pattern() const;
  int GroupCount() const;

  // Does the pattern match the whole text?
  bool FullMatch(std::string_view text) const;
  // Does it match anywhere in the text?
  bool IsMatch(std::string_view text) const;
  std::optional<RegexMatch> Search(std::string_view text, std::size_t start = 0) const;
  // Non-overlapping matches, left to right.
  std::vector<RegexMatch> SearchAll(std::string_view text) const;
  // Replaces every match. In `replacement`, $0..$9 and ${n} insert a group
  // and $$ a dollar sign; a reference to a group the pattern lacks stays as
  // written.
  std::string Replace(std::string_view text, std::string_view replacement) const;

  // "HTMLParser" -> "HTML Parser", "camelCase" -> "camel Case".
  static std::string SplitCamelCase(std::string_view text);

 private:
  explicit Regex(std::shared_ptr<const re2::RE2> re) : re_(std::move(re)) {}
  std::shared_ptr<const re2::RE2> re_;
};

}  // namespace engine
