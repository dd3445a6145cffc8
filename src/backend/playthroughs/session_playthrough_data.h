#pragma once

#include <string>
#include <vector>

#include "backend/playthroughs/score_data.h"

namespace Core::Utilities {

// The playthrough a session reports: its scenario, "updated" or "stopped" (empty when created),
// and its scores.
struct SessionPlaythroughData {
  std::string scenario;
  std::string state;
  std::vector<ScoreData> scores;
};

}  // namespace Core::Utilities
