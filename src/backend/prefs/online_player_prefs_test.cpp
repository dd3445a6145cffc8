// The server-synced preferences: the held set, debounced uploads to the loopback platform, the
// device backup and which copy a load adopts.
#include "backend/prefs/online_player_prefs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "engine/core/preferences.h"
#include "engine/core/time.h"
#include "tests/support/backend_platform_fixture.h"

namespace Core::Utilities {
namespace {

using namespace std::chrono_literals;
using Prefs = OnlinePlayerPrefs;

// Fixture that watches the store from three sides: the set held in memory through Prefs, the
// server copy through platform_, and the device copy through engine::Preferences.
class OnlinePlayerPrefsTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    BackendPlatformTest::SetUp();
    Prefs::ResetStatics();
    // The handler captures this fixture, so it must not outlive the test; TearDown resets the
    // statics before the base is torn down.
    Prefs::SaveComplete.Add([this] { ++saves_; });
    // The local clock starts at a fixed time and follows the frames' real time.
    engine::Time::SetLocalClock([] {
      // Midnight of 14 March 2026 plus the unscaled run time, cut to whole milliseconds. The
      // stamps written by hand below lie on 1 March, so anything the store stamps itself during a
      // test is later than they are.
      return std::chrono::system_clock::time_point(
                 std::chrono::sys_days(std::chrono::year(2026) / 3 / 14)) +
             std::chrono::milliseconds(
                 static_cast<std::int64_t>(engine::Time::unscaledTime() * 1000));
    });
  }
  void TearDown() override {
    // Undoes SetUp in reverse order: clock, statics, then the platform.
    engine::Time::SetLocalClock({});
    Prefs::ResetStatics();
    BackendPlatformTest::TearDown();
  }

  // Counts upload requests as they arrive, including those the platform was told to fail. Loads
  // are not POSTs and stay out. The count runs on for the whole test, so a loop has to compare
  // differences.
  int Uploads() const {
    int n = 0;
    for (const auto& entry : platform_->Requests())
      if (entry.method == "POST" && entry.path == "/api/v1/users/me/prefs") ++n;
    return n;
  }
  // Gives an empty text when the platform holds no set for the user.
  std::string ServerCopy() { return platform_->Prefs(userId_).value_or(""); }
  std::string Backup() const { return engine::Preferences::GetString(Prefs::BackupKey(userId_)); }
  // One pair in the stored JSON form; names and values have equal length, which FromJson demands.
  static std::string Set(const std::string& stamp, const std::string& name,
                         const std::string& value) {
    SerializableTagSet set;
    set.timeStamp = stamp;
    set.names = {name};
    set.values = {value};
    return set.ToJson();
  }
  // False when the flag does not come up in time. A flag left over from an earlier load could end
  // the wait at once, so tests that load again reset the statics first.
  bool LoadAndWait() {
    Prefs::Load(userId_, -1);
    return RunFrames([] { return Prefs::IsLoaded(); });
  }

  // Successful uploads only; a failed one does not raise SaveComplete.
  int saves_ = 0;
};

TEST_F(OnlinePlayerPrefsTest, AStoreNeverLoadedOrWrittenAnswersDefaults) {
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetString("a", "d"), "d");
  EXPECT_EQ(Prefs::GetInt("a", 7), 7);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("a", 1.5f), 1.5f);
  EXPECT_TRUE(Prefs::GetBool("a", true));
  // The reads above must not have created a set as a side effect.
  EXPECT_FALSE(Prefs::Instance().Tags());
}

