// Playthrough reporting against the loopback training platform: the queue with its waits and
// retries, the encrypted offline file across restarts, and credential failures.
#include "backend/playthroughs/playthrough.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/js_mediator.h"
#include "backend/api/api.h"
#include "backend/backend_settings.h"
#include "backend/playthroughs/crypto.h"
#include "devplatform/dev_platform.h"
#include "devplatform/platform_log.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/crypto/base64.h"
#include "engine/resources/files.h"
#include "engine/web/web_request_pump.h"
#include "foundation/argument_exception.h"
#include "foundation/execute.h"
#include "foundation/invalid_operation_exception.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace Core::Backend {
namespace {

using Api::PlaythroughScore;
using Clock = std::chrono::system_clock;

constexpr const char* kApiToken = "backend-test-api-token-0000000000000000000000000000000000000000";
constexpr const char* kEmail = "reporter@example.com";
constexpr const char* kPassword = "a long test password";
constexpr const char* kAccessToken = "reporter-access-token";

std::vector<PlaythroughScore> ChapterScores() {
  return {PlaythroughScore{"TotalScore", true, false, false, 100, 55, {}},
          PlaythroughScore{"SignOn", false, true, false, 60, 45, {{"Safety", 5}}}};
}

// The app's side: session values, settings pointing at a server, a clock the test moves.
class PlaythroughFixture : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Core::Utilities::Execute::Instance();
    previousContent_ = engine::Application::contentPath();
    engine::Application::SetLaunchArguments({});
    now_ = Clock::now();
    engine::Time::SetUtcClock([this] { return now_; });
    Playthrough::ResetState();
    JSMediator::ResetToDefaults();
  }
  void TearDown() override {
    engine::WebRequestPump::AbortAll();
    engine::WebRequestPump::CloseIdleConnections();
    Playthrough::ResetState();
    engine::Time::SetUtcClock(nullptr);
    engine::Application::SetContentPath(previousContent_);
    BackendSettings::Reload();
    Utilities::Crypto::ResetToSettings();
    API::ResetToDefaults();
    JSMediator::ResetToDefaults();
    EngineTest::TearDown();
  }

  // Points every root of the app at `base` (no trailing "/").
  void UseServer(const std::string& base) {
    const std::string root = base + "/";
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(
        content_.path() / "config/session.json",
        R"({"apiRoot": ")" + root + R"(", "environments": {"production": ")" + root +
            R"(", "staging": ")" + root + R"(", "rc": ")" + root + R"("}, "apiKey": ")" +
            kApiToken + R"("})"));
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(content_.path() / BackendSettings::kRelativePath,
                                                  R"({"analyticsGatewayRoot": ")" + base + "\"}"));
    engine::Application::SetContentPath(content_.path().string());
    BackendSettings::Reload();
    Utilities::Crypto::ResetToSettings();
    API::ResetToDefaults();
    JSMediator::SetAPIToken(kApiToken);
    JSMediator::SetAccess(kAccessToken);
  }

  void Advance(std::chrono::milliseconds step) { now_ += step; }

  // Pumps frames (web requests and the scheduler) in real time until `done` or 10 s.
  bool PumpUntil(const std::function<bool()>& done) { return RunFrames(done, 10, 1.0f / 60.0f); }
  // Lets every request in flight come back.
  void Drain() {
    PumpUntil([] { return engine::WebRequestPump::InFlightCount() == 0; });
  }

  static int CountActions(const Playthrough::Ptr& p, Playthrough::ActionType type) {
    int n = 0;
    for (const auto& a : p->PendingActions()) n += a->Type() == type ? 1 : 0;
    return n;
  }

  std::string OfflineFile() const { return Playthrough::OfflineFilePath(); }

  testsupport::TempDir content_;
  std::string previousContent_;
  Clock::time_point now_;
};

