// The user store against the loopback platform: the device's user list, where the record is
// written, the reachability probe, and what a killed app leaves behind.
#include "game/shell/tolvan_user_handler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "backend/prefs/online_player_prefs.h"
#include "engine/core/engine.h"
#include "engine/core/preferences.h"
#include "engine/core/time.h"
#include "engine/text/json.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/signed_in_learner.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using Lock = ScenarioMaster::ChapterLockStatus;
using Prefs = Core::Utilities::OnlinePlayerPrefs;
using Core::Utilities::SerializableTagSet;

class UserHandlerTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    BackendPlatformTest::SetUp();
    Prefs::ResetStatics();
    Prefs::SaveComplete.Add([this] { ++uploads_; });
    engine::Time::SetLocalClock([] {
      return std::chrono::system_clock::time_point(
                 std::chrono::sys_days(std::chrono::year(2017) / 7 / 14)) +
             std::chrono::seconds(static_cast<std::int64_t>(engine::Time::unscaledTime()));
    });
    TolvanUserHandler::SetServerUrl(platform_->BaseUrl() + "/");
  }
  void TearDown() override {
    TolvanUserHandler::SetServerUrl("");
    engine::Time::SetLocalClock({});
    Prefs::ResetStatics();
    BackendPlatformTest::TearDown();
  }

  TolvanUserHandler& Handler() {
    auto& handler = TolvanUserHandler::Instance();
    handler.InitMe();
    return handler;
  }
  // The signed-in learner's record with a new game made current.
  TolvanUser& SignedInUser(TolvanUserHandler&) {
    return testsupport::SignInLearnerWithNewGame(userId_, true);
  }
  std::string Key() const { return std::to_string(userId_); }
  // The record held by a set of texts as stored on the platform or the device.
  engine::Result<TolvanUser> RecordIn(const std::string& setText, const std::string& source) {
    auto set = SerializableTagSet::FromJson(setText, source);
    if (!set) return engine::Failure{set.Error()};
    for (std::size_t i = 0; i < set->names.size(); ++i) {
      if (set->names[i] == Key()) return TolvanUser::FromJsonText(set->values[i], source);
    }
    return engine::Failure{source + " holds no user record"};
  }
  // What the device's preference file holds under `key`, read as a new process would.
  std::string OnDisk(const std::string& key) {
    auto doc = engine::Json::ReadFile(engine::Preferences::FilePath());
    if (!doc) return {};
    const nlohmann::json* entry = engine::Json::Find(*doc, key);
    return entry ? engine::Json::GetString(*entry, "v") : std::string{};
  }

  int uploads_ = 0;
};

TEST_F(UserHandlerTest, TheDeviceListKeepsEachIdOnceAndIsWrittenAtEveryCreate) {
  auto& handler = Handler();
  TolvanUser user;
  user.LocalUserID = "a";
  handler.CreateUser(user);
  engine::Preferences::DeleteKey(TolvanUserHandler::kAllLocalUserIDsKey);
  handler.CreateUser(user);
  EXPECT_EQ(OnDisk(TolvanUserHandler::kAllLocalUserIDsKey), R"(["a"])");
  user.LocalUserID = "b";
  handler.CreateUser(user);
  EXPECT_TRUE(handler.UserAlreadyExists("a"));
  EXPECT_FALSE(handler.UserAlreadyExists("A"));

  // A later run reads the list back; one that is no list of texts starts empty.
  handler.InitMe();
  EXPECT_EQ(handler.AllLocalUserIDs(), (std::vector<std::string>{"a", "b"}));
  engine::Preferences::SetString(TolvanUserHandler::kAllLocalUserIDsKey, R"(["a",3])");
  handler.InitMe();
  EXPECT_TRUE(handler.AllLocalUserIDs().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "is no list of ids"), 1);
}

TEST_F(UserHandlerTest, TheRecordIsStoredUnderTheSignedInIdWithItsRaisedHighScore) {
  auto& handler = Handler();
  TolvanUser& user = SignedInUser(handler);
  user.BrisdalUserId = userId_ + 7;
  user.CurrentSavegame()->GetScoresForChapter(Chapters::SignOn).push_back({"Safety", 25});
  handler.SaveCurrentUser();
  auto stored = TolvanUser::FromJsonText(Prefs::GetString(Key(), ""), "stored");
  ASSERT_TRUE(stored) << stored.Error();
  EXPECT_EQ(stored->BrisdalUserId, userId_ + 7);
  EXPECT_EQ(stored->HighScore, 25);
  EXPECT_FALSE(stored->HighScoreIsSavedOnServer);
  EXPECT_FALSE(Prefs::HasKey(std::to_string(userId_ + 7)));
}

