/*
 * Exercises the platform store through its public methods against a real SQLite file in the
 * temporary directory. The fixture gives a test its own path, clears it before and after, and
 * opens stores on it, so closing one store and opening another stands in for a server restart.
 * Some tests go beneath the store: they read the raw bytes it wrote, or prepare the file by hand
 * before it is opened. A store has to be closed before a check that is meant to prove something
 * about the disk.
 */
#include "devplatform/platform_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devplatform/sqlite_database.h"

namespace devplatform {
namespace {

class PlatformStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test processes apart, and the test name separates tests within
    // one process.
    path_ = std::filesystem::temp_directory_path() /
            ("devplatform-store-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
    // A run that crashed earlier may have left a file under the same name, and its rows would
    // upset tests that expect a fresh database.
    Remove();
  }
  void TearDown() override { Remove(); }
  void Remove() {
    // SQLite keeps its write-ahead log and shared memory beside the main file, so a stale one must
    // not meet a new database of the same name.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::error_code error;
      // The overload taking an error code reports failure without throwing, so cleanup cannot
      // abort a test.
      std::filesystem::remove(path_.string() + suffix, error);
    }
  }
  // The caller owns the store and closes it by resetting or dropping the pointer. The company and
  // schedule given here are the defaults for the store.
  std::unique_ptr<PlatformStore> Open() {
    return std::make_unique<PlatformStore>(path_.string(), "dovek", 7813);
  }
  // Every byte the store has written, main file and write-ahead log together.
  std::string FileBytes() const {
    std::string bytes;
    for (const char* suffix : {"", "-wal"}) {
      std::ifstream in(path_.string() + suffix, std::ios::binary);
      // A fresh stream per file matters: inserting from a missing or empty log sets the fail bit,
      // and that file then simply adds nothing.
      std::ostringstream text;
      text << in.rdbuf();
      bytes += text.str();
    }
    return bytes;
  }

  static UserSeed Seed(const std::string& email, const std::string& password = "",
                       const std::string& token = "") {
    UserSeed seed;
    seed.email = email;
    seed.password = password;
    seed.accessToken = token;
    return seed;
  }

  std::filesystem::path path_;
};

TEST_F(PlatformStoreTest, EverythingSurvivesReopeningTheFile) {
  std::int64_t userId = 0;
  std::int64_t playthroughId = 0;
  {
    // This store is destroyed at the closing brace, so the checks below can only be met from the
    // file.
    auto store = Open();
    userId = store->UpsertUser(Seed("a@example.com", "pw", "tok"));
    store->SetPrefs(userId, R"({"timeStamp":"x","names":[],"values":[]})");
    playthroughId = store->CreatePlaythrough(userId, "a1b2c3", 7813).id;
    // The nested braces build an array holding one object, {"token": "T"}, which is read back
    // below as scores[0]["token"].
    store->UpdatePlaythrough(playthroughId, "Stopped", nlohmann::json::array({{{"token", "T"}}}));
    store->RecordEvent("analytics", userId, {{"EventName", "Score"}});
  }
  auto store = Open();
  EXPECT_EQ(store->UserByAccessToken("tok")->id, userId);
  EXPECT_TRUE(store->CheckPassword(userId, "pw"));
  EXPECT_EQ(store->Prefs(userId), R"({"timeStamp":"x","names":[],"values":[]})");
  const auto playthrough = store->Playthrough(playthroughId);
  ASSERT_TRUE(playthrough);
  EXPECT_EQ(playthrough->state, "Stopped");
  EXPECT_EQ(playthrough->scores[0]["token"], "T");
  ASSERT_EQ(store->Events("analytics").size(), 1u);
  EXPECT_EQ(store->Events("analytics")[0].payload["EventName"], "Score");
}

TEST_F(PlatformStoreTest, PasswordsAndTokensAreNotKeptInClear) {
  auto store = Open();
  const auto id = store->UpsertUser(Seed("a@example.com", "Plain-Password-123", "Plain-Token-456"));
  const std::string issued = store->IssueAccessToken(id);
  store.reset();
  const std::string bytes = FileBytes();
  ASSERT_NE(bytes.find("a@example.com"), std::string::npos);  // the file is the right one
  EXPECT_EQ(bytes.find("Plain-Password-123"), std::string::npos);
  EXPECT_EQ(bytes.find("Plain-Token-456"), std::string::npos);
  EXPECT_EQ(bytes.find(issued), std::string::npos);
}

