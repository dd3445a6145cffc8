// Playthrough reporting against the loopback training platform: the queue with its waits and
// retries, the encrypted offline file across restarts, and credential failures.
#include "backend/playthroughs/playthrough.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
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

// The platform is seeded with these values in PlaythroughReportingTest::SetUp, and the app signs
// in with the same two tokens in UseServer. Both ends have to keep sharing the constants,
// otherwise every create would be refused.
constexpr const char* kApiToken = "backend-test-api-token-0000000000000000000000000000000000000000";
constexpr const char* kEmail = "reporter@example.com";
constexpr const char* kPassword = "a long test password";
constexpr const char* kAccessToken = "reporter-access-token";

// The two entries carry different flags, so a test can tell which one feeds which sum in
// GetUnreportedPlaythroughScoreInfos: the first gives the total of 55, the second gives the
// percentage, 45 of 60 = 75.
std::vector<PlaythroughScore> ChapterScores() {
  return {PlaythroughScore{"TotalScore", true, false, false, 100, 55, {}},
          PlaythroughScore{"SignOn", false, true, false, 60, 45, {{"Safety", 5}}}};
}

// The app's side: session values, settings pointing at a server, a clock the test moves.
class PlaythroughFixture : public testsupport::EngineTest {
 protected:
  // The UTC clock is replaced by a lambda over now_, so time stands still until a test calls
  // Advance. The 10 s and 20 s waits of the queue are therefore crossed exactly when a test wants
  // it. The pending list is static, hence the reset before each test.
  void SetUp() override {
    EngineTest::SetUp();
    Core::Utilities::Execute::Instance();
    // The content path belongs to the whole process; it is remembered here because UseServer
    // redirects it to a temporary folder and TearDown has to put it back.
    previousContent_ = engine::Application::contentPath();
    engine::Application::SetLaunchArguments({});
    now_ = Clock::now();
    engine::Time::SetUtcClock([this] { return now_; });
    Playthrough::ResetState();
    JSMediator::ResetToDefaults();
  }
  // Undoes the process-wide state in order: requests are aborted first, so that no answer comes in
  // for a playthrough of the ended test, then the pending list is cleared, and the base fixture
  // goes last.
  void TearDown() override {
    engine::WebRequestPump::AbortAll();
    engine::WebRequestPump::CloseIdleConnections();
    Playthrough::ResetState();
    // The installed lambda captures this fixture, so it has to be removed before the fixture is
    // destroyed.
    engine::Time::SetUtcClock(nullptr);
    // The path is restored before the settings are reloaded, so that the reload no longer looks in
    // the temporary folder of this test.
    engine::Application::SetContentPath(previousContent_);
    BackendSettings::Reload();
    Utilities::Crypto::ResetToSettings();
    API::ResetToDefaults();
    JSMediator::ResetToDefaults();
    EngineTest::TearDown();
  }

  // Points every root of the app at `base` (no trailing "/").
  void UseServer(const std::string& base) {
    // The two files want different forms of the address: the roots in session.json end in a slash,
    // the gateway root in the backend settings does not.
    const std::string root = base + "/";
    // Each environment gets the same root, so whichever one the app selects, its requests stay on
    // the test's server.
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(
        content_.path() / "config/session.json",
        R"({"apiRoot": ")" + root + R"(", "environments": {"production": ")" + root +
            R"(", "staging": ")" + root + R"(", "rc": ")" + root + R"("}, "apiKey": ")" +
            kApiToken + R"("})"));
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(content_.path() / BackendSettings::kRelativePath,
                                                  R"({"analyticsGatewayRoot": ")" + base + "\"}"));
    // The files are written first, then the path is switched, then the settings and the objects
    // built on them are reset. Reloading before the switch would read the previous configuration.
    engine::Application::SetContentPath(content_.path().string());
    BackendSettings::Reload();
    Utilities::Crypto::ResetToSettings();
    API::ResetToDefaults();
    // The credentials are set again on each call, so a test that wants another access token has to
    // set it after UseServer has run. The user id is left to the derived fixtures.
    JSMediator::SetAPIToken(kApiToken);
    JSMediator::SetAccess(kAccessToken);
  }

  // Only the clock behind Time::SetUtcClock moves. PumpUntil counts its limit in real time, so a
  // test can step over an 11 s wait without spending it, but has to pump frames separately for
  // answers to arrive.
  void Advance(std::chrono::milliseconds step) { now_ += step; }

  // Pumps frames (web requests and the scheduler) in real time until `done` or 10 s.
  bool PumpUntil(const std::function<bool()>& done) { return RunFrames(done, 10, 1.0f / 60.0f); }
  // Lets every request in flight come back.
  void Drain() {
    // The result is dropped: after 10 s this returns even with requests still in flight, so
    // callers check the state they expect afterwards.
    PumpUntil([] { return engine::WebRequestPump::InFlightCount() == 0; });
  }

  // Counts by type whatever the state. An acknowledged action still counts until the next
  // ProcessActions drops it from the list.
  static int CountActions(const Playthrough::Ptr& p, Playthrough::ActionType type) {
    int n = 0;
    for (const auto& a : p->PendingActions()) n += a->Type() == type ? 1 : 0;
    return n;
  }

  std::string OfflineFile() const { return Playthrough::OfflineFilePath(); }

  testsupport::TempDir content_;
  std::string previousContent_;
  // Read by the clock lambda on each call, so a change takes effect at once.
  Clock::time_point now_;
};

