/*
 * Wraps RE2 behind standard-library types. Compile turns a pattern into a shared constant RE2
 * object or an error text, and the matching methods read that object without changing it, so
 * copies of a Regex share one compiled pattern. SearchAll walks the text by repeated Search calls,
 * and Replace first translates the replacement into RE2's own syntax.
 */
#include "engine/text/regex.h"

#include <re2/re2.h>

namespace engine {
namespace {

// Our "$n" replacement syntax in RE2's "\n" form.
std::string ToRewrite(std::string_view replacement, int groups) {
  std::string out;
  out.reserve(replacement.size());
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    char c = replacement[i];
    // RE2 would read a backslash as the start of a group reference, so it is doubled to come out
    // as itself.
    if (c == '\\') {
      out += "\\\\";
      continue;
    }
    if (c != '$' || i + 1 >= replacement.size()) {
      out += c;
      continue;
    }
    char next = replacement[i + 1];
    if (next == '$') {
      out += '$';
      ++i;
      continue;
    }
    // $n or ${n}, n one digit naming a group the pattern has.
    bool braced = next == '{';
    // In "${1}" the digit stands two places after the dollar sign, in "$1" one.
    std::size_t digit = i + (braced ? 2 : 1);
    // With two groups, "$2" passes and "$7" does not. One digit is read, so "$12" means group 1
    // followed by a plain 2.
    bool isDigit = digit < replacement.size() && replacement[digit] >= '0' &&
                   replacement[digit] <= '9' && replacement[digit] - '0' <= groups;
    bool closed = !braced || (digit + 1 < replacement.size() && replacement[digit + 1] == '}');
    if (!isDigit || !closed) {
      out += c;  // not a group reference: the dollar sign stays
      continue;
    }
    out += '\\';
    out += replacement[digit];
    // Stops on the last character of the reference; the loop's own step then moves past it.
    i = braced ? digit + 1 : digit;
  }
  return out;
}

RE2::Options OptionsFor(bool caseSensitive) {
  RE2::Options options;
  // Compile hands the error text to its caller, so RE2 need not log it as well.
  options.set_log_errors(false);
  options.set_case_sensitive(caseSensitive);
  return options;
}

// Start of the next UTF-8 character after `pos`.
std::size_t NextCharacter(std::string_view text, std::size_t pos) {
  // At the end of the text this gives text.size() + 1, which is what ends the loop in SearchAll
  // after an empty match there.
  ++pos;
  while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  return pos;
}

}  // namespace

Result<Regex> Regex::Compile(std::string_view pattern, bool caseSensitive) {
  auto re = std::make_shared<const RE2>(re2::StringPiece(pattern.data(), pattern.size()),
                                        OptionsFor(caseSensitive));
  if (!re->ok()) {
    return Failure{"invalid regular expression '" + std::string(pattern) + "': " + re->error()};
  }
  return Regex(std::move(re));
}

bool Regex::IsValid(std::string_view pattern) { return Compile(pattern).IsOk(); }

const std::string& Regex::Pattern() const { return re_->pattern(); }

int Regex::GroupCount() const { return re_->NumberOfCapturingGroups(); }

bool Regex::FullMatch(std::string_view text) const {
  return RE2::FullMatch(re2::StringPiece(text.data(), text.size()), *re_);
}

bool Regex::IsMatch(std::string_view text) const {
  return RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *re_);
}

std::optional<RegexMatch> Regex::Search(std::string_view text, std::size_t start) const {
  // A start equal to the size is allowed, since an empty match can still be found at the end.
  if (start > text.size()) return std::nullopt;
  int groups = GroupCount() + 1;
  std::vector<re2::StringPiece> pieces(static_cast<std::size_t>(groups));
  re2::StringPiece input(text.data(), text.size());
  // The whole text is passed along with the start, not a cut-off rest, so "^" and "\b" still see
  // what comes before it.
  if (!re_->Match(input, start, text.size(), RE2::UNANCHORED, pieces.data(), groups)) {
    return std::nullopt;
  }
  RegexMatch match;
  match.position = static_cast<std::size_t>(pieces[0].data() - text.data());
  match.length = pieces[0].size();
  for (const auto& piece : pieces) {
    // A null pointer marks a group that took no part, unlike one that matched an empty piece of
    // the text.
    if (piece.data() == nullptr) {
      match.groups.emplace_back();
    } else {
      match.groups.emplace_back(std::string(piece.data(), piece.size()));
    }
  }
  return match;
}

std::vector<RegexMatch> Regex::SearchAll(std::string_view text) const {
  std::vector<RegexMatch> matches;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto match = Search(text, start);
    if (!match) break;
    std::size_t end = match->position + match->length;
    // An empty match moves on by one character so the walk always advances.
    start = match->length == 0 ? NextCharacter(text, end) : end;
    matches.push_back(std::move(*match));
  }
  return matches;
}

std::string Regex::Replace(std::string_view text, std::string_view replacement) const {
  std::string result(text);
  RE2::GlobalReplace(&result, *re_, ToRewrite(replacement, GroupCount()));
  return result;
}

std::string Regex::SplitCamelCase(std::string_view text) {
  static const RE2 kUpperRun(R"((\P{Ll})(\P{Ll}\p{Ll}))", OptionsFor(true));
  static const RE2 kLowerUpper(R"((\p{Ll})(\P{Ll}))", OptionsFor(true));
  std::string result(text);
  // This pass must come first: "HTMLParser" matches at "LPa" and becomes "HTML Parser". After the
  // other pass, the blank in "camel Case" would itself count as not lower-case and be doubled.
  RE2::GlobalReplace(&result, kUpperRun, R"(\1 \2)");
  RE2::GlobalReplace(&result, kLowerUpper, R"(\1 \2)");
  return result;
}

}  // namespace engine
