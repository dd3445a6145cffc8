#include "dialogs/game_event_csv_parser.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "dialogs/game_event.h"
#include "engine/core/debug.h"
#include "engine/text/number_text.h"

namespace Core {

namespace {

constexpr std::string_view kMinutes = "min";
constexpr std::string_view kSeconds = "sec";

std::string RemoveAll(std::string text, std::string_view piece) {
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) {
    text.erase(at, piece.size());
  }
  return text;
}

bool Contains(std::string_view text, std::string_view piece) {
  return text.find(piece) != std::string_view::npos;
}

constexpr std::string_view kNotAWindow =
    "is not a time window (amounts each followed by min or sec)";
constexpr std::string_view kOutOfRange = "is out of range";
constexpr std::string_view kNegative = "is negative";

// A whole number of int's range; otherwise whether the text was digits too many for it.
struct WholeNumber {
  std::optional<int> value;
  bool outOfRange = false;
};

WholeNumber ReadWhole(std::string_view text) {
  if (std::optional<int> value = engine::ParseInteger<int>(text)) return {value};
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  const bool onlyDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  return {std::nullopt, onlyDigits};
}

// A time window written as amounts with units. Each amount counts in its own unit and the amounts
// are summed, so "2min30sec" is 150 s; reading the digits as one number ("230" minutes) would
// turn a short window into hours. Null, with the reason, when the text is not of that form, an
// amount is negative or the sum leaves int's range.
std::optional<int> ParseTimeWindow(std::string_view text, std::string_view& problem) {
  std::int64_t seconds = 0;
  while (!text.empty()) {
    const std::size_t unitAt = std::min(text.find(kMinutes), text.find(kSeconds));
    // Every amount needs its unit after it, and every unit an amount before it.
    if (unitAt == std::string_view::npos || unitAt == 0) {
      problem = kNotAWindow;
      return std::nullopt;
    }
    const WholeNumber amount = ReadWhole(text.substr(0, unitAt));
    if (!amount.value) {
      problem = amount.outOfRange ? kOutOfRange : kNotAWindow;
      return std::nullopt;
    }
    if (*amount.value < 0) {
      problem = kNegative;
      return std::nullopt;
    }
    const bool minutes = text.substr(unitAt).starts_with(kMinutes);
    seconds += static_cast<std::int64_t>(*amount.value) * (minutes ? 60 : 1);
    if (seconds > std::numeric_limits<int>::max()) {
      problem = kOutOfRange;
      return std::nullopt;
    }
    text.remove_prefix(unitAt + (minutes ? kMinutes.size() : kSeconds.size()));
  }
  return static_cast<int>(seconds);
}

// A number of repeats: a whole number not below 0, "#" signs ignored.
std::optional<int> ParseRepeats(const std::string& text, std::string_view& problem) {
  const WholeNumber repeats = ReadWhole(RemoveAll(text, "#"));
  if (!repeats.value) {
    problem = repeats.outOfRange ? kOutOfRange : "is neither a number of repeats nor a time window";
    return std::nullopt;
  }
  if (*repeats.value < 0) {
    problem = kNegative;
    return std::nullopt;
  }
  return repeats.value;
}

std::shared_ptr<GameEvent> Parse(const std::string& line, const std::string& where) {
  const auto refuse = [&](const std::string& reason) {
    engine::Debug::LogError("Skipping game event " + where + "\"" + line + "\": " + reason);
    return nullptr;
  };
  std::vector<std::string_view> fields;
  std::string_view rest = line;
  for (;;) {
    std::size_t at = rest.find(';');
    fields.push_back(rest.substr(0, at));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + 1);
  }
  if (fields.size() < 3) {
    return refuse("expected group;name;constraint, found " + std::to_string(fields.size()) +
                  " field(s)");
  }

  // A value that does not read is refused rather than taken as 0: group 0 would release the
  // event with the next group, and 0 repeats or a 0 s window would quietly change the timetable.
  const WholeNumber index = ReadWhole(fields[0]);
  if (!index.value) {
    return refuse("the group index \"" + std::string(fields[0]) + "\" " +
                  std::string(index.outOfRange ? kOutOfRange : "is not a whole number"));
  }

  std::string_view problem;
  auto event = std::make_shared<GameEvent>();
  event->Index = *index.value;
  event->Name = std::string(fields[1]);
  const std::string constraint(fields[2]);
  if (Contains(constraint, kMinutes) || Contains(constraint, kSeconds)) {
    const std::optional<int> window = ParseTimeWindow(constraint, problem);
    if (!window) return refuse("the time window \"" + constraint + "\" " + std::string(problem));
    event->TimeConstraintInSeconds = *window;
  } else {
    const std::optional<int> repeats = ParseRepeats(constraint, problem);
    if (!repeats) return refuse("the constraint \"" + constraint + "\" " + std::string(problem));
    event->Iterations = *repeats;
  }
  return event;
}

}  // namespace

std::shared_ptr<GameEvent> GameEventCSVParser::ParseGameEvent(const std::string& line) {
  return Parse(line, "");
}

std::vector<std::shared_ptr<GameEvent>> GameEventCSVParser::ParseGameEvents(
    const std::vector<std::string>& lines) {
  std::vector<std::shared_ptr<GameEvent>> events;
  events.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto event = Parse(lines[i], "item " + std::to_string(i + 1) + " ")) {
      events.push_back(std::move(event));
    }
  }
  return events;
}

}  // namespace Core