// Without a reachable server: the queue's own rules.
class PlaythroughQueueTest : public PlaythroughFixture {
 protected:
  void SetUp() override {
    PlaythroughFixture::SetUp();
    // Nothing listens on this port, so a create fails and the actions stay queued, which leaves
    // the queue's own bookkeeping to be observed.
    UseServer("http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()));
    // Has to follow the base SetUp, which resets the mediator. A nonzero id matters here because
    // loading and saving the offline file are refused while the user id is 0.
    JSMediator::SetUserDataId(41);
  }
};

// Start replaces Current but leaves the earlier playthrough in the pending list, so its actions
// are still sent. Only the second Start has an unfinished predecessor, hence exactly one warning.
TEST_F(PlaythroughQueueTest, StartingAgainWarnsAndKeepsBothPending) {
  auto first = Playthrough::Start("SignOn-token");
  // No frame has been pumped yet, so no answer can have set the id. The schedule id and the access
  // token, by contrast, are taken from the session at construction.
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
  // Checked before Finish: at this point the play is still open, so the exception concerns the
  // missing scores and not the order of calls.
  EXPECT_THROW(playthrough->Update(std::nullopt), ArgumentNullException);
  playthrough->Finish(ChapterScores());
  playthrough->Finish(ChapterScores());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Playthrough already stopped."), 1);
  // The second Finish returns without queueing, so the server would see a single stop. A duplicate
  // would otherwise be sent as a further request after the first.
  EXPECT_EQ(CountActions(playthrough, Playthrough::ActionType::Stop), 1);
  EXPECT_THROW(playthrough->Update(ChapterScores()), InvalidOperationException);
}

// The infos are filtered by comparing each playthrough's user id with the signed-in one. The id of
// a playthrough stays 0 until the create is answered, which is why the test switches the session
// between 99 and 0.
TEST_F(PlaythroughQueueTest, UnreportedScoresSumTheUnsentStop) {
  auto unfinished = Playthrough::Start("JobPlanning-token");
  auto finished = Playthrough::Start("SignOn-token");
  finished->Finish(ChapterScores());
  // Played by somebody else on this device.
  JSMediator::SetUserDataId(99);
  EXPECT_TRUE(Playthrough::GetUnreportedPlaythroughScoreInfos().empty());
  JSMediator::SetUserDataId(0);  // the server has not answered: user id 0 on both
  const auto infos = Playthrough::GetUnreportedPlaythroughScoreInfos();
  // A play without a stop still gets an entry, with 0 and 0, and the entries follow the order of
  // starting. Its scores only count once Finish has queued them.
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].ScenarioToken, "JobPlanning-token");
  EXPECT_EQ(infos[0].TotalScore, 0);
  EXPECT_EQ(infos[0].TotalPercentageScore, 0);
  EXPECT_EQ(infos[1].TotalScore, 55);
  // Only the second entry of ChapterScores enters the percentage: 45 of 60 is 75. Taking the first
  // entry instead would give 55.
  EXPECT_EQ(infos[1].TotalPercentageScore, 75);
  (void)unfinished;
}

// The content is neither base64 nor JSON, so a load that read it would move it aside and a save
// would replace it. Finding it unchanged shows that both return before they touch the file; each
// leaves its own warning.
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
  // Four ways to be unreadable, each failing at another depth: text that is not base64, a proper
  // cipher text whose JSON is an object and not a list, a list whose entry has no ScheduleId, and
  // valid base64 that Encrypt did not produce.
  for (const std::string& content : std::vector<std::string>{
           std::string("not base64 !"), Utilities::Crypto::Encrypt("{\"not\": \"a list\"}"),
           Utilities::Crypto::Encrypt(R"([{"pendingActions": [], "userId": 1, "AccessToken": "t",
                                        "ScenarioToken": "s", "Id": 3}])"),
           engine::Base64::Encode(std::string_view("0123456789abcdef0123456789abcdef"))}) {
    // Loading merges into the pending list, and earlier copies stay in the folder, so both are
    // cleared for each case. Without that the count of exactly one copy would fail from the second
    // case on.
    Playthrough::ResetState();
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
      std::filesystem::remove(entry.path());
    }
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(OfflineFile(), content));
    EXPECT_NO_THROW(Playthrough::Init());
    EXPECT_TRUE(Playthrough::PendingPlaythroughs().empty());
    // With no playthrough taken from it, nothing is left to send, so the original name is gone
    // while the copy remains.
    EXPECT_FALSE(engine::Files::Exists(OfflineFile()));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
      if (entry.path().filename().string().starts_with("gamedata.json.unreadable-")) {
        ++aside;
        // The copy holds the stored text as it was, still encrypted where it was encrypted, so
        // nothing of it is lost by the failed load.
        EXPECT_EQ(*engine::Files::ReadAllText(entry.path()), content);
      }
    }
    EXPECT_EQ(aside, 1) << content;
  }
}

