#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/api/api_attributes.h"
#include "backend/api/api_request_definition.h"
#include "backend/api/playthrough_data.h"

namespace Core::Backend::Api {

// The empty answer of a playthrough modification; any object, or an empty body, reads into it.
struct PlaythroughModifiedResponse {
  static const ApiResponseDataAttribute& ResponseData();
};
void from_json(const nlohmann::json& json, PlaythroughModifiedResponse& response);

// PATCH "/playthroughs/{playthrough_id}" with {"playthrough": {"state": ..., "scores": [...]}}.
class ModifyPlaythroughRequest
    : public ApiRequestDefinition<ModifyPlaythroughRequest, PlaythroughModifiedResponse> {
 public:
  struct PlaythroughModification {
    std::string Id;  // decimal; part of the URL, never of the body
    PlaythroughData::LifetimeState State = PlaythroughData::LifetimeState::Created;
    std::optional<std::vector<PlaythroughScore>> Scores;
  };

  // Copies id, state and scores. Throws ArgumentOutOfRangeException ("playthrough") for an id of
  // zero or less.
  explicit ModifyPlaythroughRequest(const PlaythroughData& playthrough);
  // Throws ArgumentNullException ("playthrough") for none.
  explicit ModifyPlaythroughRequest(const PlaythroughData* playthrough);

  static const ApiRequestPathAttribute& RequestPath();
  static void MapRequestParameters(RequestParameterMapper<ModifyPlaythroughRequest>& mapper);
  nlohmann::ordered_json ToJson() const;

  std::string PlaythroughId() const { return playthroughModification.Id; }

  PlaythroughModification playthroughModification;
};

}  // namespace Core::Backend::Api