TEST_F(PlatformStoreTest, UpsertKeepsTheIdAndAnEmptyPasswordKeepsTheOldOne) {
  auto store = Open();
  const auto id = store->UpsertUser(Seed("a@example.com", "first"));
  // Differs from the first e-mail only in case and carries no password, so one upsert checks both
  // case-blind matching and keeping "first".
  auto renamed = Seed("A@EXAMPLE.com");
  renamed.firstName = "Ann";
  EXPECT_EQ(store->UpsertUser(renamed), id);
  EXPECT_TRUE(store->CheckPassword(id, "first"));
  EXPECT_EQ(store->UserById(id)->firstName, "Ann");
  EXPECT_EQ(store->UpsertUser(Seed("a@example.com", "second")), id);
  EXPECT_FALSE(store->CheckPassword(id, "first"));
  EXPECT_TRUE(store->CheckPassword(id, "second"));
  // A user without any password (registered through the older service) cannot sign in.
  const auto bare = store->UpsertUser(Seed("b@example.com"));
  EXPECT_FALSE(store->CheckPassword(bare, ""));
}

TEST_F(PlatformStoreTest, HostileTextIsStoredVerbatim) {
  auto store = Open();
  const std::string email = "x'); DROP TABLE users; --@example.com";
  const auto id = store->UpsertUser(Seed(email, "pw"));
  EXPECT_EQ(store->UserByLogin(email)->id, id);
  // Spliced into a quoted SQL comparison, this text would make the condition true for any row; as
  // a plain value it matches nobody.
  EXPECT_FALSE(store->UserByLogin("' OR '1'='1"));
  store->SaveLegacyData(store->OpenLegacySession(id, 1, "en").id, "score", {{"name'\"", "v;--"}});
  // The seed names no company, so finding one user under "dovek" shows the default was applied and
  // the table is still there.
  EXPECT_EQ(store->UsersOfCompany("dovek").size(), 1u);
  // The literal 1 is the id of the session opened above, the first in a new database.
  EXPECT_EQ(store->LegacyData(1, "score")[0].first, "name'\"");
}

TEST_F(PlatformStoreTest, AFileThatIsNoDatabaseIsRefused) {
  // The temporary stream is flushed and closed at the end of this statement, before the store
  // opens the file.
  std::ofstream(path_) << "this is not a database, just some text that fills a page......";
  EXPECT_THROW(Open(), SqliteError);
}

// A database written before users had a country and a standing leaderboard value keeps its
// users and takes both on.
TEST_F(PlatformStoreTest, AnOlderDatabaseGainsCountryAndStandingValue) {
  {
    SqliteDatabase old(path_.string());
    old.ExecuteScript(
        "CREATE TABLE users (id INTEGER PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE,"
        " username TEXT NOT NULL UNIQUE COLLATE NOCASE, first_name TEXT NOT NULL DEFAULT '',"
        " last_name TEXT NOT NULL DEFAULT '', department TEXT NOT NULL DEFAULT '',"
        " phone_number TEXT NOT NULL DEFAULT '', company_name_key TEXT NOT NULL,"
        " schedule_id INTEGER NOT NULL, password_salt BLOB, password_hash BLOB,"
        " password_iterations INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL);"
        "INSERT INTO users (email, username, company_name_key, schedule_id, created_at)"
        " VALUES ('old@example.com', 'old', 'dovek', 7813, 'then');"
        "PRAGMA user_version = 1;");
  }
  auto store = Open();
  auto old = store->UserByLogin("old@example.com");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->country, "");
  // An absent high score stays distinct from a score of 0.
  EXPECT_FALSE(old->highScore);

  UserSeed seed;
  seed.email = "old@example.com";
  seed.country = "NO";
  seed.highScore = 310;
  EXPECT_EQ(store->UpsertUser(seed), old->id);
  store.reset();
  // The temporary store lives until the end of this statement, while the record is returned by
  // value and outlasts it.
  const auto reopened = Open()->UserById(old->id);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->country, "NO");
  EXPECT_EQ(reopened->highScore, 310);
}

}  // namespace
}  // namespace devplatform