// Each case puts one number outside the 32-bit range into an otherwise well-formed entry.
// Narrowing it silently would attach the scores to a wrong user, id or action type, so the whole
// playthrough is refused while its neighbour is loaded.
TEST_F(PlaythroughQueueTest, ANumberBeyondItsTypeLeavesOutItsPlaythroughButKeepsTheOthers) {
  struct Case {
    const char* member;  // as the log line names it
    const char* value;   // as the file holds it
    std::string entry;
  };
  // Takes the numbers as text so that they reach the parser exactly as written, including values
  // that a C++ integer argument could not carry.
  const auto entry = [](const std::string& userId, const std::string& id,
                        const std::string& scheduleId, const std::string& type,
                        const std::string& total) {
    return R"({"pendingActions": [{"Type": )" + type +
           R"(, "State": 0, "Scores": [{"token": "T", "total": )" + total + R"(}]}], "userId": )" +
           userId + R"(, "AccessToken": "t", "ScenarioToken": "bad",
           "Id": )" +
           id + R"(, "ScheduleId": )" + scheduleId + "}";
  };
  // The range is -2147483648 to 2147483647, so 2147483648 and -2147483649 miss it by one.
  // 4294967301 is 2^32 + 5 and would wrap to the plausible id 5. 1e300 is parsed as a
  // floating-point number and appears in the log as 1e+300.
  const Case cases[] = {
      {"\"userId\"", "1e+300", entry("1e300", "-1", "7", "2", "1")},
      {"\"userId\"", "2147483648", entry("2147483648", "-1", "7", "2", "1")},
      {"\"Id\"", "4294967301", entry("41", "4294967301", "7", "2", "1")},
      {"\"ScheduleId\"", "-2147483649", entry("41", "-1", "-2147483649", "2", "1")},
      // Would wrap to 0, a start.
      {"\"Type\"", "4294967296", entry("41", "-1", "7", "4294967296", "1")},
      {"\"total\"", "1e+300", entry("41", "-1", "7", "2", "1e300")},
  };
  // Carries State 2, a failed create, so it still has something to send and has to survive both
  // the load and the rewrite of the file.
  const std::string good =
      R"({"pendingActions": [{"Type": 0, "State": 2, "Scores": null}], "userId": 41,
          "AccessToken": "t", "ScenarioToken": "good", "Id": -1, "ScheduleId": 7})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Playthrough::ResetState();
    log.Clear();
    for (const auto& file : std::filesystem::directory_iterator(dataDir)) {
      std::filesystem::remove(file.path());
    }
    // The good entry comes first, so the refused one is reported as 2 of 2; the position in the
    // log line counts from one.
    const std::string content = Utilities::Crypto::Encrypt("[" + good + ", " + c.entry + "]");
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(OfflineFile(), content));

    EXPECT_NO_THROW(Playthrough::Init());
    ASSERT_EQ(Playthrough::PendingPlaythroughs().size(), 1u);
    // The neighbour is restored whatever was wrong with the other entry: a refusal ends the
    // reading of one playthrough, not of the list.
    const auto kept = Playthrough::PendingPlaythroughs().front();
    EXPECT_EQ(kept->ScenarioToken(), "good");
    EXPECT_EQ(kept->UserId(), 41);
    // One line names the file, the playthrough, the member and the value.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, OfflineFile() + ": playthrough 2 of 2"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string(c.member) + " holds " + c.value), 1);
    // The refused playthrough stays on the disk; the file goes on with the other one.
    int aside = 0;
    for (const auto& file : std::filesystem::directory_iterator(dataDir)) {
      if (file.path().filename().string().starts_with("gamedata.json.unreadable-")) {
        ++aside;
        EXPECT_EQ(*engine::Files::ReadAllText(file.path()), content);
      }
    }
    EXPECT_EQ(aside, 1);
    // Nothing has been saved explicitly: Init itself rewrites the file from the merged pending
    // list, which is why the refused entry is no longer in it and survives only in the copy.
    const auto rewritten = nlohmann::json::parse(
        Utilities::Crypto::Decrypt(*engine::Files::ReadAllText(OfflineFile())));
    ASSERT_EQ(rewritten.size(), 1u);
    EXPECT_EQ(rewritten[0]["ScenarioToken"], "good");
  }
}

