#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Core {

class GameEvent;

// Reads the items of the game description's event list. An item is three fields separated by
// ";": group index, name and constraint (blanks are already gone). The constraint is either a
// time window ("5min", "45sec", "2min30sec") or a number of repeats ("#2", or a bare "2").
class GameEventCSVParser {
 public:
  // Null, with an error line naming the item and the reason, when it has fewer than three
  // fields, its group index is not a whole number, or its constraint is neither a number of
  // repeats nor a time window (also a negative one, or one out of range).
  static std::shared_ptr<GameEvent> ParseGameEvent(const std::string& line);
  // The events in item order; rejected items are left out.
  static std::vector<std::shared_ptr<GameEvent>> ParseGameEvents(
      const std::vector<std::string>& lines);
};

}  // namespace Core
