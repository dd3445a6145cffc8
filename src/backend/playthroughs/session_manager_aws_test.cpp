// The REST session variant: its request bodies, and a session opened and stopped on the loopback
// platform.
#include "backend/playthroughs/session_manager_aws.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "scoring/score_manager.h"
#include "scoring/score_renderer.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/loopback_server.h"

namespace Core::Utilities {
namespace {

// Compares whole strings, so the key order and the empty "state" and "scores" of an opening body
// are fixed along with the values.
TEST(PlaythroughsDataTest, BodiesHoldScenarioStateAndScoresWithoutSubValues) {
  PlaythroughsData open;
  open.sessionPlaythrough.scenario = "SignOn";
  EXPECT_EQ(open.ToJson(),
            R"({"sessionPlaythrough":{"scenario":"SignOn","state":"","scores":[]}})");

  PlaythroughsData close = open;
  close.sessionPlaythrough.state = "stopped";
  // Carries a sub-value on purpose; the expected text below has no trace of it.
  ScoreData safety{"Safety", 1000, 30, {{"hidden", 1}}};
  close.sessionPlaythrough.scores = {safety, ScoreData{"Teamwork", 1000, 12, {}}};
  EXPECT_EQ(
      close.ToJson(),
      R"({"sessionPlaythrough":{"scenario":"SignOn","state":"stopped","scores":[)"
      R"({"token":"Safety","max":1000,"total":30},{"token":"Teamwork","max":1000,"total":12}]}})");
}

// Puts a SessionManagerAWS into a fresh scene for each test and records every completion in order,
// so tests can check how often a callback ran as well as its result.
class SessionManagerAWSTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    BackendPlatformTest::SetUp();
    // The session id is static and would carry over from the test before.
    SessionManager::ResetStatics();
    // A positive id here would be adopted by OnStart, and OpenSession would then report success
    // without sending a request.
    DataCarrier::playthroughId = 0;
    engine::Scene& scene = engine::Scenes::CreateScene("Game");
    manager_ = engine::SceneObject::Create("Session", &scene)->AddComponent<SessionManagerAWS>();
    manager_->CurrentScenario = "SignOn";
  }
  void TearDown() override {
    SessionManager::ResetStatics();
    BackendPlatformTest::TearDown();
  }
  SessionManager::Completion Recorder() {
    return [this](bool ok) { completions_.push_back(ok); };
  }

  SessionManagerAWS* manager_ = nullptr;
  std::vector<bool> completions_;
};

TEST_F(SessionManagerAWSTest, OpensAndStopsAPlaythroughOnThePlatform) {
  // The static calls below go through Instance(), so they exercise the REST overrides only if it
  // is this component.
  ASSERT_EQ(&SessionManager::Instance(), manager_);
  SessionManager::OpenSession(Recorder());
  // The open is a coroutine, so frames have to run until the completion arrives.
  ASSERT_TRUE(RunFrames([&] { return !completions_.empty(); }));
  EXPECT_EQ(completions_, std::vector<bool>{true});
  ASSERT_EQ(platform_->Playthroughs().size(), 1u);
  EXPECT_EQ(SessionManager::SessionId(), platform_->Playthroughs()[0].id);

  SessionManager::CloseSession(Recorder());
  ASSERT_TRUE(RunFrames([&] { return completions_.size() == 2; }));
  EXPECT_EQ(completions_, (std::vector<bool>{true, true}));
  // A completed close leaves -1, not the 0 of a session that was never opened.
  EXPECT_EQ(SessionManager::SessionId(), -1);
  // The platform keeps its own spelling of the state; the record checked below holds the lowercase
  // one that was sent.
  EXPECT_EQ(platform_->Playthroughs()[0].state, "Stopped");
  ASSERT_TRUE(manager_->CurrentPlaythroughData);
  EXPECT_EQ(manager_->CurrentPlaythroughData->sessionPlaythrough.state, "stopped");
}