// Restoring decides for each action whether it is sent again. The create has no State here, but
// the entry has the id 12, which only an acknowledged create can have supplied, so it counts as
// finished; sending it again would make a second record.
TEST_F(PlaythroughQueueTest, AcknowledgedActionsStayAcknowledgedInTheFile) {
  // A file of an earlier build: no local id, and an acknowledged create without its state.
  const std::string older =
      R"([{"pendingActions": [{"Type": 0, "Scores": null}, {"Type": 1, "State": 3, "Scores": []},
                              {"Type": 2, "State": 1, "Scores": []}],
           "userId": 41, "AccessToken": "t", "ScenarioToken": "s", "Id": 12, "ScheduleId": 7}])";
  ASSERT_TRUE(engine::Files::WriteAllTextAtomic(OfflineFile(), Utilities::Crypto::Encrypt(older)));
  Playthrough::Init();
  ASSERT_EQ(Playthrough::PendingPlaythroughs().size(), 1u);
  const auto restored = Playthrough::PendingPlaythroughs().front();
  EXPECT_EQ(restored->Id(), 12);
  // Finished actions are still listed after loading, because they are dropped by ProcessActions,
  // which has not run yet.
  ASSERT_EQ(restored->PendingActions().size(), 3u);
  EXPECT_EQ(restored->PendingActions()[0]->State(), Playthrough::ActionState::Finished);
  EXPECT_EQ(restored->PendingActions()[1]->State(), Playthrough::ActionState::Finished);
  // The stop was in flight: it may not have arrived, so it goes again.
  EXPECT_EQ(restored->PendingActions()[2]->State(), Playthrough::ActionState::Pending);
}

// An empty file counts as a list without entries and not as unreadable. The leaderboard refresh is
// still called once, with its delay of 2 s, although nothing was restored.
TEST_F(PlaythroughQueueTest, AnEmptyFileLoadsNothingAndIsDeleted) {
  ASSERT_TRUE(engine::Files::WriteAllTextAtomic(OfflineFile(), ""));
  int refreshes = 0;
  Playthrough::SetLeaderboardRefresh([&](float delay) {
    EXPECT_EQ(delay, 2.0f);
    ++refreshes;
  });
  Playthrough::Init();
  // The callback is held statically and captures the local counter by reference, so it has to be
  // removed before the test returns.
  Playthrough::SetLeaderboardRefresh(nullptr);
  EXPECT_TRUE(Playthrough::PendingPlaythroughs().empty());
  EXPECT_FALSE(engine::Files::Exists(OfflineFile()));
  EXPECT_EQ(refreshes, 1);
}

// Without a server id, the playthrough in memory and the one in the file can only be matched by
// the local id. If that were not stored in the file, each further load would append a copy and the
// play would be reported twice.
TEST_F(PlaythroughQueueTest, LoadingTwiceDoesNotReportAPlaythroughTwice) {
  Playthrough::Init();
  auto playthrough = Playthrough::Start("SignOn-token");
  playthrough->Finish(ChapterScores());
  // Lets the create fail first, so the file is written with a failed action and not with one in
  // flight.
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
  // Neither action was acknowledged: the failed create comes back pending, and the stop never left
  // the queue because it waits behind the create.
  for (const auto& action : restored->PendingActions()) {
    EXPECT_EQ(action->State(), Playthrough::ActionState::Pending);
  }
}

// Against the loopback training platform, in this process.
class PlaythroughReportingTest : public PlaythroughFixture {
 protected:
  // The base SetUp comes first because it resets the mediator and the pending list. The platform
  // has to be running before the user can be looked up, since the id is assigned by its store and
  // the app has to sign in with that same id.
  void SetUp() override {
    PlaythroughFixture::SetUp();
    devplatform::PlatformLog::SetEnabled(false);
    // The database is a file in a folder that lives as long as the test. A platform started again
    // from the same config_ finds the earlier playthroughs there, which the restart tests rely on.
    config_.databasePath = (platformDir_.path() / "platform.sqlite").string();
    config_.dataRoot = platformDir_.path().string();
    config_.apiToken = kApiToken;
    devplatform::UserSeed seed;
    seed.email = kEmail;
    seed.password = kPassword;
    // The app sends this token with its playthroughs; the platform can only match them to the
    // seeded user because both sides use the same constant.
    seed.accessToken = kAccessToken;
    config_.users = {seed};
    StartPlatform();
    userId_ = platform_->Store().UserByLogin(kEmail)->id;
    JSMediator::SetUserDataId(userId_);
  }
  // The client side goes first, aborting its requests and closing its connections while the
  // platform still exists.
  void TearDown() override {
    PlaythroughFixture::TearDown();
    platform_.reset();
  }