// Without a reachable server: the queue's own rules.
class PlaythroughQueueTest : public PlaythroughFixture {
 protected:
  void SetUp() override {
    PlaythroughFixture::SetUp();
    UseServer("http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()));
    JSMediator::SetUserDataId(41);
  }
};

TEST_F(PlaythroughQueueTest, StartingAgainWarnsAndKeepsBothPending) {
  auto first = Playthrough::Start("SignOn-token");
  EXPECT_EQ(first->Id(), -1);
  EXPECT_EQ(first->ScheduleId(), JSMediator::ScheduleId());
  EXPECT_EQ(first->AccessToken(), kAccessToken);
  auto second = Playthrough::Start("Audit-token");
  EXPECT_EQ(
      log.Count(engine::LogLevel::Warning, "The previous playthrough was not closed/finished"), 1);
  EXPECT_EQ(Playthrough::Current(), second);
  EXPECT_EQ(Playthrough::PendingPlaythroughs().size(), 2u);
  EXPECT_THROW(Playthrough::Start(""), ArgumentNullException);
}

TEST_F(PlaythroughQueueTest, FinishingTwiceOnlyWarnsAndUpdatesAfterwardsAreRefused) {
  auto playthrough = Playthrough::Start("SignOn-token");
  playthrough->Update(ChapterScores());
  EXPECT_THROW(playthrough->Update(std::nullopt), ArgumentNullException);
  playthrough->Finish(ChapterScores());
  playthrough->Finish(ChapterScores());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Playthrough already stopped."), 1);
  EXPECT_EQ(CountActions(playthrough, Playthrough::ActionType::Stop), 1);
  EXPECT_THROW(playthrough->Update(ChapterScores()), InvalidOperationException);
}

TEST_F(PlaythroughQueueTest, UnreportedScoresSumTheUnsentStop) {
  auto unfinished = Playthrough::Start("JobPlanning-token");
  auto finished = Playthrough::Start("SignOn-token");
  finished->Finish(ChapterScores());
  // Played by somebody else on this device.
  JSMediator::SetUserDataId(99);
  EXPECT_TRUE(Playthrough::GetUnreportedPlaythroughScoreInfos().empty());
  JSMediator::SetUserDataId(0);  // the server has not answered: user id 0 on both
  const auto infos = Playthrough::GetUnreportedPlaythroughScoreInfos();
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].ScenarioToken, "JobPlanning-token");
  EXPECT_EQ(infos[0].TotalScore, 0);
  EXPECT_EQ(infos[0].TotalPercentageScore, 0);
  EXPECT_EQ(infos[1].TotalScore, 55);
  EXPECT_EQ(infos[1].TotalPercentageScore, 75);
  (void)unfinished;
}

TEST_F(PlaythroughQueueTest, TheFileIsLeftAloneWhileNobodyIsSignedIn) {
  ASSERT_TRUE(engine::Files::WriteAllTextAtomic(OfflineFile(), "kept as it is"));
  JSMediator::SetUserDataId(0);
  Playthrough::Init();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Not supported yet"), 1);
  auto playthrough = Playthrough::Start("SignOn-token");
  playthrough->Finish(ChapterScores());
  Playthrough::SaveUnreportedPlaythroughsToDisk();
  EXPECT_EQ(*engine::Files::ReadAllText(OfflineFile()), "kept as it is");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "not saved while nobody is signed in"), 1);
}

TEST_F(PlaythroughQueueTest, AnUnreadableFileIsKeptAsideAndDoesNotStopTheStart) {
  for (const std::string& content : std::vector<std::string>{
           std::string("not base64 !"), Utilities::Crypto::Encrypt("{\"not\": \"a list\"}"),
           Utilities::Crypto::Encrypt(R"([{"pendingActions": [], "userId": 1, "AccessToken": "t",
                                        "ScenarioToken": "s", "Id": 3}])"),
           engine::Base64::Encode(std::string_view("0123456789abcdef0123456789abcdef"))}) {
    Playthrough::ResetState();
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
      std::filesystem::remove(entry.path());
    }
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(OfflineFile(), content));
    EXPECT_NO_THROW(Playthrough::Init());
    EXPECT_TRUE(Playthrough::PendingPlaythroughs().empty());
    EXPECT_FALSE(engine::Files::Exists(OfflineFile()));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
      if (entry.path().filename().string().starts_with("gamedata.json.unreadable-")) {
        ++aside;
        EXPECT_EQ(*engine::Files::ReadAllText(entry.path()), content);
      }
    }
    EXPECT_EQ(aside, 1) << content;
  }
}

