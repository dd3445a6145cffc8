/*
 * Checks the high score getter against two servers: a loopback platform that ranks seeded users,
 * and a scripted one that returns whatever text a test has put into `reply`. An EventTrace notes
 * the getter's events, and tests run frames until three have arrived, because a fetch ends in one
 * event each for its department, national and overall part, even when a part is off or fails. The
 * trace must be emptied between two fetches, or the wait ends at once on the old events. Both
 * fixtures attach the trace before the getter's first fetch.
 */
#include "scoring/high_score_getter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "backend/playthroughs/playthrough.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/resources/files.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/loopback_server.h"

namespace Core {
namespace {

// Keeps the order of the rows, so one comparison checks both how they are named and how they are
// ranked.
std::vector<std::string> Names(const std::vector<CoWorkerAndScore>& list) {
  std::vector<std::string> names;
  for (const auto& row : list) names.push_back(row.name);
  return names;
}

// Records the order in which a getter raises its events.
struct EventTrace {
  std::vector<std::string> events;
  void Attach(HighScoreGetter& getter) {
    // The listeners hold a pointer to this trace, so it has to stay at its address for as long as
    // the getter can raise events.
    getter.onDepartmentScoresUpdated.AddListener([this] { events.push_back("department"); });
    getter.onNationalScoresUpdated.AddListener([this] { events.push_back("national"); });
    getter.onHighScoresUpdated.AddListener([this] { events.push_back("overall"); });
    getter.onScoresRequestFailed.AddListener([this] { events.push_back("failed"); });
  }
};

// The loopback platform with the learner in the galley in Norway and co-workers of the same
// company in other departments and countries, each with a standing leaderboard value.
class HighScorePlatformTest : public testsupport::BackendPlatformTest {
 protected:
  // The values 90, 70, 50 and 40 all differ, so each list has one right order. Cook shares the
  // learner's department but not the country, Bosun the country but not the department, and Chief
  // neither, so a row in the wrong list shows up by name.
  void SetUp() override {
    BackendPlatformTest::SetUp();
    devplatform::UserSeed me;
    me.email = kEmail;
    me.firstName = "Lea";
    me.lastName = "Rner";
    me.department = "Galley";
    me.country = "NO";
    me.companyNameKey = kCompany;
    me.highScore = 40;
    platform_->AddUser(me);
    AddCoWorker("cook@example.com", "Cook", "Galley", "SE", 90);
    AddCoWorker("bosun@example.com", "Bosun", "Deck", "NO", 70);
    AddCoWorker("chief@example.com", "Chief", "Engine", "DK", 50);
    engine::Scenes::CreateScene("Scores");
  }

  void AddCoWorker(const std::string& email, const std::string& first,
                   const std::string& department, const std::string& country, int value) {
    devplatform::UserSeed seed;
    seed.email = email;
    seed.firstName = first;
    seed.lastName = "Crew";
    seed.department = department;
    seed.country = country;
    seed.companyNameKey = kCompany;
    seed.highScore = value;
    platform_->AddUser(seed);
  }

  // A getter with every list on; its first fetch runs when it starts.
  HighScoreGetter& MakeGetter() {
    // The switches and the listeners are set before any frame runs, so the first fetch already
    // covers all three lists and none of its events is missed.
    auto* getter = engine::SceneObject::Create("HighScores")->AddComponent<HighScoreGetter>();
    getter->updatehighScoreList = true;
    getter->updateNationalHighscoreList = true;
    getter->updateDepartmentHighscoreList = true;
    trace.Attach(*getter);
    return *getter;
  }

  // `events` is the total since the trace was last cleared, not the number of new ones.
  bool Finished(std::size_t events) {
    return RunFrames([&] { return trace.events.size() >= events; });
  }