  // Builds a new platform object from config_ and points the app at it again, since the address
  // may have changed. It also sets the access token back to the seeded one.
  void StartPlatform() {
    platform_ = std::make_unique<devplatform::DevPlatform>(config_);
    ASSERT_TRUE(platform_->Start());
    UseServer(platform_->BaseUrl());
  }
  // The client lets go of its connections before the server stops. The object itself stays until
  // StartPlatform replaces it.
  void StopPlatform() {
    engine::WebRequestPump::AbortAll();
    engine::WebRequestPump::CloseIdleConnections();
    platform_->Stop();
  }

  // The playthrough requests that arrived, in order, once at least `atLeast` have been logged
  // (the server logs a request just after answering it) or 2 s have passed.
  std::vector<std::string> PlaythroughCalls(std::size_t atLeast = 0) {
    auto calls = LoggedPlaythroughCalls();
    // Uses the steady clock because the test's own clock stands still and would never reach a
    // deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (calls.size() < atLeast && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      calls = LoggedPlaythroughCalls();
    }
    return calls;
  }
  // Reduces each request to its method and kind: the exact collection path is a create, a longer
  // path addresses one playthrough and is a modify. Updates and stops both show as "PATCH modify",
  // so only their order and number tell them apart.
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
  // No ProcessActions is needed here: Start sends the create itself, and pumping frames is enough
  // for the answer to arrive.
  ASSERT_TRUE(PumpUntil([&] { return started.IsResolved(); }));
  EXPECT_GT(playthrough->Id(), 0);
  EXPECT_EQ(playthrough->UserId(), userId_);
  EXPECT_EQ(log.Count(engine::LogLevel::Message,
                      "Playthrough " + std::to_string(playthrough->Id()) + " started."),
            1);
  EXPECT_FALSE(log.Contains("a1b2c3"));

  playthrough->Finish(ChapterScores());
  // Each pass steps the queue once: it drops the acknowledged create and sends the stop. Repeated
  // passes do not send the stop again, because it is in flight and the frozen clock never reaches
  // its 20 s.
  ASSERT_TRUE(PumpUntil([&] {
    Playthrough::ProcessActions();
    return Playthrough::PendingPlaythroughs().empty();
  }));
  // Current lets go of the playthrough once its last action is acknowledged; the local pointer
  // keeps the object alive for the checks below.
  EXPECT_EQ(Playthrough::Current(), nullptr);
  const auto records = platform_->Playthroughs();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, playthrough->Id());
  EXPECT_EQ(records[0].state, "Stopped");
  EXPECT_EQ(records[0].scenario, "a1b2c3");
  EXPECT_EQ(records[0].scores[0]["total"], 55);
  EXPECT_EQ(records[0].scores[1]["sub_values"]["Safety"], 5);
}

// All three actions are queued before the create can be answered. The update and the stop need the
// id from that answer, so they have to wait for it although they are ready.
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
  // The update and the stop are both patches of the same record, hence two.
  EXPECT_EQ(records[0].patchCount, 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Message,
                      "Playthrough " + std::to_string(playthrough->Id()) + " updated."),
            1);
}

