/*
 * Speaks the JSON form of the session protocol by overriding the request strings, the score update
 * and the open and close routines; the base class still starts those routines and holds the
 * session id. One record, CurrentPlaythroughData, is made at the open and then reused: SetScores
 * refreshes its scores, the caller sets its state, and ToJson turns it into a request body. An
 * update is sent at once instead of being queued, while a close runs after the base has uploaded
 * its packets.
 */
#include "backend/playthroughs/session_manager_aws.h"

#include "app/js_mediator.h"
#include "backend/api/aws_helper.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/text/json.h"
#include "foundation/extensions.h"
#include "scoring/score_manager.h"
#include "scoring/score_renderer.h"

namespace Core::Utilities {
namespace {

using X = Core::Extension::Extensions;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SessionManagerAWS>("Core.Utilities.SessionManagerAWS")
      .Field("CurrentScenario", [](SessionManagerAWS& manager, const nlohmann::json& value) {
        manager.CurrentScenario = value.get<std::string>();
      });
  return true;
}();

}  // namespace

std::string SessionManagerAWS::StartPlaythroughRequestString() const {
  (void)kRegistered;
  // No separator is added, so the API root has to end in a slash.
  return JSMediator::APIUrl() + "api/v1/playthroughs";
}

std::string SessionManagerAWS::StopPlaythroughRequestString() const {
  return JSMediator::APIUrl() + "api/v1/playthroughs/" + std::to_string(SessionId());
}

bool SessionManagerAWS::IsSuccess(const engine::WebRequest& request) {
  return request.IsDone() && !request.IsNetworkError() && request.ResponseCode() < 400;
}

// Creates the record on first use, which covers a session adopted through ForceSessionOpen, where
// no open routine has made one.
PlaythroughsData& SessionManagerAWS::Record() {
  if (!CurrentPlaythroughData) {
    CurrentPlaythroughData = PlaythroughsData{};
    CurrentPlaythroughData->sessionPlaythrough.scenario = CurrentScenario;
  }
  return *CurrentPlaythroughData;
}

bool SessionManagerAWS::SetScores() {
  ScoreManager* manager = ScoreManager::Exists() ? ScoreManager::Instance() : nullptr;
  // Returning before the record is touched leaves the scores of an earlier update in place.
  if (manager == nullptr) return false;
  std::vector<ScoreData> scores;
  for (const auto& readout : manager->ScoreRendrers) {
    // A readout the scene lost is skipped, as the base's score packet does.
    if (readout)
      scores.push_back(ScoreData{readout->Name(), kScoreMax, readout->ScoreModificator(), {}});
  }
  Record().sessionPlaythrough.scores = std::move(scores);
  return true;
}

void SessionManagerAWS::SendScoreUpdate() {
  if (!SetScores()) return;
  Record().sessionPlaythrough.state = "updated";
  auto request = Network::AWSHelper::Patch(StopPlaythroughRequestString(), Record().ToJson());
  // The listener is attached before Send, so no outcome can be missed. A failure is only logged:
  // there is no retry, and the next update or close carries the full scores again.
  request->AddCompletedListener([](engine::WebRequest& done) {
    if (!IsSuccess(done))
      engine::Debug::LogWarning("Save scores failed with return: " + done.Error());
  });
  request->Send();
}

engine::Routine SessionManagerAWS::OpenSessionOnServer(Completion onComplete) {
  if (IsSessionOpen()) {
    engine::Debug::LogWarning("Session already open: " + std::to_string(SessionId()));
    X::SafeInvoke(onComplete, true);
    co_return;
  }
  // Each open starts from a new record, so scores and state of an earlier session don't leak into
  // this one. The body is serialised once and shared by all tries.
  CurrentPlaythroughData = PlaythroughsData{};
  CurrentPlaythroughData->sessionPlaythrough.scenario = CurrentScenario;
  const std::string json = CurrentPlaythroughData->ToJson();
  for (int attempt = 0; attempt < kMaxTries && !IsSessionOpen(); ++attempt) {
    auto request = Network::AWSHelper::Post(StartPlaythroughRequestString(), json);
    request->Send();
    for (int waited = 0; waited < kTrySeconds && !request->IsDone(); ++waited)
      co_await engine::WaitForSeconds(1);
    if (!request->IsDone()) {
      // An overdue creation is aborted before the next try posts another one.
      request->Abort();
      continue;
    }
    std::optional<std::int32_t> id;
    std::string error = request->Error();
    if (IsSuccess(*request)) {
      auto answer = engine::Json::Parse(request->Text(), StartPlaythroughRequestString());
      if (answer) id = engine::Json::TryGet<std::int32_t>(*answer, "id");
      // A successful status alone opens nothing: an answer that isn't JSON or lacks an "id" ends
      // as a failed attempt with its own error text.
      if (!id) error = answer ? "no playthrough id in " + request->Text() : answer.Error();
    }
    OpenAttemptEnded(attempt, id, error, onComplete);
  }
}

engine::Routine SessionManagerAWS::CloseSessionOnServer(Completion onComplete) {
  if (CloseOffline(onComplete)) co_return;
  const std::string url = StopPlaythroughRequestString();
  if (Traces(TraceLevel::Info)) engine::Debug::Log("STOP REQUEST: " + url);
  // The result is ignored on purpose: without a score manager the close still goes out, with the
  // scores the record already holds.
  SetScores();
  Record().sessionPlaythrough.state = "stopped";
  const std::string json = Record().ToJson();
  for (int attempt = 1; attempt <= kMaxTries && IsSessionOpen(); ++attempt) {
    StopAttemptStarted(attempt);
    auto request = Network::AWSHelper::Patch(url, json);
    request->Send();
    for (int waited = 0; waited < kTrySeconds && !request->IsDone(); ++waited)
      co_await engine::WaitForSeconds(1);
    // IsSuccess also requires the request to be done, so a try that ran out of time falls through
    // to the Abort below, as a refused one does.
    if (IsSuccess(*request)) {
      Closed(onComplete);
      co_await engine::NextFrame();
      co_return;
    }
    request->Abort();
  }
  if (IsSessionOpen()) {
    engine::Debug::LogError("Failed to close session!");
    X::SafeInvoke(onComplete, false);
  }
}

}  // namespace Core::Utilities
