// Debug operations that put test data on the platform: the data sender run after a sign-in (only
// where the deployment switches it on) and the update and close of one fixed test playthrough.

#include <algorithm>

#include "app/js_mediator.h"
#include "backend/api/aws_helper.h"
#include "backend/playthroughs/playthrough.h"
#include "backend/playthroughs/playthroughs_data.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "login/login_screen_aws.h"

namespace Core {

namespace {

constexpr float kIdPollSeconds = 0.05f;

bool StillPending(const Backend::Playthrough::Ptr& playthrough) {
  const auto& pending = Backend::Playthrough::PendingPlaythroughs();
  return std::find(pending.begin(), pending.end(), playthrough) != pending.end();
}

}  // namespace

engine::Routine LoginScreenAWS::SendFakeData() {
  // Each run creates real playthroughs on the platform; a learner's sign-in must not.
  if (!settings_.sendFakeData) co_return;
  for (const std::string& token : settings_.fakeDataTokens) {
    co_await StartRoutine(CreatePlaythroughForScenario(token), "CreatePlaythroughForScenario");
  }
}

engine::Routine LoginScreenAWS::CreatePlaythroughForScenario(std::string scenario) {
  auto playthrough = Backend::Playthrough::Start(scenario);
  const double deadline = engine::Time::realtimeSinceStartup() + settings_.fakeDataIdWaitSeconds;
  auto waiting = [&] { return engine::Time::realtimeSinceStartup() < deadline; };
  // The id arrives with the platform's answer to the start; a refused start never gives one.
  while (playthrough->Id() <= 0 && waiting()) {
    Backend::Playthrough::ProcessActions();
    co_await engine::WaitForSeconds(kIdPollSeconds);
  }
  if (playthrough->Id() <= 0) {
    engine::Debug::LogWarning("Test playthrough for " + scenario + " got no id within " +
                              std::to_string(static_cast<int>(settings_.fakeDataIdWaitSeconds)) +
                              " s; going on");
    co_return;
  }
  // Closed again, so the next start finds no open playthrough and none stays open after the run.
  playthrough->Finish(Backend::Playthrough::Scores(std::vector<Backend::Api::PlaythroughScore>{}));
  while (StillPending(playthrough) && waiting()) {
    Backend::Playthrough::ProcessActions();
    co_await engine::WaitForSeconds(kIdPollSeconds);
  }
}

void LoginScreenAWS::TestUpdate() {
  StartRoutine(DoTestPatch("updated", 500, "TESTUPDATE: "), "DoTestUpdate");
}

void LoginScreenAWS::TestClose() {
  StartRoutine(DoTestPatch("stopped", 800, "TESTCLOSE: "), "DoTestClose");
}

engine::Routine LoginScreenAWS::DoTestPatch(std::string state, int total, std::string logPrefix) {
  Utilities::PlaythroughsData body;
  body.sessionPlaythrough.state = state;
  Utilities::ScoreData score;
  score.token = "score_token";
  score.max = 1000;
  score.total = total;
  body.sessionPlaythrough.scores.push_back(score);
  auto request = Network::AWSHelper::Patch(
      JSMediator::APIUrl() + "api/v1/playthroughs/" + std::to_string(settings_.testPlaythroughId),
      body.ToJson());
  co_await StartRoutine(SendAndWait(request));
  engine::Debug::Log(logPrefix +
                     (request->Error().empty() ? request->TextWithoutBom() : request->Error()));
}

}  // namespace Core