TEST_F(PlaythroughQueueTest, AnEmptyFileLoadsNothingAndIsDeleted) {
  ASSERT_TRUE(engine::Files::WriteAllTextAtomic(OfflineFile(), ""));
  int refreshes = 0;
  Playthrough::SetLeaderboardRefresh([&](float delay) {
    EXPECT_EQ(delay, 2.0f);
    ++refreshes;
  });
  Playthrough::Init();
  Playthrough::SetLeaderboardRefresh(nullptr);
  EXPECT_TRUE(Playthrough::PendingPlaythroughs().empty());
  EXPECT_FALSE(engine::Files::Exists(OfflineFile()));
  EXPECT_EQ(refreshes, 1);
}

TEST_F(PlaythroughQueueTest, LoadingTwiceDoesNotReportAPlaythroughTwice) {
  Playthrough::Init();
  auto playthrough = Playthrough::Start("SignOn-token");
  playthrough->Finish(ChapterScores());
  Drain();
  Playthrough::SaveUnreportedPlaythroughsToDisk();
  ASSERT_TRUE(engine::Files::Exists(OfflineFile()));

  // The menu and the game scene both load the file.
  Playthrough::Init();
  Playthrough::Init();
  EXPECT_EQ(Playthrough::PendingPlaythroughs().size(), 1u);

  // After a restart of the app, likewise.
  Playthrough::ResetState();
  Playthrough::Init();
  Playthrough::Init();
  ASSERT_EQ(Playthrough::PendingPlaythroughs().size(), 1u);
  const auto restored = Playthrough::PendingPlaythroughs().front();
  EXPECT_EQ(restored->ScenarioToken(), "SignOn-token");
  EXPECT_EQ(CountActions(restored, Playthrough::ActionType::Start), 1);
  EXPECT_EQ(CountActions(restored, Playthrough::ActionType::Stop), 1);
  for (const auto& action : restored->PendingActions()) {
    EXPECT_EQ(action->State(), Playthrough::ActionState::Pending);
  }
}

// Against the loopback training platform, in this process.
class PlaythroughReportingTest : public PlaythroughFixture {
 protected:
  void SetUp() override {
    PlaythroughFixture::SetUp();
    devplatform::PlatformLog::SetEnabled(false);
    config_.databasePath = (platformDir_.path() / "platform.sqlite").string();
    config_.dataRoot = platformDir_.path().string();
    config_.apiToken = kApiToken;
    devplatform::UserSeed seed;
    seed.email = kEmail;
    seed.password = kPassword;
    seed.accessToken = kAccessToken;
    config_.users = {seed};
    StartPlatform();
    userId_ = platform_->Store().UserByLogin(kEmail)->id;
    JSMediator::SetUserDataId(userId_);
  }
  void TearDown() override {
    PlaythroughFixture::TearDown();
    platform_.reset();
  }

  void StartPlatform() {
    platform_ = std::make_unique<devplatform::DevPlatform>(config_);
    ASSERT_TRUE(platform_->Start());
    UseServer(platform_->BaseUrl());
  }
  void StopPlatform() {
    engine::WebRequestPump::AbortAll();
    engine::WebRequestPump::CloseIdleConnections();
    platform_->Stop();
  }