TEST_F(OnlinePlayerPrefsTest, WritesAppendNewKeysAndReplaceExistingOnesInPlace) {
  Prefs::SetString("1234", "{}");
  Prefs::SetInt("level", 3);
  Prefs::SetBool("sound", false);
  Prefs::SetString("1234", "{\"n\":1}");
  Prefs::IncreaseIntIter("level", 4);
  // A missing key counts from 0, so subtracting 2 stores "-2".
  Prefs::DecreaseIntIter("missing", 2);
  const auto& tags = *Prefs::Instance().Tags();
  // Rewriting "1234" keeps it at index 0 and changes only its value; "level" goes from 3 to 3 + 4
  // = 7. No load is needed before writing.
  EXPECT_EQ(tags.names, (std::vector<std::string>{"1234", "level", "sound", "missing"}));
  EXPECT_EQ(tags.values, (std::vector<std::string>{"{\"n\":1}", "7", "False", "-2"}));
  EXPECT_FALSE(Prefs::GetBool("sound", true));
  EXPECT_TRUE(Prefs::Instance().IsDirty());
  // Typed reads of text that is not of the type fail loudly instead of inventing a value.
  EXPECT_THROW(Prefs::GetInt("1234", 0), std::invalid_argument);
  // "level" holds "7" here, a valid number but no boolean.
  EXPECT_THROW(Prefs::GetBool("level", false), std::invalid_argument);
}

