/*
 * Turns one line of mission text into objective data. The line is cut into tokens, the tokens into
 * parts at the words if, elseif and else, and a parser reads each part into a set of optional
 * values plus an optional condition tree. Syntax is checked for the whole line first, with the
 * first error kept in the parser and logged at the end. A second pass then evaluates the
 * conditions and lets the parts that apply overwrite the data in the order they were written.
 */
#include "scoring/objective_compiler.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "engine/core/debug.h"

namespace Core {
namespace {

// The cast matters for bytes above 127: where char is signed they would be negative, which the
// ctype functions do not allow.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

struct Token {
  std::string text;
  // Set for text from double quotes, so that a quoted "if" or "<" is not taken for syntax.
  bool quoted = false;
};

// Words are separated by any run of white space; a double quote opens a quoted token that runs
// to the next double quote (blanks and keywords inside it are text). A quote without a partner
// is an ordinary character.
std::vector<Token> Tokenize(const std::string& line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    if (IsSpace(line[i])) {
      ++i;
      continue;
    }
    // Tested at the start of a token alone. A quote inside a word stays part of it, so ab"c d"
    // becomes the two words ab"c and d".
    if (line[i] == '"') {
      const auto close = line.find('"', i + 1);
      if (close != std::string::npos) {
        tokens.push_back({line.substr(i + 1, close - i - 1), true});
        // No blank is needed after the closing quote: "a b"c gives the quoted text a b and the
        // word c.
        i = close + 1;
        continue;
      }
    }
    const std::size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    // An unquoted token holds at least one character, since line[start] is not white space. The
    // argument readers rely on this when they call front() on a word.
    tokens.push_back({line.substr(start, i - start), false});
  }
  return tokens;
}

std::string Join(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
  std::string joined;
  for (std::size_t i = from; i < to && i < words.size(); ++i) {
    if (!joined.empty()) joined += ' ';
    joined += words[i];
  }
  return joined;
}

std::string Join(const std::vector<std::string>& words, std::size_t from = 0) {
  return Join(words, from, words.size());
}

bool ParseInt(const std::string& word, int& value) {
  // Demanding a leading digit rules out "-3", which from_chars would accept.
  if (word.empty() || !IsDigit(word.front())) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The number must fill the word, so "12a" is refused, and so is a value too large for int. After
  // a refusal value may still have been written.
  return error == std::errc() && end == word.data() + word.size();
}

std::ptrdiff_t IndexOf(const std::vector<std::string>& words, std::string_view word) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == word) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

// What one conditional part sets; unset fields leave what earlier parts set.
struct PartResult {
  // Must be set before ParsePart runs, which attaches the condition to it.
  std::shared_ptr<ParsedObjective> parsed;
  std::optional<std::string> description;
  std::optional<std::string> type;
  std::optional<bool> must;
  std::optional<int> count;
  std::optional<int> seconds;
  std::optional<std::vector<std::string>> primaries;
  std::optional<std::vector<std::string>> secondaries;
  std::optional<std::string> meta;
};

// Reads the tokens of single parts. One parser serves the whole line, so error gathers across its
// parts; the reading methods answer false or null once they have called Fail.
class LineParser {
 public:
  std::string error;

  bool Fail(std::string message) {
    // The first message wins, as later ones are often consequences of it. Returning false lets
    // callers write return Fail(...), and those that return a pointer add a comma and nullptr.
    if (error.empty()) error = std::move(message);
    return false;
  }

