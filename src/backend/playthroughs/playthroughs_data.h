#pragma once

#include <string>

#include "backend/playthroughs/session_playthrough_data.h"

namespace Core::Utilities {

// The body of the session variant's playthrough requests (and of the REST login screen's test
// playthroughs).
struct PlaythroughsData {
  SessionPlaythroughData sessionPlaythrough;

  // {"sessionPlaythrough":{"scenario":..,"state":..,"scores":[{"token","max","total"}..]}}
  std::string ToJson() const;
};

}  // namespace Core::Utilities