  // The playthrough requests that arrived, in order, once at least `atLeast` have been logged
  // (the server logs a request just after answering it) or 2 s have passed.
  std::vector<std::string> PlaythroughCalls(std::size_t atLeast = 0) {
    auto calls = LoggedPlaythroughCalls();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (calls.size() < atLeast && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      calls = LoggedPlaythroughCalls();
    }
    return calls;
  }
  std::vector<std::string> LoggedPlaythroughCalls() {
    std::vector<std::string> calls;
    for (const auto& entry : platform_->Requests()) {
      if (entry.path.starts_with("/api/v1/playthroughs")) {
        calls.push_back(entry.method + " " +
                        (entry.path == "/api/v1/playthroughs" ? "create" : "modify"));
      }
    }
    return calls;
  }

  testsupport::TempDir platformDir_;
  devplatform::DevPlatformConfig config_;
  std::unique_ptr<devplatform::DevPlatform> platform_;
  std::int64_t userId_ = 0;
};

TEST_F(PlaythroughReportingTest, APlayIsCreatedThenStoppedWithItsScores) {
  auto playthrough = Playthrough::Start("a1b2c3");
  auto started = playthrough->WhenStarted();
  ASSERT_TRUE(PumpUntil([&] { return started.IsResolved(); }));
  EXPECT_GT(playthrough->Id(), 0);
  EXPECT_EQ(playthrough->UserId(), userId_);
  EXPECT_EQ(log.Count(engine::LogLevel::Message,
                      "Playthrough " + std::to_string(playthrough->Id()) + " started."),
            1);
  EXPECT_FALSE(log.Contains("a1b2c3"));

  playthrough->Finish(ChapterScores());
  ASSERT_TRUE(PumpUntil([&] {
    Playthrough::ProcessActions();
    return Playthrough::PendingPlaythroughs().empty();
  }));
  EXPECT_EQ(Playthrough::Current(), nullptr);
  const auto records = platform_->Playthroughs();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, playthrough->Id());
  EXPECT_EQ(records[0].state, "Stopped");
  EXPECT_EQ(records[0].scenario, "a1b2c3");
  EXPECT_EQ(records[0].scores[0]["total"], 55);
  EXPECT_EQ(records[0].scores[1]["sub_values"]["Safety"], 5);
}

TEST_F(PlaythroughReportingTest, AnUpdateTravelsBetweenTheCreateAndTheStop) {
  auto playthrough = Playthrough::Start("a1b2c3");
  playthrough->Update(std::vector<PlaythroughScore>{ChapterScores()[0]});
  playthrough->Finish(ChapterScores());
  ASSERT_TRUE(PumpUntil([&] {
    Playthrough::ProcessActions();
    return Playthrough::PendingPlaythroughs().empty();
  }));
  EXPECT_EQ(PlaythroughCalls(3),
            (std::vector<std::string>{"POST create", "PATCH modify", "PATCH modify"}));
  const auto records = platform_->Playthroughs();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].state, "Stopped");
  EXPECT_EQ(records[0].patchCount, 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Message,
                      "Playthrough " + std::to_string(playthrough->Id()) + " updated."),
            1);
}