  // "[a, b]": the names between the brackets, each trimmed; empty names stay.
  bool ParseList(const std::string& text, std::vector<std::string>& names) {
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
      return Fail("a list must be written [name, name]: " + text);
    }
    names.clear();
    const std::string inner = text.substr(1, text.size() - 2);
    std::size_t start = 0;
    while (true) {
      const auto comma = inner.find(',', start);
      // For the last name comma is npos, and the huge length that results is cut by substr at the
      // end of the text. "[a, , b]" gives three names with an empty one in the middle, and "[]"
      // gives one empty name.
      names.push_back(TrimMissionText(inner.substr(start, comma - start)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return true;
  }

  // One operand or bracketed group from tokens[pos] ("<" opens a group, ">" closes it, the words
  // "and" and "or" join operands; one kind of operator per group).
  std::shared_ptr<Condition> ParseOperand(const std::vector<Token>& tokens, std::size_t& pos) {
    // Tokens can run out here after "<" or after an operator, and both mean that the closing
    // bracket was not reached.
    if (pos >= tokens.size()) return Fail("a condition group is not closed with \">\""), nullptr;
    const Token& token = tokens[pos];
    if (token.quoted) return Fail("a condition cannot be quoted text"), nullptr;
    if (token.text == "<") return ParseGroup(tokens, pos);
    if (token.text == ">" || token.text == "and" || token.text == "or") {
      return Fail("a condition is missing before \"" + token.text + "\""), nullptr;
    }
    ++pos;
    return std::make_shared<Condition>(token.text);
  }

  // Expects tokens[pos] to be "<" and leaves pos just past the matching ">". Together with
  // ParseOperand it recurses for nested groups, so < a and < b or c > > becomes an And of a and an
  // Or of b and c.
  std::shared_ptr<Condition> ParseGroup(const std::vector<Token>& tokens, std::size_t& pos) {
    ++pos;  // past "<"
    std::shared_ptr<Condition> first = ParseOperand(tokens, pos);
    if (!first) return nullptr;
    std::shared_ptr<Condition> joined;
    std::string joinWord;
    while (pos < tokens.size() && !tokens[pos].quoted &&
           (tokens[pos].text == "and" || tokens[pos].text == "or")) {
      const std::string word = tokens[pos].text;
      // The joining node is created at the first operator and takes over the operand already read.
      // Later operators in the group must repeat the same word, so no precedence between "and" and
      // "or" is needed.
      if (!joined) {
        joinWord = word;
        joined = word == "and" ? std::shared_ptr<Condition>(std::make_shared<And>())
                               : std::shared_ptr<Condition>(std::make_shared<Or>());
        joined->Add(first);
      } else if (word != joinWord) {
        return Fail("\"and\" and \"or\" in one group need brackets of their own"), nullptr;
      }
      ++pos;
      std::shared_ptr<Condition> next = ParseOperand(tokens, pos);
      if (!next) return nullptr;
      joined->Add(next);
    }
    // Two operands without an operator, as in < a b >, end up here too.
    if (pos >= tokens.size() || tokens[pos].quoted || tokens[pos].text != ">") {
      return Fail("a condition group is not closed with \">\""), nullptr;
    }
    ++pos;
    // A group with one operand, < a >, is that operand without a node around it.
    return joined ? joined : first;
  }

  // Reads the time limit "within <n> seconds|minutes" out of the words.
  bool TakeTimeLimit(std::vector<std::string>& words, PartResult& result) {
    const auto at = IndexOf(words, "within");
    if (at < 0) return true;
    const auto i = static_cast<std::size_t>(at);
    int number = 0;
    // Both the number at i + 1 and the unit at i + 2 must exist.
    if (i + 2 >= words.size()) {
      return Fail("\"within\" needs a number and seconds or minutes");
    }
    if (!ParseInt(words[i + 1], number)) return Fail("not a whole number: " + words[i + 1]);
    const std::string& unit = words[i + 2];
    int factor = 0;
    if (unit == "seconds" || unit == "second") factor = 1;
    if (unit == "minutes" || unit == "minute") factor = 60;
    if (factor == 0) return Fail("a time limit is in seconds or minutes, not " + unit);
    result.seconds = number * factor;
    // Removes the three words so that the argument readers do not take them for part of a name: "3
    // Apples within 2 minutes" sets 120 seconds and leaves "3 Apples". The reference unit points
    // into words and must not be used after this.
    words.erase(words.begin() + at, words.begin() + at + 3);
    return true;
  }

  // A target of "interactwith", "pickup" and "place": a dollar name, or a count and a name.
  bool ReadItem(const std::vector<std::string>& words, const std::string& type,
                PartResult& result) {
    if (words.empty()) return Fail("\"" + type + "\" needs a target");
    if (words.front().front() == '$') {
      // The name may have several words and keeps its dollar; "$Cargo Hatch" is stored as written.
      result.primaries = std::vector<std::string>{Join(words)};
      return true;
    }
    if (IsDigit(words.front().front())) {
      int count = 0;
      if (!ParseInt(words.front(), count)) return Fail("not a whole number: " + words.front());
      // After a count exactly one word may follow, so "3 Apples" is read and "3 red Apples" is
      // refused.
      if (words.size() != 2) return Fail("\"" + type + "\" needs a count and one name");
      result.count = count;
      result.primaries = std::vector<std::string>{words[1]};
      return true;
    }
    return Fail("the target of \"" + type + "\" is a $name or a count and a name");
  }

  // Takes the words by value because the "about" tail is cut off before the rest is read. "$Cook
  // about the stew" leaves "$Cook" as the primary and "the stew" as the meta text.
  bool ReadTalkTo(std::vector<std::string> words, PartResult& result) {
    const auto about = IndexOf(words, "about");
    if (about >= 0) {
      if (about == 0) return Fail("\"about\" needs a character before it");
      if (static_cast<std::size_t>(about) + 1 >= words.size()) {
        return Fail("\"about\" needs a dialog after it");
      }
      result.meta = Join(words, static_cast<std::size_t>(about) + 1);
      words.resize(static_cast<std::size_t>(about));
    }
    if (words.empty()) return true;  // any character
    const char first = words.front().front();
    if (first == '$') {
      result.primaries = std::vector<std::string>{Join(words)};
    } else if (first == '[') {
      std::vector<std::string> names;
      if (!ParseList(Join(words), names)) return false;
      result.primaries = names;
    } else if (IsDigit(first)) {
      int count = 0;
      if (!ParseInt(words.front(), count)) return Fail("not a whole number: " + words.front());
      result.count = count;
      // The filler word after the count ("2 crew") is optional before a list.
      std::size_t next = 1;
      // Steps over one filler word. In "2 crew not [A, B]" next moves to "not" and the list starts
      // behind it; in "2 [A, B]" next stays on the list; in "2 crew" it moves past the end and
      // only the count is set.
      if (next < words.size() && words[next] != "not" && words[next].front() != '[') ++next;
      if (next == 1 && words.size() == 1)
        return Fail("a count in \"talkto\" needs a word after it");
      if (next < words.size() && words[next] == "not") {
        std::vector<std::string> names;
        // With nothing after "not" the joined text is empty, and ParseList refuses it.
        if (!ParseList(Join(words, next + 1), names)) return false;
        result.secondaries = names;
      } else if (next < words.size()) {
        std::vector<std::string> names;
        if (!ParseList(Join(words, next), names)) return false;
        // A list without "not" goes into both fields, whereas the "not" form fills the secondaries
        // alone.
        result.secondaries = names;
        result.primaries = names;
      }
    }
    // A plain name names no one in particular: any conversation counts.
    return true;
  }

  bool ReadArguments(const std::string& type, std::vector<std::string> words, PartResult& result) {
    if (type == "talkto") return ReadTalkTo(std::move(words), result);
    if (type == "interactwith" || type == "pickup") return ReadItem(words, type, result);
    if (type == "place") {
      // Splits at the first "at": "$Crate at Cargo Bay" has the item "$Crate" and the place "Cargo
      // Bay". With "at" in front the item is empty and ReadItem reports the missing target.
      const auto at = IndexOf(words, "at");
      if (at < 0 || static_cast<std::size_t>(at) + 1 >= words.size()) {
        return Fail("\"place\" needs \"at\" and a place");
      }
      const std::vector<std::string> item(words.begin(), words.begin() + at);
      if (!ReadItem(item, type, result)) return false;
      result.secondaries = std::vector<std::string>{Join(words, static_cast<std::size_t>(at) + 1)};
      return true;
    }
    if (type == "trigger") {
      if (words.empty()) return Fail("\"trigger\" needs a name");
      if (IsDigit(words.front().front())) {
        int count = 0;
        if (!ParseInt(words.front(), count)) return Fail("not a whole number: " + words.front());
        if (words.size() < 2) return Fail("a count in \"trigger\" needs a name after it");
        result.count = count;
        // A trigger name is one word and needs no dollar; words after it are not read.
        result.primaries = std::vector<std::string>{words[1]};
      } else {
        result.primaries = std::vector<std::string>{words.front()};
      }
      return true;
    }
    // Other type words read no arguments; the factory reports the ones it does not know.
    return true;
  }

  bool ParsePart(const std::vector<Token>& tokens, PartResult& result) {
    std::size_t pos = 0;
    // A condition is recognised as the first token of a part. Further on, an unquoted bracket is
    // an error.
    if (!tokens.empty() && !tokens[0].quoted && tokens[0].text == "<") {
      std::shared_ptr<Condition> node = ParseGroup(tokens, pos);
      if (!node) return false;
      // The parsed group is hung under an empty root node, and the root is what the parsed part
      // receives.
      auto root = std::make_shared<Condition>();
      root->Add(node);
      result.parsed->SetCondition(root);
    }
    std::vector<std::string> core;
    for (; pos < tokens.size(); ++pos) {
      const Token& token = tokens[pos];
      if (token.quoted) {
        if (result.description) return Fail("a part holds one quoted description at most");
        result.description = token.text;
        continue;
      }
      if (!token.quoted && (token.text == "<" || token.text == ">")) {
        return Fail("a condition group belongs right after if, elseif or else");
      }
      core.push_back(token.text);
    }
    // Such a part leaves type unset, so it can supply the text without replacing what another part
    // says about the objective.
    if (core.empty() && result.description) return true;  // a description shared by the branches
    if (core.size() < 2) return Fail("an objective needs must or may and a type word");
    result.must = core[0] == "must";
    result.type = core[1];
    std::vector<std::string> arguments(core.begin() + 2, core.end());
    // The limit has to be taken out first, because a dollar name joins the remaining words:
    // "$Hatch within 5 seconds" would otherwise become one long name.
    if (!TakeTimeLimit(arguments, result)) return false;
    return ReadArguments(core[1], std::move(arguments), result);
  }
};

struct Part {
  ConditionalBranch branch = ConditionalBranch::None;
  std::vector<Token> tokens;
};

bool IsKeyword(const Token& token, std::string_view word) {
  return !token.quoted && token.text == word;
}

std::vector<Part> SplitParts(const std::vector<Token>& tokens, LineParser& parser) {
  // Starts with one part without a branch, for the words before the first keyword.
  std::vector<Part> parts(1);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    ConditionalBranch branch = ConditionalBranch::None;
    if (IsKeyword(token, "if")) branch = ConditionalBranch::If;
    if (IsKeyword(token, "elseif")) branch = ConditionalBranch::ElseIf;
    if (IsKeyword(token, "else")) branch = ConditionalBranch::Else;
    if (branch == ConditionalBranch::None) {
      parts.back().tokens.push_back(token);
      continue;
    }
    if (branch == ConditionalBranch::Else && i + 1 < tokens.size() &&
        IsKeyword(tokens[i + 1], "if")) {
      branch = ConditionalBranch::ElseIf;  // "else if" reads as "elseif"
      // Skips the "if" that has just been merged, which would otherwise open a chain of its own.
      ++i;
    }
    if (parts.back().branch != ConditionalBranch::None && parts.back().tokens.empty()) {
      parser.Fail("nothing follows a conditional keyword");
    }
    parts.push_back({branch, {}});
  }
  // The check inside the loop runs when the next keyword arrives, so the last part needs it once
  // more here.
  if (parts.back().branch != ConditionalBranch::None && parts.back().tokens.empty()) {
    parser.Fail("nothing follows a conditional keyword");
  }
  // A line that starts with "if" has nothing in the leading part. An empty line is left with no
  // parts.
  if (parts.front().tokens.empty()) parts.erase(parts.begin());
  return parts;
}

template <class T>
void Overwrite(T& field, const std::optional<T>& value) {
  if (value) field = *value;
}

// For an optional field the overload above would deduce two different types for T and drop out, so
// optional fields need this one.
template <class T>
void Overwrite(std::optional<T>& field, const std::optional<T>& value) {
  if (value) field = value;
}

}  // namespace

