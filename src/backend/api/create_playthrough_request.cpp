/*
 * Describes the call that creates a playthrough: the constructor keeps the scenario token,
 * RequestPath gives route, verb and required credentials, and ToJson wraps the token in a
 * "playthrough" object.
 */
#include "backend/api/create_playthrough_request.h"

namespace Core::Backend::Api {

CreatePlaythroughRequest::CreatePlaythroughRequest(std::string scenarioId)
    : playthrough{std::move(scenarioId)} {}

const ApiRequestPathAttribute& CreatePlaythroughRequest::RequestPath() {
  // Static because callers receive a reference that must outlive the call.
  static const ApiRequestPathAttribute attribute("/playthroughs", HttpMethod::Post,
                                                 TokenRequirement::AccessAndApi);
  return attribute;
}

nlohmann::ordered_json CreatePlaythroughRequest::ToJson() const {
  nlohmann::ordered_json creation;
  creation["scenario"] = playthrough.ScenarioToken;
  nlohmann::ordered_json body;
  body["playthrough"] = std::move(creation);
  return body;
}

}  // namespace Core::Backend::Api
