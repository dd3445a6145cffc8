#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/console_command.h"

namespace Core::ConsoleSystem {

// "score:scoreName;value": publishes a SCORE message for the named score of the catalogue with
// the given whole value, at the world origin. Fails when the name or the value is missing, the
// value is no whole number, or the catalogue has no score of that exact name.
class ScoreCommand : public ConsoleCommand {
 public:
  static constexpr const char* kFormat = "score:scoreName;value";

  ScoreCommand();

  // The argument's parts between ";", empty parts dropped.
  static std::vector<std::string> SplitArgument(std::string_view argument);
  // A whole decimal number in the 32-bit range with an optional sign and blanks around it.
  static std::optional<std::int32_t> ParseValue(std::string_view text);

 private:
  static bool Run(const std::string& argument);
};

}  // namespace Core::ConsoleSystem