TEST_F(PlaythroughReportingTest, AFailingCreateIsRetriedEveryTenSecondsAndTheStopWaitsBehindIt) {
  // The first two creates are answered with 503 and the third goes through, so the test sees one
  // retry that fails and one that succeeds.
  platform_->FailNextRequests(2, 503, "/api/v1/playthroughs");
  auto playthrough = Playthrough::Start("a1b2c3");
  playthrough->Finish(ChapterScores());
  Drain();
  EXPECT_EQ(playthrough->PendingActions().front()->State(), Playthrough::ActionState::Failed);
  EXPECT_EQ(PlaythroughCalls(1), std::vector<std::string>{"POST create"});

  // 9 s after the failure is still inside the wait of 10 s, so this step of the queue must not
  // send anything.
  Advance(std::chrono::seconds(9));
  Playthrough::ProcessActions();
  EXPECT_EQ(engine::WebRequestPump::InFlightCount(), 0u);  // still waiting
  EXPECT_EQ(playthrough->PendingActions().front()->State(), Playthrough::ActionState::Failed);

  // Brings the time since the first failure to 10.5 s, just past the wait. The second failure then
  // starts a new wait from its own time.
  Advance(std::chrono::milliseconds(1500));
  Playthrough::ProcessActions();
  Drain();
  EXPECT_EQ(PlaythroughCalls(2).size(), 2u);  // sent again, failed again

  Advance(std::chrono::seconds(11));
  Playthrough::ProcessActions();
  Drain();
  EXPECT_GT(playthrough->Id(), 0);
  // The stop has never failed, so it goes out as soon as this step has dropped the finished
  // create, without moving the clock.
  Playthrough::ProcessActions();
  Drain();
  // Three creates, two of them refused, then a single stop: the stop was not tried while the
  // create was failing.
  EXPECT_EQ(PlaythroughCalls(4), (std::vector<std::string>{"POST create", "POST create",
                                                           "POST create", "PATCH modify"}));
  EXPECT_TRUE(Playthrough::PendingPlaythroughs().empty());
  // Expected failures are retried quietly.
  EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

TEST_F(PlaythroughReportingTest, AnUnknownAccessTokenIsRefusedAndRetriedQuietly) {
  // Replaces the token that UseServer set, and does so before Start, because the playthrough takes
  // its access token at construction.
  JSMediator::SetAccess("expired-token");
  auto playthrough = Playthrough::Start("a1b2c3");
  Drain();
  EXPECT_EQ(playthrough->PendingActions().front()->State(), Playthrough::ActionState::Failed);
  // A refusal leaves the id at -1 and the action failed, so it is retried like a server error:
  // once the 10 s have passed, a second create goes out.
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
  // Waits for the create to fail against the stopped platform, so that the file records State 2,
  // which is checked below.
  Drain();
  Playthrough::SaveUnreportedPlaythroughsToDisk();

  // The file is the cipher's base64 over the pending list.
  const std::string stored = *engine::Files::ReadAllText(OfflineFile());
  ASSERT_TRUE(engine::Base64::Decode(stored));
  // The scenario token must not be readable in the file, as it would be if the JSON were merely
  // base64 encoded or stored as it is.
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
  // A second step is needed because each one sends at most the first action left: the step before
  // sent the create, this one drops it and sends the stop.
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

// The id and the finished state have to reach the file at the moment of the acknowledgement. If
// they were written only on an explicit save, the restart would find an unsent create and make a
// second record.
TEST_F(PlaythroughReportingTest, ARestartAfterTheCreateWasAcknowledgedSendsOnlyTheStop) {
  Playthrough::Init();
  auto playthrough = Playthrough::Start("a1b2c3");
  playthrough->Finish(ChapterScores());
  // Written while the create is still in flight, so at this point the file has no id. The answer
  // that arrives during Drain has to rewrite it.
  Playthrough::SaveUnreportedPlaythroughsToDisk();
  // The create is acknowledged; the app ends before the stop is sent.
  Drain();
  const std::int32_t id = playthrough->Id();
  ASSERT_GT(id, 0);
  const auto list =
      nlohmann::json::parse(Utilities::Crypto::Decrypt(*engine::Files::ReadAllText(OfflineFile())));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["Id"], id);
  EXPECT_EQ(list[0]["pendingActions"][0]["State"], 3);  // finished

  Playthrough::ResetState();
  Playthrough::Init();
  ASSERT_EQ(Playthrough::PendingPlaythroughs().size(), 1u);
  EXPECT_EQ(Playthrough::PendingPlaythroughs().front()->Id(), id);
  // The first step drops the restored create, which is already finished, and sends the stop to the
  // id taken from the file.
  ASSERT_TRUE(PumpUntil([&] {
    Playthrough::ProcessActions();
    return Playthrough::PendingPlaythroughs().empty();
  }));
  // No second record "Created": the stop went to the playthrough the create made.
  EXPECT_EQ(PlaythroughCalls(2), (std::vector<std::string>{"POST create", "PATCH modify"}));
  const auto records = platform_->Playthroughs();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, id);
  EXPECT_EQ(records[0].state, "Stopped");
  // With the last action acknowledged the file has nothing left to keep.
  EXPECT_FALSE(engine::Files::Exists(OfflineFile()));
}

// An answer is taken as a whole or not at all. 4294967301 would wrap to the id 5, and the stop
// would then go to a foreign record. In the third case the id 5 is fine, but the user id is one
// beyond the range, so the id is not taken either.
TEST_F(PlaythroughReportingTest, ACreatedIdBeyondItsTypeIsNotTaken) {
  const struct {
    const char* answer;
    const char* logged;
  } cases[] = {
      {R"({"id": 4294967301, "state": "Created"})", "\"id\" holds 4294967301"},
      {R"({"id": 1e300, "state": "Created"})", "\"id\" holds 1e+300"},
      {R"({"id": 5, "state": "Created", "user_id": 2147483648})", "\"user_id\" holds 2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    testsupport::LoopbackServer server;
    server.Server().Post("/api/v1/playthroughs",
                         [&](const httplib::Request&, httplib::Response& res) {
                           res.status = 201;
                           res.set_content(c.answer, "application/json");
                         });
    ASSERT_NE(server.Start(), 0);
    // Has to precede Start, which sends the create at once to whatever address the settings hold.
    UseServer(server.Url(""));
    Playthrough::ResetState();
    log.Clear();
    auto playthrough = Playthrough::Start("a1b2c3");
    Drain();
    EXPECT_EQ(playthrough->Id(), -1);
    EXPECT_EQ(playthrough->UserId(), 0);
    EXPECT_EQ(playthrough->PendingActions().front()->State(), Playthrough::ActionState::Failed);
    // Unlike a 503 or a refused token, an answer that breaks its contract is logged as an
    // exception, once with the offending member and once with the name of the request.
    EXPECT_EQ(log.Count(engine::LogLevel::Exception, c.logged), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception, "Playthrough Start request"), 1);
    // The connections are closed before the server of this case stops, so the next case starts
    // with none left over.
    engine::WebRequestPump::AbortAll();
    engine::WebRequestPump::CloseIdleConnections();
    server.Stop();
  }
}

