// The older session protocol against the loopback score service, and its edge cases against a
// scripted server.
#include "backend/playthroughs/session_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/config.h"
#include "app/data_carrier.h"
#include "dialogs/storyline.h"
#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "scoring/achievement.h"
#include "scoring/achievement_manager.h"
#include "scoring/score_manager.h"
#include "scoring/score_renderer.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/loopback_server.h"

namespace Core::Utilities {
namespace {

// Runs the manager against the platform fixture's score service. The session, the carrier's
// playthrough id, the configuration and the survey flag are shared by the whole process, so the
// fixture puts them back around each test; a value left over would change what the next test sees.
class SessionManagerTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    BackendPlatformTest::SetUp();
    SessionManager::ResetStatics();
    // A kept id is adopted when the manager starts, as the carrier test below shows with 555, so
    // the id is cleared here to let a test begin without a session.
    DataCarrier::playthroughId = 0;
    Config::Reset();
  }
  void TearDown() override {
    SessionManager::ResetStatics();
    JSMediator::SetHasSurveyBeenOpenedOnQuit(false);
    Config::Reset();
    BackendPlatformTest::TearDown();
  }

  // Records each completion; waits until `count` arrived.
  SessionManager::Completion Recorder() {
    // The callback writes into this fixture, so it must not run after the test has ended.
    return [this](bool ok) { completions_.push_back(ok); };
  }
  bool WaitForCompletions(std::size_t count) {
    // Uses "at least" so that a surplus completion ends the wait too. The tests then compare the
    // whole vector, which exposes the surplus.
    return RunFrames([&] { return completions_.size() >= count; }, 30);
  }
  // The platform logs a request just after its answer has gone out, on the connection's thread,
  // so a count taken the moment the answer arrives can be short: wait a little for `expected`.
  int RequestsTo(const std::string& path, int expected = 0) const {
    // Counts exact path matches, so a request to /sim/savemoods does not count towards /sim/save.
    const auto count = [&] {
      const auto entries = platform_->Requests();
      return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                            [&](const auto& e) { return e.path == path; }));
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int n = count();
    // With the default `expected` of 0 the loop body never runs and the present count comes back
    // at once. With 1 it polls every 5 ms until one entry is logged or two seconds have passed.
    while (n < expected && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      n = count();
    }
    // A count that is still short, or already too high, is returned as it is, so the caller's
    // EXPECT_EQ shows the real number.
    return n;
  }
  static SessionManager::SessionDataPtr Packet(std::optional<std::string> name,
                                               std::map<std::string, std::string> data) {
    auto packet = std::make_shared<SessionManager::SessionData>();
    packet->Name = std::move(name);
    packet->Data = std::move(data);
    return packet;
  }
  // Returns void because ASSERT_TRUE leaves the function with a plain return.
  void Open() {
    SessionManager::OpenSession(Recorder());
    ASSERT_TRUE(WaitForCompletions(1));
    ASSERT_TRUE(SessionManager::IsSessionOpen());
    // Forgets the completion of the opening, so that a later WaitForCompletions(1) waits for the
    // close and not for this one.
    completions_.clear();
  }

  std::vector<bool> completions_;
};

