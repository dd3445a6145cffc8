#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Core::Utilities {

// A play made without connection, as the device's preference store kept it.
struct OfflineData {
  std::array<std::int32_t, 3> Moods{};
  std::int32_t Score = 0;
  std::vector<std::string> Achievements;
  std::vector<std::string> Scores;
};

}  // namespace Core::Utilities