// Many plays against a platform that fails, cuts connections and loses answers, with the app
// and the platform restarting in between: nothing may be lost, and a playthrough may be created
// twice only where an answer to its create was lost.
class PlaythroughFaultTest : public PlaythroughReportingTest {
 protected:
  static constexpr int kPlays = 50;
  static constexpr int kFaults = 100;
  // One restart after every fourth of the 50 plays gives 12, at plays 4, 8 and so on up to 48.
  static constexpr int kClientRestarts = 12;
  static constexpr int kPlatformRestarts = 3;
  static constexpr const char* kPath = "/api/v1/playthroughs";
  // After these plays; the app restarts after every fourth.
  static constexpr int kPlatformRestartsAfter[kPlatformRestarts] = {10, 23, 38};

  void SetUp() override {
    PlaythroughReportingTest::SetUp();
    // Restarts come back on the same address, as a real platform does.
    config_.port = platform_->Port();
  }

  // One scenario per play, so the records on the platform can be traced back to the play that made
  // them.
  static std::string Token(int play) { return "fault-play-" + std::to_string(play); }

  // Reads the faults that really hit a request, not those merely armed. The count has to carry
  // over platform restarts, because the final check expects all 100 across four instances.
  std::vector<nlohmann::json> Faults() {
    std::vector<nlohmann::json> faults;
    for (const auto& event : platform_->Events(devplatform::DevPlatform::kFaultEvent)) {
      faults.push_back(event.payload);
    }
    return faults;
  }

  // Arms the next fault once the previous one has hit a request: a status, a cut before
  // handling, or an answer lost after handling, in turn.
  void ArmNextFault(std::size_t injected) {
    // At most one armed fault is outstanding. With 5 armed and 4 injected nothing happens; once
    // the fifth has hit, the sixth is armed.
    if (static_cast<std::size_t>(armed_) > injected || armed_ >= kFaults) return;
    static constexpr int kStatuses[] = {500, 502, 503, 429};
    switch (armed_ % 3) {
      case 0:
        // Every third fault is a status, and the division moves through the list: fault 0 gives
        // 500, 3 gives 502, 6 gives 503, 9 gives 429, and 12 starts over with 500.
        platform_->FailNextRequests(1, kStatuses[(armed_ / 3) % 4], kPath);
        break;
      case 1:
        platform_->DropNextRequests(1, kPath, false);
        break;
      default:
        // The request is handled but its answer never arrives, so a create leaves a record whose
        // id the app does not know. This is the one kind of fault that may lead to a second
        // record.
        platform_->DropNextRequests(1, kPath, true);
        break;
    }
    ++armed_;
  }

  // A new process of the app: what was in flight is gone, the rest comes from the file.
  void RestartClient() {
    engine::WebRequestPump::AbortAll();
    engine::WebRequestPump::CloseIdleConnections();
    Playthrough::ResetState();
    Playthrough::Init();
  }

  void RestartPlatform(std::size_t injected) {
    // Nothing in flight: an answer lost here would not be known to the test.
    Drain();
    StopPlatform();
    // A round while it is away: every request is refused.
    Advance(std::chrono::seconds(11));
    Playthrough::ProcessActions();
    Drain();
    StartPlatform();
    // A fault armed on the stopped instance never hit anything.
    armed_ = static_cast<int>(injected);
  }

  // The number of faults armed so far, which also selects the kind of the next one. Setting it
  // back to the injected count after a platform restart arms the same kind again, so the mix stays
  // even.
  int armed_ = 0;
};

