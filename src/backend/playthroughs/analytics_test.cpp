/*
 * Checks what analytics calls put on the wire by pointing the gateway settings at a loopback HTTP
 * server and reading back the requests it recorded. The fixture writes a settings file into a
 * temporary content folder, reloads the settings and gives the mediator known credentials and a
 * user id. The event tests then fire events and call Arrived, which runs frames until the requests
 * are in and none is in flight. One test sends its events to a DevPlatform instance instead and
 * counts what was stored. Settings, mediator, playthrough and survey state are static, so SetUp
 * puts them into a known state first.
 */
#include "backend/playthroughs/analytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "backend/backend_settings.h"
#include "backend/playthroughs/playthrough.h"
#include "devplatform/dev_platform.h"
#include "devplatform/platform_log.h"
#include "engine/core/application.h"
#include "engine/resources/files.h"
#include "engine/web/web_request_pump.h"
#include "foundation/execute.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace Core::Backend {
namespace {

// Goes into the settings file and is compared with the x-api-key header; the DevPlatform test
// configures the same text on the receiving side.
constexpr const char* kGatewayKey = "GatewayKeyOfFortyAlphanumerics0000000000";

// What the dialog engine hands over for a selected node.
struct FakeNode {
  struct Score {
    std::string Name;
    int Value;
  };
  struct MetaData {
    std::string Color;
  };
  bool IsPlayer = true;
  std::vector<Score> Scores;
  MetaData Meta;
  int dialogId = 3;
  int id = 12;
  // The default ids 3 and 12 give "D3N12", the NodeId expected in the node test.
  std::string GetName() const { return "D" + std::to_string(dialogId) + "N" + std::to_string(id); }
};

class AnalyticsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Core::Utilities::Execute::Instance();
    // The content path is shared by the whole process, so it is remembered here and put back in
    // TearDown.
    previousContent_ = engine::Application::contentPath();
    JSMediator::ResetToDefaults();
    Playthrough::ResetState();
    Analytics::Survey::Reset();
    Analytics::Survey::Url.clear();
    Analytics::Survey::IsRequired = false;
    server_.Server().Post("/prod/scheduleevent",
                          [](const httplib::Request&, httplib::Response& res) {
                            res.set_content("{}", "application/json");
                          });
    // The server is started before its URL goes into the settings; a result of 0 counts as a
    // failed start.
    ASSERT_NE(server_.Start(), 0);
    UseGateway(server_.Url(""));
    // These platform credentials are set so that the first test can show that they do not travel
    // with an event.
    JSMediator::SetAPIToken("platform-api-key");
    JSMediator::SetAccess("learner-access-token");
    JSMediator::SetUserDataId(1234);
  }
  void TearDown() override {
    // Requests are aborted and idle connections closed before the server stops, so nothing of this
    // test still talks to it.
    engine::WebRequestPump::AbortAll();
    engine::WebRequestPump::CloseIdleConnections();
    server_.Stop();
    // The path goes back before the reload, so that the settings are read from the previous folder
    // and not from the temporary one.
    engine::Application::SetContentPath(previousContent_);
    BackendSettings::Reload();
    JSMediator::ResetToDefaults();
    Playthrough::ResetState();
    EngineTest::TearDown();
  }

  // Makes a gateway root and the shared key take effect. The content path has to point at the
  // temporary folder before Reload reads the settings, and a second call overwrites the first
  // file. The root is pasted into the JSON text without escaping, so it must not contain quotes or
  // backslashes.
  void UseGateway(const std::string& root) {
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(content_.path() / BackendSettings::kRelativePath,
                                                  R"({"analyticsGatewayRoot": ")" + root +
                                                      R"(", "analyticsApiKey": ")" + kGatewayKey +
                                                      "\"}"));
    engine::Application::SetContentPath(content_.path().string());
    BackendSettings::Reload();
  }

  // The events that arrived, once `count` have.
  std::vector<testsupport::LoopbackServer::RecordedRequest> Arrived(std::size_t count) {
    // Waits for enough recorded requests and also for none in flight, so the responses have been
    // dealt with too. The result can hold more than `count` requests, or fewer when the wait runs
    // out, so callers still check what they got.
    engine::WebRequestPump::RunUntil(
        [&] {
          Frames(1);
          return server_.RequestCount() >= count && engine::WebRequestPump::InFlightCount() == 0;
        },
        10);
    return server_.Requests();
  }

  testsupport::LoopbackServer server_;
  testsupport::TempDir content_;
  std::string previousContent_;
};

