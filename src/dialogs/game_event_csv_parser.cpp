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

// A time window written as amounts with units. Each amount counts in its own unit and the amounts
// are summed, so "2min30sec" is 150 s; reading the digits as one number ("230" minutes) would
// turn a short window into hours. 0 when the text is not of that form.
int ParseTimeWindow(std::string_view text) {
  std::int64_t seconds = 0;
  while (!text.empty()) {
    std::size_t unitAt = std::min(text.find(kMinutes), text.find(kSeconds));
    // Every amount needs its unit after it.
    if (unitAt == std::string_view::npos) return 0;
    // A unit with no amount in front counts as 0 ("min" alone).
    std::optional<int> amount = unitAt == 0 ? 0 : engine::ParseInteger<int>(text.substr(0, unitAt));
    if (!amount) return 0;
    bool minutes = text.substr(unitAt).starts_with(kMinutes);
    seconds += static_cast<std::int64_t>(*amount) * (minutes ? 60 : 1);
    if (seconds > std::numeric_limits<int>::max() || seconds < std::numeric_limits<int>::min()) {
      return 0;
    }
    text.remove_prefix(unitAt + (minutes ? kMinutes.size() : kSeconds.size()));
  }
  return static_cast<int>(seconds);
}

std::shared_ptr<GameEvent> Parse(const std::string& line, const std::string& where) {
  std::vector<std::string_view> fields;
  std::string_view rest = line;
  for (;;) {
    std::size_t at = rest.find(';');
    fields.push_back(rest.substr(0, at));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + 1);
  }
  if (fields.size() < 3) {
    engine::Debug::LogError("Skipping game event " + where + "\"" + line +
                            "\": expected group;name;constraint, found " +
                            std::to_string(fields.size()) + " field(s)");
    return nullptr;
  }

  auto event = std::make_shared<GameEvent>();
  event->Index = engine::ParseInteger<int>(fields[0]).value_or(0);
  event->Name = std::string(fields[1]);
  std::string constraint(fields[2]);
  if (Contains(constraint, kMinutes) || Contains(constraint, kSeconds)) {
    event->TimeConstraintInSeconds = ParseTimeWindow(constraint);
  } else {
    event->Iterations = engine::ParseInteger<int>(RemoveAll(constraint, "#")).value_or(0);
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