  EventTrace trace;
};

TEST_F(HighScorePlatformTest, EachListComesFromItsOwnScope) {
  // Starts without a module, so the check further down can tell that the getter has not set one.
  JSMediator::SetModuleID(std::nullopt);
  HighScoreGetter& getter = MakeGetter();
  ASSERT_TRUE(Finished(3));

  EXPECT_EQ(trace.events, (std::vector<std::string>{"department", "national", "overall"}));
  // Cook (90) stands above the learner (40) although they are in different countries: the
  // department alone decides.
  EXPECT_EQ(Names(getter.DepartmentHighscoreList()),
            (std::vector<std::string>{"Cook Crew", "Lea Rner"}));
  // Bosun (70) is in the list although he works on deck: here the country alone decides.
  EXPECT_EQ(Names(getter.NationalHighScoreList()),
            (std::vector<std::string>{"Bosun Crew", "Lea Rner"}));
  // The whole company by falling value: 90, 70, 50, 40.
  EXPECT_EQ(Names(getter.HighScoreList()),
            (std::vector<std::string>{"Cook Crew", "Bosun Crew", "Chief Crew", "Lea Rner"}));
  EXPECT_EQ(getter.HighScoreList()[1].department, "Deck");
  EXPECT_EQ(getter.HighScoreList()[1].score, 70);
  // The learner's own high score comes from the reply's own entry and stands in the own row.
  EXPECT_EQ(getter.CurrentPlayerHighscoreAsNumber(), 40);
  EXPECT_EQ(getter.CurrentPlayerHighscore(), "40");
  EXPECT_EQ(getter.CurrentPlayerName(), "Lea");
  EXPECT_EQ(getter.HighScoreList()[3].score, 40);
  // Asking for the board does not rewrite the session's module.
  EXPECT_FALSE(JSMediator::ModuleID().has_value());
  // Counts are logged, the co-workers' names are not.
  EXPECT_TRUE(log.Contains("Department high Score count: 4"));
  EXPECT_FALSE(log.Contains("Bosun"));
}

TEST_F(HighScorePlatformTest, AFailingPlatformLeavesWhatTheLearnerHad) {
  HighScoreGetter& getter = MakeGetter();
  ASSERT_TRUE(Finished(3));
  // Without this the next wait would be met by the three events of the first fetch.
  trace.events.clear();

  // Three failures, one for the request of each list. With fewer, a list would load and raise its
  // own event instead of "failed".
  platform_->FailNextRequests(3, 503, "/api/v1/leaderboards");
  getter.UpdateScoresFromServer(0.5f);
  ASSERT_TRUE(Finished(3));

  // Failure is told per list and not per fetch, so a failed fetch also ends after three events.
  EXPECT_EQ(trace.events, (std::vector<std::string>{"failed", "failed", "failed"}));
  EXPECT_EQ(getter.CurrentPlayerHighscoreAsNumber(), 40);
  EXPECT_EQ(getter.CurrentPlayerHighscore(), "40");
  // The lists still have the 4, 2 and 2 rows of the first fetch; a failed request does not empty
  // them.
  EXPECT_EQ(getter.HighScoreList().size(), 4u);
  EXPECT_EQ(getter.DepartmentHighscoreList().size(), 2u);
  EXPECT_EQ(getter.NationalHighScoreList().size(), 2u);
  EXPECT_GE(log.Count(engine::LogLevel::Error, "Could not connect to "), 3);
}

// A scripted server that answers every board request with one reply and records the addresses.
class HighScoreReplyTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    server.Server().Get(R"(/api/v1/leaderboards/high_score/?)",
                        [this](const httplib::Request&, httplib::Response& res) {
                          res.set_content(reply, "application/json");
                        });
    ASSERT_NE(server.Start(), 0);
    // The reset comes before the address and the user id, so the session holds the defaults plus
    // these two values.
    JSMediator::ResetToDefaults();
    JSMediator::SetAPIUrl(server.Url("/"));
    // Rows built with user id 7 are therefore the learner's own.
    JSMediator::SetUserDataId(7);
    engine::Scenes::CreateScene("Scores");
    getter = engine::SceneObject::Create("HighScores")->AddComponent<HighScoreGetter>();
    getter->updatehighScoreList = true;
    trace.Attach(*getter);
    // The first fetch is answered with "{}" and used up here, so each test begins with no rows, no
    // known high score and an empty trace. Three events arrive although one list is on.
    ASSERT_TRUE(RunFrames([&] { return trace.events.size() >= 3; }));
    trace.events.clear();
  }
  void TearDown() override {
    EngineTest::TearDown();
    server.Stop();
    // Keeps the address of the stopped server out of later tests.
    JSMediator::ResetToDefaults();
  }