// Without a signed-in user the id is 0, and a record under key "0" would be the one every later
// unknown user is handed.
TEST_F(UserHandlerTest, WithoutASignedInUserNoRecordIsStored) {
  auto& handler = Handler();
  Core::JSMediator::SetUserDataId(0);
  SignedInUser(handler);
  handler.SaveCurrentUser();
  EXPECT_FALSE(Prefs::HasKey("0"));
  EXPECT_GE(log.Count(engine::LogLevel::Error, "No signed-in user"), 1);

  handler.SetCurrentUser(nullptr);
  handler.SaveCurrentUser();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No current user to save"), 1);
}

TEST_F(UserHandlerTest, ChapterResultsOfTheCurrentSavegameAreStoredAtOnce) {
  auto& handler = Handler();
  TolvanUser& user = SignedInUser(handler);
  user.CurrentSavegame()->SetTagsForChapter({"crane"}, Chapters::SignOn);
  user.CurrentSavegame()->OpenNextChapter(Chapters::PreInspection);
  auto stored = TolvanUser::FromJsonText(Prefs::GetString(Key(), ""), "stored");
  ASSERT_TRUE(stored) << stored.Error();
  ASSERT_NE(stored->CurrentSavegame(), nullptr);
  EXPECT_EQ(stored->CurrentSavegame()->GetOpenChapter(), Chapters::PreInspection);
  EXPECT_EQ(stored->Savegames.front()->GetTagsForChapter(Chapters::SignOn),
            std::vector<std::string>{"crane"});
}

TEST_F(UserHandlerTest, TheProbeFindsThePlatformOrLogsItUnreachable) {
  struct Case {
    const char* name;
    int failStatus;  // 0: answered
    bool noUrl;
    bool online;
  };
  // Offline cases first: a probe that answers leaves IsOnline set for the next case.
  const Case cases[] = {{"no address", 0, true, false},
                        {"server error", 503, false, false},
                        {"answered", 0, false, true}};
  for (const Case& c : cases) {
    log.Clear();
    if (c.failStatus != 0) platform_->FailNextRequests(1, c.failStatus, "/sim/ping");
    TolvanUserHandler::SetServerUrl(c.noUrl ? "" : platform_->BaseUrl() + "/");
    auto& handler = Handler();
    ASSERT_TRUE(RunFrames([&] { return log.Contains("unreachable") || handler.IsOnline(); }, 12))
        << c.name;
    EXPECT_EQ(handler.IsOnline(), c.online) << c.name;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "unreachable"), c.online ? 0 : 1) << c.name;
  }
}

// The app dies after the record was changed and before anything of the change reached the
// platform or the device: both hold the previous whole record, so no savegame is lost.
TEST_F(UserHandlerTest, AnAppKilledWhileSavingLeavesBothStoredCopiesReadable) {
  Prefs::Load(userId_, -1);
  ASSERT_TRUE(RunFrames([] { return Prefs::IsLoaded(); }));
  auto& handler = Handler();
  TolvanUser& user = SignedInUser(handler);
  user.CurrentSavegame()->SetBehaviorScoresForChapter({{"Safety", 9}}, Chapters::SignOn);
  user.CurrentSavegame()->OpenNextChapter(Chapters::PreInspection);
  // A pause with the change unsent writes the device copy; the upload follows.
  engine::Engine::SendApplicationPause(true);
  engine::Engine::SendApplicationPause(false);
  ASSERT_FALSE(OnDisk(Prefs::BackupKey(userId_)).empty());
  ASSERT_TRUE(RunFrames([&] { return uploads_ == 1; }));

  // The change the app dies in.
  user.CurrentSavegame()->SetTagsForChapter({"crane"}, Chapters::PreInspection);
  user.CurrentSavegame()->OpenNextChapter(Chapters::JobPlanning);
  Frames(3, 0.1f);

  for (auto [source, text] :
       {std::pair<std::string, std::string>{"platform", platform_->Prefs(userId_).value_or("")},
        {"device", OnDisk(Prefs::BackupKey(userId_))}}) {
    auto record = RecordIn(text, source);
    ASSERT_TRUE(record) << source << ": " << record.Error();
    ASSERT_EQ(record->Savegames.size(), 1u) << source;
    EXPECT_EQ(record->Savegames[0]->GetOpenChapter(), Chapters::PreInspection) << source;
    EXPECT_EQ(record->Savegames[0]->GetScoresForChapter(Chapters::SignOn),
              (std::vector<ChapterState::ScoreAndName>{{"Safety", 9}}))
        << source;
  }
}

}  // namespace