TEST_F(SessionManagerTest, OpensASessionWithTheIdTheScoreServiceGives) {
  int opened = 0;
  SessionManager::AddOnSessionOpened([&] { ++opened; });
  SessionManager::OpenSession(Recorder());
  ASSERT_TRUE(WaitForCompletions(1));
  // Comparing the whole vector checks both the result and that the callback ran once.
  EXPECT_EQ(completions_, std::vector<bool>{true});
  EXPECT_GT(SessionManager::SessionId(), 0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(RequestsTo("/sim/start", 1), 1);

  // Opening again answers at once without a request.
  SessionManager::OpenSession(Recorder());
  // No frame runs between the call and this check, so the second completion must have come from
  // inside OpenSession itself.
  EXPECT_EQ(completions_, (std::vector<bool>{true, true}));
  EXPECT_EQ(RequestsTo("/sim/start"), 1);
}

// Follows one close from the queue to the server: an unnamed packet and a "moods" packet are
// queued, and the close must account for one save, one mood save and one stop before it reports
// true.
TEST_F(SessionManagerTest, ClosingUploadsThePacketsThenStopsThePlaythrough) {
  Open();
  int closed = 0;
  SessionManager::AddOnSessionClosed([&] { ++closed; });
  EXPECT_TRUE(SessionManager::AddSessionData(Packet(std::nullopt, {{"Safety", "3"}})));
  auto moods = Packet("moods", {{"mood0", "1"}, {"mood1", "0"}, {"mood2", "2"}});
  EXPECT_TRUE(SessionManager::AddSessionData(moods));
  // Passes the same shared pointer a second time; the refusal is what keeps the request counts
  // below at one each.
  EXPECT_FALSE(SessionManager::AddSessionData(moods)) << "a packet is queued once";
  SessionManager::SetSessionScore(42);

  SessionManager::CloseSession(Recorder());
  ASSERT_TRUE(WaitForCompletions(1));
  EXPECT_EQ(completions_, std::vector<bool>{true});
  // After a successful close the id reads -1, in contrast to the offline close further down, which
  // keeps its id.
  EXPECT_EQ(SessionManager::SessionId(), -1);
  EXPECT_EQ(closed, 1);
  // The test still holds the pointer it queued, so it can read the flag that the upload set on the
  // packet.
  EXPECT_TRUE(moods->IsSaved);
  EXPECT_EQ(RequestsTo("/sim/save", 1), 1);
  EXPECT_EQ(RequestsTo("/sim/savemoods", 1), 1);
  EXPECT_EQ(RequestsTo("/sim/stop", 1), 1);
  EXPECT_EQ(platform_->Events("sim.save.moods").size(), 1u);
  EXPECT_FALSE(SessionManager::AddSessionData(Packet("achievement", {})))
      << "nothing queues without an open session";
}

// Builds a small scene with one readout, one achievement and a storyline, then checks what each
// contributes to the upload. SendScoreUpdate is checked only after a close, because the close is
// what uploads the queued packets.
TEST_F(SessionManagerTest, ScoreUpdateQueuesReadoutsAchievementsAndMoods) {
  engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim");
  hubObject->AddComponent<BrisdalSim>();
  auto* achievements = hubObject->AddComponent<AchievementManager>();
  auto tidy = Achievement::New();
  tidy->SetSystemName("tidy");
  achievements->AddAchievement(tidy);
  engine::SceneObject::Create("Score")->AddComponent<ScoreManager>();
  ScoreManager* scores = ScoreManager::Instance();
  scores->ScoreRendrers.push_back(std::make_shared<ScoreRenderer>(scores, "safety", false));
  scores->ScoreRendrers.back()->SetScore(6);
  auto* story = engine::SceneObject::Create("Story")->AddComponent<Storyline>();
  // Two moods are recovered while the packet has three fields, mood0 to mood2. The mismatch must
  // log the warning and send "0" for all three instead of the recovered "1" and "2".
  story->RecoveredMoods = {"1", "2"};
  Frames(1);
  Open();

  SessionManager::Instance().SendScoreUpdate();
  EXPECT_EQ(
      log.Count(engine::LogLevel::Warning, "Unexpected Moods count 2 ignoring recovered moods."),
      1);
  SessionManager::CloseSession(Recorder());
  ASSERT_TRUE(WaitForCompletions(1));
  const auto fields = [&](const std::string& kind) {
    const auto events = platform_->Events("sim.save." + kind);
    // An absent event yields a null JSON value, so the comparison fails with a readable message;
    // calling front() on an empty list would be undefined.
    return events.empty() ? nlohmann::json() : events.front().payload["fields"];
  };
  EXPECT_EQ(fields("score"), (nlohmann::json{{"safety", "6"}}));
  // Takes the level from the achievement itself, so the test does not depend on the level a new
  // achievement starts with.
  EXPECT_EQ(fields("achievement"),
            (nlohmann::json{{"tidy", std::to_string(tidy->CurrentLevel())}}));
  EXPECT_EQ(fields("moods"), (nlohmann::json{{"mood0", "0"}, {"mood1", "0"}, {"mood2", "0"}}));
}

TEST_F(SessionManagerTest, ClosingWithoutSessionCallsNothingAndOfflineCloseSendsNothing) {
  SessionManager::CloseSession(Recorder());
  // There is no event to wait for when nothing should happen, so a fixed run of 30 frames gives a
  // stray completion the chance to show up.
  Frames(30, 0.1f);
  EXPECT_TRUE(completions_.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No active session to close."), 1);

  // Sets a session id directly, so the offline part needs no start request.
  SessionManager::ForceSessionOpen(77);
  JSMediator::SetIsOffline(true);
  SessionManager::CloseSession(Recorder());
  ASSERT_TRUE(WaitForCompletions(1));
  EXPECT_EQ(completions_, std::vector<bool>{true});
  // An offline close reports true yet leaves the id at 77 and sends no stop request.
  EXPECT_EQ(SessionManager::SessionId(), 77);
  EXPECT_EQ(RequestsTo("/sim/stop"), 0);
  EXPECT_TRUE(log.Contains("Scores Saved Offline"));
}

TEST_F(SessionManagerTest, AStartAdoptsThePlaythroughTheCarrierKept) {
  DataCarrier::playthroughId = 555;
  // The first use brings the manager into being, and the frame after it lets its start step run,
  // which is where the carrier's id is picked up.
  SessionManager::Instance();
  Frames(1);
  EXPECT_EQ(SessionManager::SessionId(), 555);
  EXPECT_TRUE(log.Contains("Start().ForceSessionOpen(555) (Fetched from DataCarrier)"));
}

// Checks which address is opened for a finished and an unfinished survey. QuitToSurvey only leads
// to the quit request; the address is opened when the manager is destroyed, so each case has to go
// through both steps.
TEST_F(SessionManagerTest, QuitToSurveyOpensTheSurveyAtShutdown) {
  struct Case {
    const char* name;
    bool completed;
    std::string surveyLink;
    std::string alternativeLink;
    std::string expected;  // after the score root
  };
  // With a completed survey and no alternative link the address is the score root plus a query.
  // Without completion the survey link "a" is used, and the alternative "b" must not appear
  // although it is set.
  const Case cases[] = {
      {"completed, no alternative link", true, "https://survey/a", "",
       "?scheduleId=7813&access=backend-test-access-token"},
      {"not completed", false, "https://survey/a", "https://survey/b",
       "https://survey/a?userId={user}&scheduleId=7813&store=app&region=eu&env=Production"
       "&access=backend-test-access-token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one test body, so the engine, the quit request and the survey flag are
    // reset by hand. A quit request left from the first case would end the second case's wait at
    // once.
    engine::Engine::Reset();
    engine::Application::ClearQuit();
    JSMediator::SetHasSurveyBeenOpenedOnQuit(false);
    JSMediator::SetStore("app");
    JSMediator::SetRegion("eu");
    platform_->SetSurveyCompleted(userId_, 7813, c.completed);
    Config::Instance().SetSurveyLink(c.surveyLink);
    Config::Instance().SetAlternativeSurveyLink(c.alternativeLink);
    SessionManager::ForceSessionOpen(12);
    // The list of opened addresses may already hold entries, so the check below looks for exactly
    // one more than before.
    const std::size_t openedBefore = engine::Application::openedURLs().size();

    SessionManager::QuitToSurvey();
    ASSERT_TRUE(RunFrames([] { return engine::Application::quitRequested(); }));
    // The opened address carries the access token, so the logged form of it must leave out the
    // "access=" part.
    for (const auto& line : log.Lines()) {
      if (line.text.starts_with("SurveyUrl: ")) {
        EXPECT_EQ(line.text.find("access="), std::string::npos) << "the token is not logged";
      }
    }
    // The app's end destroys the manager, which opens the survey.
    if (SessionManager::Exists()) engine::DestroyImmediate(&SessionManager::Instance());

    std::string expected = c.expected;
    // Fills in the user id, known only at run time; 6 is the length of "{user}". For a user id of
    // 5, "?userId={user}&" becomes "?userId=5&".
    if (auto at = expected.find("{user}"); at != std::string::npos)
      expected.replace(at, 6, std::to_string(userId_));
    // An expectation that begins with "?" is only the query part and gets the score root in front.
    if (expected.front() == '?') expected = JSMediator::URLScoreDB() + expected;
    ASSERT_EQ(engine::Application::openedURLs().size(), openedBefore + 1);
    EXPECT_EQ(engine::Application::openedURLs().back(), expected);
    EXPECT_TRUE(JSMediator::HasSurveyBeenOpenedOnQuit());
  }
}

// A score service whose answers the test scripts.
class SessionManagerAnswersTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SessionManager::ResetStatics();
    DataCarrier::playthroughId = 0;
    // Hands out the scripted answers in order, one for each start request, and falls back to
    // "1,False" when none is left.
    server_.Server().Get("/sim/start", [this](const httplib::Request&, httplib::Response& res) {
      const std::string answer = startAnswers_.empty() ? "1,False" : startAnswers_.front();
      if (!startAnswers_.empty()) startAnswers_.erase(startAnswers_.begin());
      res.set_content(answer, "text/plain");
    });
    // Answers "ok", which the manager does not take as success; the last test relies on this to
    // make a save fail.
    server_.Server().Post("/sim/save", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("ok", "text/plain");
    });
    server_.Server().Get("/sim/stop", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("success", "text/plain");
    });
    ASSERT_NE(server_.Start(), 0);
    // The reset comes before the URL is set, since the reverse order would put the default address
    // back.
    JSMediator::ResetToDefaults();
    JSMediator::SetURLScoreDB(server_.Url("/"));
  }
  void TearDown() override {
    // Requests are aborted before the server stops, so none is left waiting for an answer from it.
    engine::WebRequestPump::AbortAll();
    server_.Stop();
    SessionManager::ResetStatics();
    JSMediator::ResetToDefaults();
    EngineTest::TearDown();
  }
  // Runs a frame each time the pump checks the condition, so the manager's routines advance along
  // with the web requests.
  bool Run(const std::function<bool()>& done) {
    return engine::WebRequestPump::RunUntil(
        [&] {
          Frames(1, 0.1f);
          return done();
        },
        30);
  }

  testsupport::LoopbackServer server_;
  std::vector<std::string> startAnswers_;
  std::vector<bool> completions_;
};

