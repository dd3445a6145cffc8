#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "backend/api/api_attributes.h"
#include "backend/api/api_request_definition.h"
#include "backend/api/playthrough_data.h"

namespace Core::Backend::Api {

// POST "/playthroughs" with {"playthrough": {"scenario": token}}; answered with the created
// playthrough and its id.
class CreatePlaythroughRequest
    : public ApiRequestDefinition<CreatePlaythroughRequest, PlaythroughData> {
 public:
  struct PlaythroughCreation {
    std::string ScenarioToken;
  };

  explicit CreatePlaythroughRequest(std::string scenarioId);

  static const ApiRequestPathAttribute& RequestPath();
  nlohmann::ordered_json ToJson() const;

  PlaythroughCreation playthrough;
};

}  // namespace Core::Backend::Api
