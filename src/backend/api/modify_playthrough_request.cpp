/*
 * Turns a playthrough into the PATCH that reports its state and scores. The constructors check the
 * playthrough and copy what is sent, so later changes to it do not alter the request. The id
 * travels through MapRequestParameters into the URL, while state and scores go through ToJson into
 * the body.
 */
#include "backend/api/modify_playthrough_request.h"

#include "foundation/argument_exception.h"

namespace Core::Backend::Api {
namespace {

// Lets the pointer constructor test for null inside its delegation, before the reference is
// formed.
const PlaythroughData& Checked(const PlaythroughData* playthrough) {
  if (playthrough == nullptr) throw ArgumentNullException("playthrough");
  return *playthrough;
}

}  // namespace

const ApiResponseDataAttribute& PlaythroughModifiedResponse::ResponseData() {
  static const ApiResponseDataAttribute attribute("/playthroughs/{playthrough_id}");
  return attribute;
}

void from_json(const nlohmann::json&, PlaythroughModifiedResponse&) {}

ModifyPlaythroughRequest::ModifyPlaythroughRequest(const PlaythroughData* playthrough)
    : ModifyPlaythroughRequest(Checked(playthrough)) {}

ModifyPlaythroughRequest::ModifyPlaythroughRequest(const PlaythroughData& playthrough) {
  // The id becomes a URL segment, so zero or a negative number is refused before a request exists.
  if (playthrough.Id <= 0) {
    throw ArgumentOutOfRangeException("playthrough",
                                      "Playthrough.Id must not be less than or equal to zero");
  }
  playthroughModification.Id = std::to_string(playthrough.Id);
  playthroughModification.State = playthrough.State;
  playthroughModification.Scores = playthrough.Scores;
}

const ApiRequestPathAttribute& ModifyPlaythroughRequest::RequestPath() {
  static const ApiRequestPathAttribute attribute("/playthroughs/{playthrough_id}",
                                                 HttpMethod::Patch, TokenRequirement::AccessAndApi);
  return attribute;
}

void ModifyPlaythroughRequest::MapRequestParameters(
    RequestParameterMapper<ModifyPlaythroughRequest>& mapper) {
  // The name must match the "{playthrough_id}" placeholder in RequestPath.
  mapper.Add(UrlSegmentParameterAttribute("playthrough_id"),
             &ModifyPlaythroughRequest::PlaythroughId);
}

nlohmann::ordered_json ModifyPlaythroughRequest::ToJson() const {
  nlohmann::ordered_json modification;
  modification["state"] = PlaythroughData::ToString(playthroughModification.State);
  if (playthroughModification.Scores) {
    modification["scores"] = *playthroughModification.Scores;
  } else {
    // Missing scores are written as an explicit null, which stays distinct from the empty array of
    // a playthrough with an empty score list.
    modification["scores"] = nullptr;
  }
  nlohmann::ordered_json body;
  body["playthrough"] = std::move(modification);
  return body;
}

}  // namespace Core::Backend::Api