TEST_F(AnalyticsTest, AnEventCarriesTheGatewayKeyAndNoPlatformCredentials) {
  Analytics::FireScheduleEvent(Analytics::ApplicationTrainingBeginProcess);
  const auto requests = Arrived(1);
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(request.path, "/prod/scheduleevent");
  auto header = [&](const std::string& name) {
    auto it = request.headers.find(name);
    return it == request.headers.end() ? std::string("<none>") : it->second;
  };
  EXPECT_EQ(header("x-api-key"), kGatewayKey);
  EXPECT_EQ(header("API-Token"), "<none>");
  EXPECT_EQ(header("Authorization"), "<none>");
  EXPECT_EQ(header("Content-Type"), "application/json");

  // Before any playthrough: "na" and -1; the members in their order.
  const auto body = nlohmann::ordered_json::parse(request.body);
  // The body is parsed as ordered_json, which keeps the members in the order of the text; the
  // plain json type would sort them and hide a changed order.
  std::vector<std::string> keys;
  for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"ScenarioId", "ScheduleId", "PlaythroughId", "UserId",
                                            "EventName", "EventData"}));
  EXPECT_EQ(body["ScenarioId"], "na");
  EXPECT_EQ(body["PlaythroughId"], -1);
  EXPECT_EQ(body["UserId"], 1234);
  EXPECT_EQ(body["ScheduleId"], JSMediator::ScheduleId());
  EXPECT_TRUE(body["EventData"].is_null());
  // Neither key may show up in the log, although both were in use for this event or set for the
  // session.
  EXPECT_FALSE(log.Contains("platform-api-key"));
  EXPECT_FALSE(log.Contains(kGatewayKey));
}

// The type passed in matters only when it is None; otherwise the sign of the value decides. So -3
// passed as Positive is reported as "negative", and 0 passed as Negative as "neutral".
TEST_F(AnalyticsTest, ScoreEventsNameTheSignOfTheValueUnlessNoneWasAsked) {
  struct Case {
    int value;
    Analytics::ValueTypes type;
    std::string expected;
  };
  const std::vector<Case> cases = {{-3, Analytics::ValueTypes::Positive, "negative"},
                                   {0, Analytics::ValueTypes::Negative, "neutral"},
                                   {4, Analytics::ValueTypes::Neutral, "positive"},
                                   {-3, Analytics::ValueTypes::None, "none"}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The id carries the index of the case, as in "s2". The empty texts are expected back as null
    // for ContextType and Description, while "galley" arrives unchanged as Context.
    Analytics::FireScoreEvent("s" + std::to_string(i), "Safety", cases[i].value, cases[i].type, "",
                              "galley", "");
  }
  const auto requests = Arrived(cases.size());
  ASSERT_EQ(requests.size(), cases.size());
  // Events travel in parallel; each names its case by its id.
  for (const auto& request : requests) {
    const auto body = nlohmann::json::parse(request.body);
    // Takes the index back out of the id: "s2" without its first letter is 2.
    const std::size_t i = std::stoul(body["EventData"]["Id"].get<std::string>().substr(1));
    ASSERT_LT(i, cases.size());
    EXPECT_EQ(body["EventName"], "Score");
    EXPECT_EQ(body["EventData"]["ValueType"], cases[i].expected) << i;
    EXPECT_EQ(body["EventData"]["Value"], cases[i].value);
    EXPECT_TRUE(body["EventData"]["ContextType"].is_null());
    EXPECT_EQ(body["EventData"]["Context"], "galley");
    EXPECT_TRUE(body["EventData"]["Description"].is_null());
  }
}

