/*
 * Checks the platform's start, stop and restart, the configurations it refuses, and its "/_test/"
 * resources, over real HTTP on a loopback port. The fixture hands each test a running platform
 * with one seeded user and a client for it. Several tests change state by one route, such as the
 * REST interface, and read it back by another, such as an inspection resource. A test that needs
 * other settings edits the fixture's configuration and restarts, or builds a second platform
 * beside the running one.
 */
#include "devplatform/dev_platform.h"

#include <chrono>
#include <thread>

#include "devplatform/dev_platform_test_fixture.h"

namespace devplatform {
namespace {

using DevPlatformLifecycleTest = DevPlatformTest;

TEST_F(DevPlatformLifecycleTest, ReportsThePickedPortAndRefusesASecondServerOnIt) {
  EXPECT_GT(platform_->Port(), 0);
  EXPECT_EQ(platform_->BaseUrl(), "http://127.0.0.1:" + std::to_string(platform_->Port()));
  auto config = config_;
  config.port = platform_->Port();
  // A database file of its own leaves the occupied port as the reason for the refusal.
  config.databasePath = (dir_ / "other.sqlite").string();
  DevPlatform second(config);
  EXPECT_FALSE(second.Start());
  EXPECT_FALSE(second.Running());
  EXPECT_EQ(second.Port(), 0);
}

TEST_F(DevPlatformLifecycleTest, StopsAndStartsAgainOnTheSameDatabase) {
  platform_->Stop();
  EXPECT_FALSE(platform_->Running());
  EXPECT_THROW(platform_->Playthroughs(), std::logic_error);
  ASSERT_TRUE(platform_->Start());
  // The configuration asks for port 0, so the second start may pick another port; the fixture's
  // own client still points at the first one.
  httplib::Client client("127.0.0.1", platform_->Port());
  const auto me = client.Get("/api/v1/users/me", Auth());
  ASSERT_TRUE(me);
  EXPECT_EQ(me->status, 200);
}

// Each case copies the working configuration and spoils one field, so a refused start can be put
// down to that field.
TEST_F(DevPlatformLifecycleTest, UnusableConfigurationsDoNotStart) {
  struct Case {
    const char* what;
    DevPlatformConfig config;
  };
  std::vector<Case> cases;
  cases.push_back({"public address", config_});
  // This address could be bound, so the refusal has to come from a check of the configuration.
  cases.back().config.host = "0.0.0.0";
  cases.push_back({"database in a missing folder", config_});
  // SQLite creates a missing file but not the folders above it.
  cases.back().config.databasePath = (dir_ / "no" / "such" / "db.sqlite").string();
  cases.push_back({"broken application document", config_});
  cases.back().config.applicationJson = "{not json";
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.config.port = 0;
    DevPlatform platform(c.config);
    EXPECT_FALSE(platform.Start());
  }
}

TEST_F(DevPlatformLifecycleTest, InspectionResourcesShowWhatArrived) {
  ASSERT_TRUE(Http().Post("/api/v1/playthroughs", Auth(), R"({"playthrough":{"scenario":"s1"}})",
                          "application/json"));
  const auto list = Json(Http().Get("/_test/playthroughs"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["scenario"], "s1");
  EXPECT_EQ(list[0]["patch_count"], 0);

  // The server logs a request just after answering it, on the thread of its connection.
  auto requests = platform_->Requests();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Ends at the first logged entry or after two seconds; the assertion below tells the two apart.
  while (requests.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    requests = platform_->Requests();
  }
  ASSERT_FALSE(requests.empty());
  // The playthrough request is still the last entry although a "/_test/" request followed it,
  // because those stay out of the log.
  EXPECT_EQ(requests.back().method, "POST");
  EXPECT_EQ(requests.back().path, "/api/v1/playthroughs");
  EXPECT_EQ(requests.back().status, 201);
  for (const auto& entry : Json(Http().Get("/_test/requests"))) {
    EXPECT_EQ(entry["path"].get<std::string>().rfind("/_test/", 0), std::string::npos);
  }

  const auto prefs = Json(Http().Get("/_test/prefs?user_id=" + std::to_string(userId_)));
  // A user without saved preferences gets an answer with a null document, not an error.
  EXPECT_TRUE(prefs["document"].is_null());
  const auto events = Json(Http().Get("/_test/events?kind=analytics"));
  EXPECT_TRUE(events.empty());
}

TEST_F(DevPlatformLifecycleTest, TestApiSeedsUsersAndTokens) {
  const auto created = Http().Post(
      "/_test/users", R"({"email":"new@example.com","password":"pw","first_name":"Neu"})",
      "application/json");
  ASSERT_TRUE(created);
  ASSERT_EQ(created->status, 200);
  const auto id = Json(created)["id"].get<std::int64_t>();
  ASSERT_TRUE(Http().Post("/_test/tokens", R"({"email":"new@example.com","token":"seeded"})",
                          "application/json"));
  const auto me = Http().Get("/api/v1/users/me", Auth("seeded"));
  ASSERT_TRUE(me);
  // The token was added by e-mail in a separate request, so the matching id shows that it was tied
  // to the user created above.
  EXPECT_EQ(Json(me)["id"], id);
  EXPECT_EQ(Json(me)["first_name"], "Neu");
  const auto unknown =
      Http().Post("/_test/tokens", R"({"user_id":9999,"token":"t"})", "application/json");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
}

// A seeded learner record is what the learner's own device then downloads; a seed the learner's
// upload would refuse is refused too and keeps the stored set.
TEST_F(DevPlatformLifecycleTest, TestApiSeedsALearnerRecord) {
  const std::string path = "/_test/prefs?user_id=" + std::to_string(userId_);
  const auto seeded = Http().Post(
      path, R"({"timeStamp":"2026-01-01","names":["Rank"],"values":["{\"chapter\":2}"]})",
      "application/json");
  ASSERT_TRUE(seeded);
  ASSERT_EQ(seeded->status, 200);
  const auto mine = Json(Http().Get("/api/v1/users/me/prefs", Auth()));
  EXPECT_EQ(mine["timeStamp"], "2026-01-01");
  EXPECT_EQ(mine["names"], nlohmann::json::array({"Rank"}));
  // A value is JSON kept as text: the escaped quotes of the seed come back as a plain string, not
  // as a nested object.
  EXPECT_EQ(mine["values"], nlohmann::json::array({R"({"chapter":2})"}));

