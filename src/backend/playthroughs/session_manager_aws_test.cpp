// The REST session variant: its request bodies, and a session opened and stopped on the loopback
// platform.
#include "backend/playthroughs/session_manager_aws.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/loopback_server.h"

namespace Core::Utilities {
namespace {

TEST(PlaythroughsDataTest, BodiesHoldScenarioStateAndScoresWithoutSubValues) {
  PlaythroughsData open;
  open.sessionPlaythrough.scenario = "SignOn";
  EXPECT_EQ(open.ToJson(),
            R"({"sessionPlaythrough":{"scenario":"SignOn","state":"","scores":[]}})");

  PlaythroughsData close = open;
  close.sessionPlaythrough.state = "stopped";
  ScoreData safety{"Safety", 1000, 30, {{"hidden", 1}}};
  close.sessionPlaythrough.scores = {safety, ScoreData{"Teamwork", 1000, 12, {}}};
  EXPECT_EQ(
      close.ToJson(),
      R"({"sessionPlaythrough":{"scenario":"SignOn","state":"stopped","scores":[)"
      R"({"token":"Safety","max":1000,"total":30},{"token":"Teamwork","max":1000,"total":12}]}})");
}

class SessionManagerAWSTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    BackendPlatformTest::SetUp();
    SessionManager::ResetStatics();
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
  ASSERT_EQ(&SessionManager::Instance(), manager_);
  SessionManager::OpenSession(Recorder());
  ASSERT_TRUE(RunFrames([&] { return !completions_.empty(); }));
  EXPECT_EQ(completions_, std::vector<bool>{true});
  ASSERT_EQ(platform_->Playthroughs().size(), 1u);
  EXPECT_EQ(SessionManager::SessionId(), platform_->Playthroughs()[0].id);

  SessionManager::CloseSession(Recorder());
  ASSERT_TRUE(RunFrames([&] { return completions_.size() == 2; }));
  EXPECT_EQ(completions_, (std::vector<bool>{true, true}));
  EXPECT_EQ(SessionManager::SessionId(), -1);
  EXPECT_EQ(platform_->Playthroughs()[0].state, "Stopped");
  ASSERT_TRUE(manager_->CurrentPlaythroughData);
  EXPECT_EQ(manager_->CurrentPlaythroughData->sessionPlaythrough.state, "stopped");
}

TEST_F(SessionManagerAWSTest, ARefusedCreationIsAFailedAttemptAndTheNextOneOpens) {
  testsupport::LoopbackServer server;
  int calls = 0;
  server.Server().Post("/api/v1/playthroughs",
                       [&](const httplib::Request&, httplib::Response& res) {
                         if (calls++ == 0) {
                           res.status = 409;
                           res.set_content(R"({"message":"conflict"})", "application/json");
                         } else {
                           res.status = 201;
                           res.set_content(R"({"id":77,"state":"Started"})", "application/json");
                         }
                       });
  ASSERT_NE(server.Start(), 0);
  JSMediator::SetAPIUrl(server.Url("/"));
  SessionManager::OpenSession(Recorder());
  ASSERT_TRUE(RunFrames([&] { return completions_.size() == 2; }));
  EXPECT_EQ(completions_, (std::vector<bool>{false, true}));
  EXPECT_EQ(SessionManager::SessionId(), 77);
  EXPECT_EQ(server.LastRequest().body,
            R"({"sessionPlaythrough":{"scenario":"SignOn","state":"","scores":[]}})");
  EXPECT_EQ(server.LastRequest().headers.find("API-Token")->second, kApiToken);
  engine::WebRequestPump::AbortAll();
  server.Stop();
}

}  // namespace
}  // namespace Core::Utilities
