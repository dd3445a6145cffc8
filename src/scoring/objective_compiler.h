#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scoring/mission_condition.h"

namespace Core {

// What one objective line says, ready for MissionObjective::Factory.
struct ObjectiveData {
  std::shared_ptr<Core::ParsedObjective> ParsedObjective;
  // The type word as written.
  std::string Type;
  int Count = 0;
  std::optional<std::vector<std::string>> Primaries;
  std::optional<std::vector<std::string>> Secondaries;
  // The localization token between the quotes.
  std::optional<std::string> Description;
  // What follows "about" in a talk-to line: the dialog to enable.
  std::optional<std::string> Meta;
  int Seconds = 0;
  bool Must = false;
  std::string Raw;
};

// Compiles one objective line:
//   ["description"] must|may <type> <arguments> [within <n> seconds|minutes]
// optionally split into conditional parts ("if < hastag:alarm > ... elseif ... else ..."). The
// keywords count only as whole words at their places, outside the quoted description, so names
// and descriptions keep every letter. Of the conditional parts, the unconditional ones always
// apply and, of each if/elseif/else chain, the first whose condition holds; later parts overwrite
// what earlier ones set. Every part is checked, so a malformed branch is found whatever holds.
class ObjectiveCompiler {
 public:
  explicit ObjectiveCompiler(const std::string& raw);

  // The trimmed line.
  const std::string raw;

  // Fills data; false (with a logged error naming the line) when the line cannot be taken apart,
  // or (logged) when no part's condition holds, so there is no objective to make.
  bool TryCompile(ObjectiveData& data) const;
};

// Trims white space of every kind from both ends.
std::string TrimMissionText(std::string_view text);

}  // namespace Core