  struct Case {
    const char* what;
    std::string path;
    const char* body;
    int status;
  };
  const Case cases[] = {
      {"not JSON", path, "{names", 400},
      {"lengths differ", path, R"({"names":["a","b"],"values":["1"]})", 400},
      {"a value that is no text", path, R"({"names":["a"],"values":[1]})", 400},
      {"no user named", "/_test/prefs", R"({"names":[],"values":[]})", 400},
      {"an unknown user", "/_test/prefs?user_id=9999", R"({"names":[],"values":[]})", 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto refused = Http().Post(c.path, c.body, "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, c.status);
  }
  // The first set is still there after five refused seeds.
  EXPECT_EQ(Json(Http().Get("/api/v1/users/me/prefs", Auth()))["names"],
            nlohmann::json::array({"Rank"}));
}

TEST_F(DevPlatformLifecycleTest, TestApiCanBeSwitchedOff) {
  // The platform holds its own copy of the configuration, so the change needs a new instance.
  config_.enableTestApi = false;
  RestartPlatform();
  const auto result = Http().Post("/_test/fail?count=1", "", "text/plain");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 404);
}

TEST_F(DevPlatformLifecycleTest, UnknownResourcesAnswerJson404) {
  const auto result = Http().Get("/api/v1/nothing/here", Auth());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 404);
  // A body that is not JSON would fail here too, since indexing the discarded value that Json()
  // then returns throws.
  EXPECT_EQ(Json(result)["success"], false);
}

}  // namespace
}  // namespace devplatform