TEST_F(SessionManagerAnswersTest, AnAnswerThatIsNoIdFailsTheAttemptAndTheNextOneOpens) {
  // The first answer has no id and fails attempt 0. The second is read up to its first comma,
  // giving 1234, and its third field does no harm.
  startAnswers_ = {"maintenance", "1234,True,extra"};
  SessionManager::OpenSession([this](bool ok) { completions_.push_back(ok); });
  ASSERT_TRUE(Run([&] { return completions_.size() == 2; }));
  // One OpenSession call yields both results: the callback runs for each attempt, and the retry
  // needs no second call.
  EXPECT_EQ(completions_, (std::vector<bool>{false, true}));
  EXPECT_EQ(SessionManager::SessionId(), 1234);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "FAILED TO OPEN SESSION (Attempt:0) -> ERROR: "), 1);
}

TEST_F(SessionManagerAnswersTest, ASaveAnswerWithoutSuccessKeepsThePacketAndTheSessionOpen) {
  SessionManager::ForceSessionOpen(9);
  auto packet = std::make_shared<SessionManager::SessionData>();
  packet->Data = {{"Safety", "1"}};
  ASSERT_TRUE(SessionManager::AddSessionData(packet));
  SessionManager::CloseSession([this](bool ok) { completions_.push_back(ok); });
  ASSERT_TRUE(Run([&] { return !completions_.empty(); }));
  EXPECT_EQ(completions_, std::vector<bool>{false});
  EXPECT_FALSE(packet->IsSaved);
  EXPECT_EQ(SessionManager::SessionId(), 9);
  // The failed packet stays in the queue and the session keeps its id, so the data is not lost
  // with the failed close.
  EXPECT_EQ(SessionManager::Instance().QueuedDataCount(), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Save  ERROR: ok"), 1);
  // A stop request would end the playthrough on the server while its scores are still unsaved.
  for (const auto& request : server_.Requests()) EXPECT_NE(request.path, "/sim/stop");
}

}  // namespace
}  // namespace Core::Utilities