TEST_F(OnlinePlayerPrefsTest, TimeStampsUseTheFixedDayFirstForm) {
  // The 4th of March has differing day and month, so swapping the two would show.
  const auto time = std::chrono::sys_days(std::chrono::year(2026) / 3 / 4) + 13h + 5min + 9s + 42ms;
  EXPECT_EQ(Prefs::FormatTimeStamp(time), "04/03/2026 13:05:09.042");
  EXPECT_EQ(Prefs::ParseTimeStamp("04/03/2026 13:05:09.042"),
            std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
  // In turn: empty, year first, day out of range, milliseconds missing, hour out of range.
  for (const char* bad : {"", "2026-03-04 13:05:09.042", "32/03/2026 13:05:09.042",
                          "04/03/2026 13:05:09", "04/03/2026 25:05:09.042"})
    EXPECT_FALSE(Prefs::ParseTimeStamp(bad)) << bad;
}

TEST_F(OnlinePlayerPrefsTest, TenChangesASecondApartGiveOneUploadFiveSecondsAfterTheLast) {
  ASSERT_TRUE(LoadAndWait());
  // Ten frames of 0.1 s make 1 s between changes, less than the 5 s delay, so each change starts
  // the wait afresh.
  for (int i = 0; i < 10; ++i) {
    Prefs::SetInt("step", i);
    Frames(10, 0.1f);
  }
  // The loop already ran 1.0 s after the last change; 39 more frames add 3.9 s.
  Frames(39, 0.1f);  // 4.9 s after the last change
  EXPECT_EQ(Uploads(), 0);
  ASSERT_TRUE(RunFrames([&] { return saves_ == 1; }));
  EXPECT_EQ(Uploads(), 1);
  EXPECT_FALSE(Prefs::Instance().IsDirty());
  auto server = SerializableTagSet::FromJson(ServerCopy(), "server");
  ASSERT_TRUE(server) << server.Error();
  // All ten writes went to one key, so only the last value is left to send.
  EXPECT_EQ(server->values, std::vector<std::string>{"9"});
  EXPECT_TRUE(Prefs::ParseTimeStamp(server->timeStamp));
  // Ten idle seconds, twice the delay, must not cause a second upload.
  Frames(100, 0.1f);
  EXPECT_EQ(Uploads(), 1);
}

TEST_F(OnlinePlayerPrefsTest, SavedValuesSurviveARestartOfAppAndPlatform) {
  ASSERT_TRUE(LoadAndWait());
  // The value is itself JSON, so its quotes must survive being escaped inside the outer document.
  Prefs::SetString(std::to_string(userId_), "{\"savegames\":[1,2]}");
  ASSERT_TRUE(RunFrames([&] { return saves_ == 1; }));

  // A new process: a fresh engine and preference store, the platform restarted on its database.
  engine::Engine::Reset();
  engine::Preferences::Unload();
  Prefs::ResetStatics();
  RestartPlatform();
  ASSERT_TRUE(LoadAndWait());
  // The held set was forgotten above, so the value can only have come back through the load.
  EXPECT_EQ(Prefs::GetString(std::to_string(userId_), ""), "{\"savegames\":[1,2]}");
}

TEST_F(OnlinePlayerPrefsTest, WhichCopyALoadAdopts) {
  struct Case {
    const char* name;
    std::string server;
    std::string backup;  // empty: no backup entry
    std::string adopted;
    bool uploads;
  };
  // The two stamps differ by a single millisecond, the smallest step of the format, so a
  // comparison by whole seconds would fail the newer cases.
  const std::string early = "01/03/2026 10:00:00.000";
  const std::string late = "01/03/2026 10:00:00.001";
  const Case cases[] = {
      {"no backup", Set(early, "k", "server"), "", "server", false},
      {"equal stamps", Set(early, "k", "server"), Set(early, "k", "backup"), "server", false},
      {"server newer", Set(late, "k", "server"), Set(early, "k", "backup"), "server", false},
      {"backup newer", Set(early, "k", "server"), Set(late, "k", "backup"), "backup", true},
      {"server unstamped", Set("", "k", "server"), Set(early, "k", "backup"), "backup", true},
      {"backup unstamped", Set(early, "k", "server"), Set("", "k", "backup"), "server", false},
      {"backup unreadable", Set(early, "k", "server"), "{not json", "server", false},
      {"stamp unparsable", Set(early, "k", "server"), Set("yesterday", "k", "backup"), "server",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine::Reset();
    Prefs::ResetStatics();
    // Written straight into the platform's store, so it does not count as an upload.
    platform_->Store().SetPrefs(userId_, c.server);
    engine::Preferences::DeleteAll();
    // No entry at all is a different case from an entry that cannot be read.
    if (!c.backup.empty()) engine::Preferences::SetString(Prefs::BackupKey(userId_), c.backup);
    const int uploadsBefore = Uploads();
    saves_ = 0;
    // ResetStatics forgot the subscription made in SetUp, so each case subscribes again.
    Prefs::SaveComplete.Add([this] { ++saves_; });
    ASSERT_TRUE(LoadAndWait());
    EXPECT_EQ(Prefs::GetString("k", ""), c.adopted);
    if (c.uploads) {
      // An adopted backup is newer than the server copy and must be sent there without any further
      // change by the player.
      ASSERT_TRUE(RunFrames([&] { return saves_ == 1; }));
      auto server = SerializableTagSet::FromJson(ServerCopy(), "server");
      ASSERT_TRUE(server);
      EXPECT_EQ(server->values, std::vector<std::string>{"backup"});
      EXPECT_NE(server->timeStamp, late) << "the upload carries a new time stamp";
    } else {
      Frames(10, 0.1f);
      EXPECT_EQ(Uploads(), uploadsBefore);
    }
  }
}

TEST_F(OnlinePlayerPrefsTest, AFailedUploadWritesTheBackupAndIsRetriedFiveSecondsLater) {
  ASSERT_TRUE(LoadAndWait());
  // Set only after the load has finished: loading uses the same path and would otherwise take the
  // one failure.
  platform_->FailNextRequests(1, 503, "/api/v1/users/me/prefs");
  Prefs::SetString("k", "v");
  // The request is recorded before its answer is handled, so the wait also asks for the backup,
  // which is written once the failure is known.
  ASSERT_TRUE(RunFrames([&] { return Uploads() == 1 && !Backup().empty(); }));
  EXPECT_EQ(saves_, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Saving PlayerPrefs failed with error: 503"), 1);
  auto backup = SerializableTagSet::FromJson(Backup(), "backup");
  ASSERT_TRUE(backup);
  EXPECT_EQ(backup->values, std::vector<std::string>{"v"});
  EXPECT_TRUE(Prefs::Instance().IsDirty());
  // 4.5 s after the failure, still inside the new 5 s delay that the failure started.
  Frames(45, 0.1f);
  EXPECT_EQ(Uploads(), 1);
  ASSERT_TRUE(RunFrames([&] { return saves_ == 1; }));
  EXPECT_EQ(Uploads(), 2);
}

TEST_F(OnlinePlayerPrefsTest, AChangeDuringAnUploadIsSentByTheNextOne) {
  ASSERT_TRUE(LoadAndWait());
  // Set after the load, so that only uploads are slowed.
  platform_->SetResponseDelay(std::chrono::milliseconds(300), "/api/v1/users/me/prefs");
  Prefs::SetString("k", "first");
  // 51 frames of 0.1 s are 5.1 s, just past the delay.
  Frames(51, 0.1f);  // the upload is in flight now
  Prefs::SetString("k", "second");
  ASSERT_TRUE(RunFrames([&] { return saves_ == 1; }, 15, 0.01f));
  // The finished upload carried "first", an older state, so it may not clear the dirty flag;
  // otherwise "second" would never be sent.
  EXPECT_TRUE(Prefs::Instance().IsDirty());
  ASSERT_TRUE(RunFrames([&] { return saves_ == 2; }));
  auto server = SerializableTagSet::FromJson(ServerCopy(), "server");
  ASSERT_TRUE(server);
  EXPECT_EQ(server->values, std::vector<std::string>{"second"});
}

TEST_F(OnlinePlayerPrefsTest, AFailedOrUnreadableLoadAdoptsNothing) {
  // The server does hold "k", so its absence below shows a failed load and not an empty copy.
  platform_->Store().SetPrefs(userId_, Set("01/03/2026 10:00:00.000", "k", "server"));
  platform_->FailNextRequests(1, 500, "/api/v1/users/me/prefs");
  Prefs::Load(userId_, -1);
  // The load flag stays false on failure, so the log line is what marks the end.
  ASSERT_TRUE(RunFrames([&] { return log.Contains("Failed to load PlayerPrefs"); }));
  EXPECT_FALSE(Prefs::IsLoaded());
  EXPECT_FALSE(Prefs::HasKey("k"));
}

TEST_F(OnlinePlayerPrefsTest, ResetEmptiesHeldAndServerCopiesAndDropsTheBackup) {
  platform_->Store().SetPrefs(userId_, Set("01/03/2026 10:00:00.000", "k", "server"));
  engine::Preferences::SetString(Prefs::BackupKey(userId_),
                                 Set("01/03/2026 09:00:00.000", "k", "b"));
  // Queued before the load, which then carries it out; both copies hold "k", so adopting either
  // one would show.
  Prefs::EnqueueUserPrefsReset();
  ASSERT_TRUE(LoadAndWait());
  EXPECT_FALSE(Prefs::HasKey("k"));
  EXPECT_FALSE(engine::Preferences::HasKey(Prefs::BackupKey(userId_)));
  // The emptied set has to reach the server too, or the next load would bring "k" back.
  ASSERT_TRUE(RunFrames([&] { return saves_ == 1; }));
  auto server = SerializableTagSet::FromJson(ServerCopy(), "server");
  ASSERT_TRUE(server);
  EXPECT_TRUE(server->names.empty());
}

TEST_F(OnlinePlayerPrefsTest, WithoutUserTheStoreRunsOnTheBackupAlone) {
  engine::Preferences::SetString(Prefs::BackupKey(0), Set("01/03/2026 10:00:00.000", "k", "b"));
  // LoadAndWait would not work here, because an offline session leaves IsLoaded false although
  // reads and writes work.
  Prefs::Load(0, -1);
  Frames(1);
  EXPECT_TRUE(Prefs::Instance().OfflineMode());
  EXPECT_FALSE(Prefs::IsLoaded());
  EXPECT_EQ(Prefs::GetString("k", ""), "b");
  Prefs::SetString("k", "offline");
  // 5.1 s, enough for the delayed save, which goes to the device copy.
  Frames(51, 0.1f);
  EXPECT_EQ(Prefs::GetString("k", ""), "offline");
  auto backup =
      SerializableTagSet::FromJson(engine::Preferences::GetString(Prefs::BackupKey(0)), "backup");
  ASSERT_TRUE(backup);
  EXPECT_EQ(backup->values, std::vector<std::string>{"offline"});
  EXPECT_EQ(Uploads(), 0);
  EXPECT_TRUE(Prefs::Instance().IsDirty()) << "the backup is written again every 5 s";
}

TEST_F(OnlinePlayerPrefsTest, PausingWithUnsentChangesWritesTheBackup) {
  ASSERT_TRUE(LoadAndWait());
  engine::Engine::SendApplicationPause(true);
  EXPECT_TRUE(Backup().empty()) << "nothing unsent, nothing written";
  Prefs::SetString("k", "v");
  // No frame runs between the change and the pause, so the backup comes from the pause and not
  // from the 5 s delay.
  engine::Engine::SendApplicationPause(true);
  EXPECT_FALSE(Backup().empty());
}

}  // namespace
}  // namespace Core::Utilities
