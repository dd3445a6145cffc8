#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace Core::Backend::Api {

// One reported score; the member names of its JSON are the backend's.
struct PlaythroughScore {
  std::string Token;
  bool AffectsHighScore = false;
  bool AffectsPercentage = false;
  bool AffectsNone = false;
  std::int32_t Max = 0;
  std::int32_t Total = 0;
  // Written as an empty object when nothing was added.
  std::map<std::string, std::int32_t> SubValues;

  // For logs; the sub-values are not listed.
  std::string ToString() const;

  friend bool operator==(const PlaythroughScore&, const PlaythroughScore&) = default;
};

void to_json(nlohmann::ordered_json& json, const PlaythroughScore& score);
// Missing members keep their defaults; a member of the wrong kind throws nlohmann's type error.
void from_json(const nlohmann::json& json, PlaythroughScore& score);

}  // namespace Core::Backend::Api