std::string TrimMissionText(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

// The name inside the call is the parameter, which hides the member being initialised.
ObjectiveCompiler::ObjectiveCompiler(const std::string& raw) : raw(TrimMissionText(raw)) {}

// False means either a syntax error, logged as an error, or a line whose conditions select no
// type, logged as plain information. Raw and ParsedObjective are set in both cases, so a caller
// can still look at the parsed parts.
bool ObjectiveCompiler::TryCompile(ObjectiveData& data) const {
  data.Raw = raw;
  LineParser parser;
  const std::vector<Part> parts = SplitParts(Tokenize(raw), parser);
  auto container = std::make_shared<ParsedObjective>();
  std::vector<PartResult> results;
  bool chainOpen = false;
  for (const Part& part : parts) {
    PartResult result;
    result.parsed = std::make_shared<ParsedObjective>();
    result.parsed->Branch = part.branch;
    if (part.branch == ConditionalBranch::If) chainOpen = true;
    if (part.branch != ConditionalBranch::None && part.branch != ConditionalBranch::If &&
        !chainOpen) {
      parser.Fail("elseif or else without an if before it");
    }
    // An else ends its chain, so a second else or an elseif behind it fails the check above until
    // another if appears.
    if (part.branch == ConditionalBranch::Else) chainOpen = false;
    // The result is not needed here, since a failure is kept in parser.error. Going on lets the
    // container receive every part, broken ones included.
    parser.ParsePart(part.tokens, result);
    container->Add(result.parsed);
    results.push_back(std::move(result));
  }
  data.ParsedObjective = container;
  // This also catches the empty line, because none_of is true for an empty range.
  if (std::none_of(results.begin(), results.end(), [](const auto& r) { return r.type; })) {
    parser.Fail("an objective needs must or may and a type word");
  }
  // Nothing from the parts has been written to data yet, so a faulty line does not leave half of
  // its values there.
  if (!parser.error.empty()) {
    engine::Debug::LogError("Mission objective line not compiled (" + parser.error + "): " + raw);
    return false;
  }

  // Of each if/elseif/else chain only the first part whose condition holds applies.
  bool chainTaken = false;
  bool typed = false;
  for (const PartResult& result : results) {
    const ConditionalBranch branch = result.parsed->Branch;
    // Each if starts a chain independent of the one before, so two chains in one line can both
    // apply, and the later one wins field by field.
    if (branch == ConditionalBranch::If) chainTaken = false;
    const bool inChain = branch != ConditionalBranch::None;
    if (inChain && chainTaken) continue;
    // A failed condition leaves chainTaken false, which gives the next elseif or else its turn.
    if (!result.parsed->ConditionHolds()) continue;
    if (inChain) chainTaken = true;
    // In "Find food" if < a > must pickup $Bread else may pickup $Apple, with the first words
    // quoted, the leading part sets the description. When the else part applies, it sets the type,
    // must to false and the primary "$Apple", and the description stays.
    Overwrite(data.Description, result.description);
    Overwrite(data.Type, result.type);
    Overwrite(data.Must, result.must);
    Overwrite(data.Count, result.count);
    Overwrite(data.Seconds, result.seconds);
    Overwrite(data.Primaries, result.primaries);
    Overwrite(data.Secondaries, result.secondaries);
    Overwrite(data.Meta, result.meta);
    // A description alone does not count: without a type from a part that applied, the line yields
    // no objective.
    typed = typed || result.type.has_value();
  }
  if (!typed) {
    engine::Debug::Log("Mission objective line skipped, none of its conditions holds: " + raw);
    return false;
  }
  return true;
}

}  // namespace Core