TEST_F(PlaythroughFaultTest, FiftyPlaysSurviveFaultsAndRestartsWithoutLossOrDoubleCreation) {
  Playthrough::Init();
  int started = 0;
  int clientRestarts = 0;
  int restartsInFlight = 0;
  int platformRestarts = 0;
  // Plays whose create was in flight when the app restarted: its answer may be lost.
  std::map<std::string, int> createsInFlight;

  // The bound turns a queue that never empties into failed expectations instead of an endless
  // test. The regular way out is the break: all plays started, all faults injected, nothing
  // pending.
  for (int round = 0; round < 2000; ++round) {
    const std::size_t injected = Faults().size();
    const bool busy = !Playthrough::PendingPlaythroughs().empty();
    if (started == kPlays && injected >= static_cast<std::size_t>(kFaults) && !busy) break;

    // A new play about every second fault, so the faults spread over all of them.
    if (started < kPlays && (!busy || injected >= static_cast<std::size_t>(2 * started))) {
      auto play = Playthrough::Start(Token(started));
      play->Finish(std::vector<PlaythroughScore>{
          PlaythroughScore{"TotalScore", true, false, false, 1000, started, {}}});
      // As the score screen does.
      Playthrough::SaveUnreportedPlaythroughsToDisk();
      ++started;
      // None of 10, 23 and 38 is divisible by four, so the continue below never skips an app
      // restart that was due after the same play.
      if (platformRestarts < kPlatformRestarts &&
          started == kPlatformRestartsAfter[platformRestarts]) {
        RestartPlatform(injected);
        ++platformRestarts;
        continue;
      }
      if (started % 4 == 0 && clientRestarts < kClientRestarts) {
        // Restarts alternate: the even ones wait until nothing is in flight, the odd ones cut
        // requests off. That gives six attempts at a cut, of which at least three have to catch a
        // request.
        if (clientRestarts % 2 == 1) {
          // With requests on their way: the platform holds them, the app goes.
          platform_->SetResponseDelay(std::chrono::milliseconds(30), kPath);
          Advance(std::chrono::seconds(11));
          Playthrough::ProcessActions();
          // The predicate is never true, so this pumps for 10 ms, less than the 30 ms the platform
          // holds its answers: the requests leave, but no answer is back yet.
          RunFrames([] { return false; }, 0.01, 1.0f / 60.0f);
          if (engine::WebRequestPump::InFlightCount() > 0) ++restartsInFlight;
          // Looking at the first action is enough, since a playthrough sends strictly in order and
          // nothing behind it can be in flight. A create counted here may have made a record whose
          // answer the restart throws away.
          for (const auto& p : Playthrough::PendingPlaythroughs()) {
            const auto& first = p->PendingActions().front();
            if (first->Type() == Playthrough::ActionType::Start &&
                first->State() == Playthrough::ActionState::Processing) {
              ++createsInFlight[p->ScenarioToken()];
            }
          }
          RestartClient();
          platform_->SetResponseDelay(std::chrono::milliseconds(0), kPath);
        } else {
          Drain();
          RestartClient();
        }
        ++clientRestarts;
        continue;
      }
    }

    // Armed before the queue is stepped, so the fault can strike a request of this same round.
    ArmNextFault(injected);
    // Past the wait after a failure (10 s) and after a silent request (20 s every other round).
    Advance(std::chrono::seconds(11));
    Playthrough::ProcessActions();
    Drain();
  }

  EXPECT_EQ(started, kPlays);
  EXPECT_EQ(clientRestarts, kClientRestarts);
  EXPECT_GE(restartsInFlight, 3);
  EXPECT_EQ(platformRestarts, kPlatformRestarts);
  EXPECT_TRUE(Playthrough::PendingPlaythroughs().empty());
  EXPECT_FALSE(engine::Files::Exists(OfflineFile()));

  const auto faults = Faults();
  ASSERT_EQ(faults.size(), static_cast<std::size_t>(kFaults));
  std::map<std::string, int> kinds;
  std::set<std::int64_t> lostCreates;
  for (const auto& fault : faults) {
    ++kinds[fault["fault"].get<std::string>()];
    // Only a create has exactly this path; a lost answer to a stop makes no new record. The fault
    // event keeps the answer that was withheld, which is how the test learns the id the app never
    // saw.
    if (fault["fault"] == "answer lost" && fault["path"] == kPath) {
      lostCreates.insert(fault["answer"]["id"].get<std::int64_t>());
    }
  }
  // The three kinds take turns over 100 faults, so each comes to about 33; 30 leaves a little
  // room.
  EXPECT_GE(kinds["status"], 30);
  EXPECT_GE(kinds["cut"], 30);
  EXPECT_GE(kinds["answer lost"], 30);

  std::map<std::string, std::vector<devplatform::PlaythroughRecord>> byToken;
  for (const auto& record : platform_->Playthroughs()) byToken[record.scenario].push_back(record);
  for (int play = 0; play < kPlays; ++play) {
    SCOPED_TRACE(Token(play));
    // A play that never arrived yields an empty list here, which then fails the check for exactly
    // one stopped record.
    const auto& records = byToken[Token(play)];
    int stopped = 0;
    int unexplained = 0;
    for (const auto& record : records) {
      if (record.state == "Stopped") {
        ++stopped;
        ASSERT_EQ(record.scores.size(), 1u);
        EXPECT_EQ(record.scores[0]["total"], play);
      } else if (lostCreates.count(record.id) == 0) {
        ++unexplained;
      }
    }
    // Every play arrived, once.
    EXPECT_EQ(stopped, 1);
    // A second record only where the answer of a create was lost.
    EXPECT_LE(unexplained, createsInFlight[Token(play)]);
  }
  // The loop has looked up all 50 tokens, so a larger map would mean a record for a scenario that
  // no play used.
  EXPECT_EQ(byToken.size(), static_cast<std::size_t>(kPlays));
  // Statuses, cut connections and lost answers are all expected failures, so none of the 100 may
  // be logged as an exception.
  EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

}  // namespace
}  // namespace Core::Backend
