#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "backend/api/playthrough_score.h"
#include "engine/text/enum_names.h"

namespace Core::Backend::Api {

// A playthrough as the backend returns it. Only made with a positive id: an answer without one
// cannot be read.
class PlaythroughData {
 public:
  enum class LifetimeState { Created = 0, Started = 1, Updated = 2, Stopped = 3 };

  // Throws ArgumentOutOfRangeException ("id") for an id of zero or less.
  PlaythroughData(std::int32_t id, LifetimeState state);

  LifetimeState State;
  std::optional<std::vector<PlaythroughScore>> Scores;
  std::string ScenarioToken;
  std::int32_t Id;
  std::int32_t ScenarioId = 0;
  std::int32_t ScheduleId = 0;
  std::int32_t UserId = 0;
  // ISO 8601 texts as the backend wrote them.
  std::string CreatedAt;
  std::string UpdatedAt;

  static std::string ToString(LifetimeState state);
  // Nothing for a name that is none of the states.
  static std::optional<LifetimeState> ParseState(const std::string& name);
};

std::span<const engine::EnumName<PlaythroughData::LifetimeState>> EnumNames(
    PlaythroughData::LifetimeState);

// The state as its name; reading takes the name (or its number).
void to_json(nlohmann::ordered_json& json, PlaythroughData::LifetimeState state);
PlaythroughData::LifetimeState StateFromJson(const nlohmann::json& json);

}  // namespace Core::Backend::Api

namespace nlohmann {
// Read through the constructor, matching "id" and "state", then the other members.
template <>
struct adl_serializer<Core::Backend::Api::PlaythroughData> {
  static Core::Backend::Api::PlaythroughData from_json(const json& json);
};
}  // namespace nlohmann