TEST_F(AnalyticsTest, OnlyPlayerNodesAreReportedWithTheirScoresAndColour) {
  FakeNode npc;
  npc.IsPlayer = false;
  // Clears what SetUp may have logged, so that the check for an empty log covers the one call
  // below.
  log.Clear();
  Analytics::SendSelectedNode(npc);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(engine::WebRequestPump::InFlightCount(), 0u);

  // The started playthrough supplies the ScenarioId. The event is built right after the start,
  // before a server id is known, so PlaythroughId is still expected as -1.
  auto playthrough = Playthrough::Start("chapter-token");
  FakeNode player;
  player.Scores = {{"Safety", 2}, {"Teamwork", -1}};
  player.Meta.Color = "green";
  Analytics::SendSelectedNode(player);
  const auto requests = Arrived(1);
  // Starting the playthrough sends a request of its own, so the event is picked out by its path
  // and not by its position.
  std::string eventBody;
  for (const auto& r : requests) {
    if (r.path == "/prod/scheduleevent") eventBody = r.body;
  }
  ASSERT_FALSE(eventBody.empty());
  const auto body = nlohmann::json::parse(eventBody);
  EXPECT_EQ(body["EventName"], "DialogNodeSelection");
  EXPECT_EQ(body["ScenarioId"], "chapter-token");
  EXPECT_EQ(body["PlaythroughId"], -1);
  EXPECT_EQ(body["EventData"]["NodeId"], "D3N12");
  EXPECT_EQ(body["EventData"]["ParentNodeId"], "notImplemented");
  EXPECT_EQ(body["EventData"]["Color"], "green");
  EXPECT_EQ(body["EventData"]["Scores"][1], nlohmann::json({{"Name", "Teamwork"}, {"Value", -1}}));
  EXPECT_EQ(body["EventData"]["BestSiblingScores"], nlohmann::json::array());
  // The scenario token stays out of the log line.
  EXPECT_FALSE(log.Contains("chapter-token"));
  (void)playthrough;
}

// A call without a Url logs an error and does not use up the single opening, as the next call with
// a Url still opens. Reset permits another opening and keeps the Url, which is not set again
// before the last call.
TEST_F(AnalyticsTest, TheSurveyOpensOnceUntilReset) {
  Analytics::Survey::Open();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Survey.Url not set."), 1);
  Analytics::Survey::Url = "https://survey.example.com/s/1";
  const std::size_t before = engine::Application::openedURLs().size();
  Analytics::Survey::Open();
  Analytics::Survey::Open();
  EXPECT_EQ(engine::Application::openedURLs().size(), before + 1);
  // IsRequired is false since SetUp; that gives a warning but does not keep the survey from
  // opening.
  EXPECT_GE(log.Count(engine::LogLevel::Warning, "A survey has not been explictly required."), 1);
  Analytics::Survey::Reset();
  Analytics::Survey::Open();
  EXPECT_EQ(engine::Application::openedURLs().size(), before + 2);
}

TEST_F(AnalyticsTest, TheLoopbackPlatformAcceptsTheEvents) {
  devplatform::PlatformLog::SetEnabled(false);
  testsupport::TempDir platformDir;
  devplatform::DevPlatformConfig config;
  config.databasePath = (platformDir.path() / "platform.sqlite").string();
  config.dataRoot = platformDir.path().string();
  config.analyticsApiKey = kGatewayKey;
  devplatform::DevPlatform platform(config);
  ASSERT_TRUE(platform.Start());
  // Switches the settings from the recording server to the platform, whose address is asked for
  // after its start.
  UseGateway(platform.BaseUrl());
  Analytics::FireScoreEvent("s1", "Safety", 3);
  // FireEvent returns its request, so the test can wait for it and read the response code. The
  // score event above is covered by the later wait until nothing is in flight, and both together
  // make the two stored events.
  auto request = Analytics::FireEvent({"na", 7813, -1, 1234, "ApplicationTrainingClick", nullptr});
  ASSERT_TRUE(engine::WebRequestPump::WaitFor(*request, 10));
  EXPECT_EQ(request->ResponseCode(), 200) << request->Text();
  engine::WebRequestPump::RunUntil([] { return engine::WebRequestPump::InFlightCount() == 0; }, 10);
  EXPECT_EQ(platform.Events("analytics").size(), 2u);
  // The platform is a local object and is gone before TearDown runs, so idle connections to it are
  // closed here.
  engine::WebRequestPump::CloseIdleConnections();
}

}  // namespace
}  // namespace Core::Backend