TEST_F(PlaythroughReportingTest, AFailingCreateIsRetriedEveryTenSecondsAndTheStopWaitsBehindIt) {
  platform_->FailNextRequests(2, 503, "/api/v1/playthroughs");
  auto playthrough = Playthrough::Start("a1b2c3");
  playthrough->Finish(ChapterScores());
  Drain();
  EXPECT_EQ(playthrough->PendingActions().front()->State(), Playthrough::ActionState::Failed);
  EXPECT_EQ(PlaythroughCalls(1), std::vector<std::string>{"POST create"});

  Advance(std::chrono::seconds(9));
  Playthrough::ProcessActions();
  EXPECT_EQ(engine::WebRequestPump::InFlightCount(), 0u);  // still waiting
  EXPECT_EQ(playthrough->PendingActions().front()->State(), Playthrough::ActionState::Failed);

  Advance(std::chrono::milliseconds(1500));
  Playthrough::ProcessActions();
  Drain();
  EXPECT_EQ(PlaythroughCalls(2).size(), 2u);  // sent again, failed again

  Advance(std::chrono::seconds(11));
  Playthrough::ProcessActions();
  Drain();
  EXPECT_GT(playthrough->Id(), 0);
  Playthrough::ProcessActions();
  Drain();
  EXPECT_EQ(PlaythroughCalls(4), (std::vector<std::string>{"POST create", "POST create",
                                                           "POST create", "PATCH modify"}));
  EXPECT_TRUE(Playthrough::PendingPlaythroughs().empty());
  // Expected failures are retried quietly.
  EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

TEST_F(PlaythroughReportingTest, AnUnknownAccessTokenIsRefusedAndRetriedQuietly) {
  JSMediator::SetAccess("expired-token");
  auto playthrough = Playthrough::Start("a1b2c3");
  Drain();
  EXPECT_EQ(playthrough->PendingActions().front()->State(), Playthrough::ActionState::Failed);
  EXPECT_EQ(playthrough->Id(), -1);
  EXPECT_TRUE(platform_->Playthroughs().empty());
  Advance(std::chrono::seconds(11));
  Playthrough::ProcessActions();
  Drain();
  EXPECT_EQ(PlaythroughCalls(2).size(), 2u);
  EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
  EXPECT_FALSE(log.Contains("expired-token"));
}

TEST_F(PlaythroughReportingTest, APlayFinishedOfflineIsSentAfterARestartOfTheApp) {
  Playthrough::Init();
  StopPlatform();
  auto playthrough = Playthrough::Start("a1b2c3");
  playthrough->Finish(ChapterScores());
  Drain();
  Playthrough::SaveUnreportedPlaythroughsToDisk();

  // The file is the cipher's base64 over the pending list.
  const std::string stored = *engine::Files::ReadAllText(OfflineFile());
  ASSERT_TRUE(engine::Base64::Decode(stored));
  EXPECT_EQ(stored.find("a1b2c3"), std::string::npos);
  const auto list = nlohmann::json::parse(Utilities::Crypto::Decrypt(stored));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["ScenarioToken"], "a1b2c3");
  EXPECT_EQ(list[0]["Id"], -1);
  EXPECT_EQ(list[0]["AccessToken"], kAccessToken);
  ASSERT_EQ(list[0]["pendingActions"].size(), 2u);
  EXPECT_EQ(list[0]["pendingActions"][0]["Type"], 0);
  EXPECT_EQ(list[0]["pendingActions"][0]["State"], 2);  // failed
  EXPECT_EQ(list[0]["pendingActions"][1]["Scores"][0]["total"], 55);

  // A new process of the app, with the platform back.
  Playthrough::ResetState();
  StartPlatform();
  Playthrough::Init();
  ASSERT_EQ(Playthrough::PendingPlaythroughs().size(), 1u);
  // Kept until the play is acknowledged.
  EXPECT_TRUE(engine::Files::Exists(OfflineFile()));
  auto restored = Playthrough::PendingPlaythroughs().front();
  // A restored failure is sent at once, without the wait.
  Playthrough::ProcessActions();
  Drain();
  EXPECT_GT(restored->Id(), 0);
  Playthrough::ProcessActions();
  Drain();
  EXPECT_TRUE(Playthrough::PendingPlaythroughs().empty());
  const auto records = platform_->Playthroughs();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].state, "Stopped");
  EXPECT_EQ(records[0].id, restored->Id());

  // Acknowledged plays are gone from the file: a later start sends nothing again.
  Playthrough::ResetState();
  Playthrough::Init();
  EXPECT_TRUE(Playthrough::PendingPlaythroughs().empty());
  EXPECT_FALSE(engine::Files::Exists(OfflineFile()));
  EXPECT_EQ(platform_->Playthroughs().size(), 1u);
}

}  // namespace
}  // namespace Core::Backend
