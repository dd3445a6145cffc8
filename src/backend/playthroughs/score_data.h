#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Core::Utilities {

// One score of a session playthrough. `sub_values` is never written: the record writer leaves
// tables out.
struct ScoreData {
  std::string token;
  std::int32_t max = 0;
  std::int32_t total = 0;
  std::map<std::string, std::int32_t> sub_values;
};

}  // namespace Core::Utilities