TEST_F(SessionManagerAWSTest, TheScoreReadoutsOfTheSceneGoUpWithTheUpdateAndTheClose) {
  engine::SceneObject::Create("Score")->AddComponent<ScoreManager>();
  ScoreManager* scores = ScoreManager::Instance();
  ASSERT_NE(scores, nullptr);
  scores->ScoreRendrers.push_back(std::make_shared<ScoreRenderer>(scores, "Safety", false));
  scores->ScoreRendrers.back()->SetScore(30);
  scores->ScoreRendrers.push_back(std::make_shared<ScoreRenderer>(scores, "Teamwork", false));
  scores->ScoreRendrers.back()->SetScore(12);
  SessionManager::OpenSession(Recorder());
  ASSERT_TRUE(RunFrames([&] { return !completions_.empty(); }));
  ASSERT_TRUE(SessionManager::IsSessionOpen());

  // The override is protected in SessionManagerAWS, so the call goes through the base reference
  // and reaches it by virtual dispatch.
  SessionManager::Instance().SendScoreUpdate();
  // The platform records the request just before it applies it.
  ASSERT_TRUE(RunFrames([&] { return platform_->Playthroughs()[0].state == "Updated"; }));
  EXPECT_EQ(platform_->Playthroughs()[0].scores.size(), 2u);

  // A change still pending on a readout counts: the close sends what the learner sees.
  scores->ScoreRendrers.back()->SetScoreModificator(5);
  // The close collects the scores anew instead of resending those of the update, which is how the
  // pending 5 gets in.
  SessionManager::CloseSession(Recorder());
  ASSERT_TRUE(RunFrames([&] { return completions_.size() == 2; }));
  EXPECT_EQ(completions_, (std::vector<bool>{true, true}));
  const auto record = platform_->Playthroughs().at(0);
  EXPECT_EQ(record.state, "Stopped");
  ASSERT_EQ(record.scores.size(), 2u);
  EXPECT_EQ(record.scores[0]["token"], "Safety");
  EXPECT_EQ(record.scores[0]["max"], 1000);
  EXPECT_EQ(record.scores[0]["total"], 30);
  EXPECT_EQ(record.scores[1]["token"], "Teamwork");
  // The set score of 12 plus the pending change of 5.
  EXPECT_EQ(record.scores[1]["total"], 17);
  // What went over the wire: the session form, without sub-values.
  const auto patches = platform_->Events("playthrough.patch");
  // One request for the update and one for the close; a repeated stop try would make it three.
  ASSERT_EQ(patches.size(), 2u);
  EXPECT_EQ(patches[0].payload["body"]["sessionPlaythrough"]["state"], "updated");
  const nlohmann::json closeBody = patches[1].payload["body"]["sessionPlaythrough"];
  EXPECT_EQ(closeBody["state"], "stopped");
  ASSERT_EQ(closeBody["scores"].size(), 2u);
  EXPECT_FALSE(closeBody["scores"][0].contains("sub_values"));
}

TEST_F(SessionManagerAWSTest, AScoreUpdateWithoutAScoreManagerSendsNothing) {
  SessionManager::OpenSession(Recorder());
  ASSERT_TRUE(RunFrames([&] { return !completions_.empty(); }));
  ASSERT_EQ(ScoreManager::Instance(), nullptr);
  // Counted after the open, so the creation request is already included and any increase must come
  // from the update.
  const auto before = platform_->Requests().size();
  SessionManager::Instance().SendScoreUpdate();
  // Gives a request sent by mistake a few frames to show up before the count is compared.
  Frames(5);
  EXPECT_EQ(platform_->Requests().size(), before);
  EXPECT_TRUE(platform_->Events("playthrough.patch").empty());
}

TEST_F(SessionManagerAWSTest, ARefusedCreationIsAFailedAttemptAndTheNextOneOpens) {
  testsupport::LoopbackServer server;
  int calls = 0;
  server.Server().Post("/api/v1/playthroughs",
                       [&](const httplib::Request&, httplib::Response& res) {
                         // The first call answers 409, which is no network error but fails the
                         // below-400 rule; the second answers 201 with id 77.
                         if (calls++ == 0) {
                           res.status = 409;
                           res.set_content(R"({"message":"conflict"})", "application/json");
                         } else {
                           res.status = 201;
                           res.set_content(R"({"id":77,"state":"Started"})", "application/json");
                         }
                       });
  ASSERT_NE(server.Start(), 0);
  // The address is read anew for each try, so setting it before the open is enough to send them
  // all to this server. The root ends in the slash that the path needs.
  JSMediator::SetAPIUrl(server.Url("/"));
  SessionManager::OpenSession(Recorder());
  ASSERT_TRUE(RunFrames([&] { return completions_.size() == 2; }));
  // The completion runs once per answered attempt: false for the 409, then true for the 201, from
  // a single OpenSession call.
  EXPECT_EQ(completions_, (std::vector<bool>{false, true}));
  EXPECT_EQ(SessionManager::SessionId(), 77);
  // The last request is the second try, which shows that a retry repeats the opening body
  // unchanged.
  EXPECT_EQ(server.LastRequest().body,
            R"({"sessionPlaythrough":{"scenario":"SignOn","state":"","scores":[]}})");
  EXPECT_EQ(server.LastRequest().headers.find("API-Token")->second, kApiToken);
  engine::WebRequestPump::AbortAll();
  server.Stop();
}

}  // namespace
}  // namespace Core::Utilities