  // Sets the reply before asking and clears the trace afterwards. Tests that look at the events,
  // or need a reply that is not JSON, call UpdateScoresFromServer themselves.
  void Fetch(const nlohmann::json& body) {
    reply = body.dump();
    getter->UpdateScoresFromServer(0);
    ASSERT_TRUE(RunFrames([&] { return trace.events.size() >= 3; }));
    trace.events.clear();
  }

  // `user` is taken by value so that the id can be added to the fields the test gave.
  static nlohmann::json Row(int id, int value, nlohmann::json user) {
    user["id"] = id;
    return {{"value", value}, {"user", user}};
  }

  testsupport::LoopbackServer server;
  std::string reply = "{}";
  HighScoreGetter* getter = nullptr;
  EventTrace trace;
};

// The cases share one getter and build on each other, so their order matters: from 150, a reply of
// 120 changes nothing, 200 raises the score, and -5 leaves it at 200.
TEST_F(HighScoreReplyTest, TheKnownHighScoreOnlyRises) {
  // The entries are empty, so the high score can come from nothing but `my_entry`.
  const auto withMine = [](int value) {
    return nlohmann::json{{"entries", nlohmann::json::array()},
                          {"my_entry", Row(7, value, {{"first_name", "Lea"}})}};
  };
  Fetch(withMine(150));
  struct Case {
    int reply;
    int expected;
  };
  for (const Case c : {Case{120, 150}, Case{200, 200}, Case{-5, 200}}) {
    SCOPED_TRACE(c.reply);
    Fetch(withMine(c.reply));
    EXPECT_EQ(getter->CurrentPlayerHighscoreAsNumber(), c.expected);
    EXPECT_EQ(getter->CurrentPlayerHighscore(), std::to_string(c.expected));
  }
}

// Eight entries go in and five rows come out. A last name that is missing, empty or the text
// "null" makes the username the shown name.
TEST_F(HighScoreReplyTest, RowsAreNamedAndFilteredAsTheReplyAllows) {
  nlohmann::json entries = nlohmann::json::array();
  entries.push_back(Row(
      1, 30,
      {{"first_name", "Ada"}, {"last_name", "Deck"}, {"username", "ada"}, {"department", "Deck"}}));
  entries.push_back(Row(
      2, 20,
      {{"first_name", "Bo"}, {"last_name", "null"}, {"username", "bo1"}, {"department", "null"}}));
  entries.push_back(Row(3, 15, {{"first_name", "Cy"}, {"last_name", ""}, {"username", "cy"}}));
  entries.push_back(Row(4, 14, {{"first_name", "Di"}, {"username", "di"}}));
  // A null first name drops the row, even though there is a username to fall back on.
  entries.push_back(Row(5, 13, {{"first_name", nullptr}, {"username", "nofirst"}}));
  // This entry has no user and the next one has no value; both are dropped.
  entries.push_back({{"value", 12}});
  entries.push_back({{"user", {{"first_name", "Ed"}, {"id", 6}}}});
  // The learner's row shows what the getter knows, not the reply's value: -1 before any.
  entries.push_back(Row(7, 99, {{"first_name", "Lea"}, {"last_name", "Rner"}}));
  // There is no `my_entry`, so the learner's high score stays unknown.
  Fetch({{"entries", entries}});

  const auto& list = getter->HighScoreList();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Ada Deck", "bo1", "cy", "di", "Lea Rner"}));
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].department, "Deck");
  // The text "null" counts as no department, while the last name below keeps it: that one is
  // passed over just for the shown name.
  EXPECT_EQ(list[1].department, "");
  EXPECT_EQ(list[1].lastName, "null");
  EXPECT_EQ(list[4].score, -1);
}

TEST_F(HighScoreReplyTest, AnUnreadableReplyKeepsTheListUnlessInTestMode) {
  Fetch({{"entries", {Row(1, 30, {{"first_name", "Ada"}})}}});
  // Makes sure there is a row to lose before the unreadable reply arrives.
  ASSERT_EQ(getter->HighScoreList().size(), 1u);

  reply = "<html>not json</html>";
  getter->UpdateScoresFromServer(0);
  ASSERT_TRUE(RunFrames([&] { return trace.events.size() >= 3; }));
  trace.events.clear();
  EXPECT_EQ(getter->HighScoreList().size(), 1u);
  EXPECT_TRUE(log.Contains("Unable to acquire department high score"));

  // The reply stays the same, so the emptied list is due to the test mode alone.
  getter->testMode = true;
  getter->UpdateScoresFromServer(0);
  ASSERT_TRUE(RunFrames([&] { return trace.events.size() >= 3; }));
  EXPECT_TRUE(getter->HighScoreList().empty());
}

TEST_F(HighScoreReplyTest, RequestsCarryTheirScopeTheProductAndTheLimit) {
  getter->updateNationalHighscoreList = true;
  getter->updateDepartmentHighscoreList = true;
  getter->numberOfEntries = 25;
  getter->productId = "8020";
  // Drops the request made during SetUp, which would add a fourth scope.
  server.ClearRequests();
  Fetch({{"entries", nlohmann::json::array()}});

  std::vector<std::string> scopes;
  for (const auto& request : server.Requests()) {
    scopes.push_back(request.params.find("scope")->second);
    EXPECT_EQ(request.params.find("product_id")->second, "8020");
    EXPECT_EQ(request.params.find("limit")->second, "25");
  }
  // The requests go out in the same order as the events; the overall list asks for the scope
  // "company".
  EXPECT_EQ(scopes, (std::vector<std::string>{"department", "national", "company"}));
}

// Events still come for lists that are off, so a listener waiting for the end of a fetch is not
// left hanging.
TEST_F(HighScoreReplyTest, WithNoListOnAFetchSendsNothingAndStillTellsInOrder) {
  getter->updatehighScoreList = false;
  server.ClearRequests();
  getter->UpdateScoresFromServer(0);
  ASSERT_TRUE(RunFrames([&] { return trace.events.size() >= 3; }));
  EXPECT_EQ(trace.events, (std::vector<std::string>{"department", "national", "overall"}));
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HighScoreReplyTest, RestoredPlaythroughsReloadTheBoardTwoSecondsLater) {
  ASSERT_TRUE(engine::Files::WriteAllTextAtomic(Backend::Playthrough::OfflineFilePath(), ""));
  server.ClearRequests();
  Backend::Playthrough::Init();
  // Ten frames of 0.1 seconds make one second, half of the delay.
  Frames(10, 0.1f);
  EXPECT_EQ(server.RequestCount(), 0u) << "not before the delay";
  ASSERT_TRUE(RunFrames([&] { return trace.events.size() >= 3; }));
  // One list is on, so one request is the whole reload.
  EXPECT_EQ(server.RequestCount(), 1u);
  // Playthrough state outlives the fixture's own objects, so it is reset here for the next test.
  Backend::Playthrough::ResetState();
}

TEST_F(HighScoreReplyTest, SettingTheHighScoreIsNoError) {
  // Drops the lines logged during SetUp, so the count of warnings covers the setter alone.
  log.Clear();
  getter->SetCurrentPlayerHighscoreAsNumber(12);
  EXPECT_EQ(getter->CurrentPlayerHighscoreAsNumber(), 12);
  EXPECT_TRUE(log.Contains("currentPlayerHighscoreAsNumber ===SET TO===: 12"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
}  // namespace Core
