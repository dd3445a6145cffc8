/*
 * Exercises the REST interface over HTTP against the fixture's platform, then checks both the
 * answers and, where something is stored, what the platform holds afterwards. Auth() signs
 * requests as the fixture's user, Auth("") sends the API token without a usable bearer token, and
 * other arguments act as someone else. The playthrough tests share helpers that create, patch and
 * score a playthrough, and the last of them seeds standing values to check leaderboard scopes. The
 * normalising functions are static and are tested directly, without a request.
 */
#include "devplatform/rest_api.h"

#include "devplatform/dev_platform_test_fixture.h"

namespace devplatform {
namespace {

using RestApiTest = DevPlatformTest;

// Writes the keys in the same order and compact form as NormalisePrefs, so tests can compare
// stored sets as plain text. Each braced single string becomes an array of one element.
std::string PrefsSet(const std::string& stamp, const std::string& name, const std::string& value) {
  return nlohmann::ordered_json{{"timeStamp", stamp}, {"names", {name}}, {"values", {value}}}
      .dump();
}

// Each case leaves out or spoils one or both credentials. The bodies and ids would fail later
// checks too, so a 401 also shows that credentials are judged first: "{}" is no valid playthrough,
// and playthrough 1 has not been created.
TEST_F(RestApiTest, RequestsWithoutValidCredentialsAreRefusedWith401) {
  struct Case {
    const char* what;
    const char* method;
    const char* path;
    httplib::Headers headers;
  };
  const std::vector<Case> cases = {
      {"users/me without headers", "GET", "/api/v1/users/me", {}},
      {"users/me with only the api token", "GET", "/api/v1/users/me", Auth("")},
      {"users/me with an unknown token", "GET", "/api/v1/users/me", Auth("no-such-token")},
      {"users/me with a wrong api token", "GET", "/api/v1/users/me", Auth(kAccessToken, "wrong")},
      {"users/me with only the bearer",
       "GET",
       "/api/v1/users/me",
       {{"Authorization", std::string("Bearer ") + kAccessToken}}},
      {"prefs without bearer", "GET", "/api/v1/users/me/prefs", Auth("")},
      {"prefs save with unknown token", "POST", "/api/v1/users/me/prefs", Auth("x")},
      {"playthrough create without bearer", "POST", "/api/v1/playthroughs", Auth("")},
      {"playthrough patch with unknown token", "PATCH", "/api/v1/playthroughs/1", Auth("x")},
      {"leaderboard without bearer", "GET", "/api/v1/leaderboards/high_score/", Auth("")},
      {"applications without api token", "GET", "/api/v1/applications/current", {}},
      {"token request without api token", "POST", "/api/v1/oauth/token", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Any method other than GET and POST is sent as PATCH, so a case with a new method needs its
    // own branch here.
    httplib::Result result = std::string(c.method) == "GET" ? Http().Get(c.path, c.headers)
                             : std::string(c.method) == "POST"
                                 ? Http().Post(c.path, c.headers, "{}", "application/json")
                                 : Http().Patch(c.path, c.headers, "{}", "application/json");
    // An httplib result is false when no answer arrived; reading the status without this check
    // would dereference nothing.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 401);
    EXPECT_EQ(Json(result)["success"], false);
  }
}

// The request names no user, so the id and address in the answer can come only from the access
// token.
TEST_F(RestApiTest, UsersMeDescribesTheTokensUser) {
  const auto result = Http().Get("/api/v1/users/me", Auth());
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200);
  const auto me = Json(result);
  EXPECT_EQ(me["id"], userId_);
  EXPECT_EQ(me["email"], kEmail);
  EXPECT_EQ(me["first_name"], "Lea");
  EXPECT_EQ(me["company_name_key"], "dovek");
}

// Checks the types and not just the presence of the members, because a null in place of the object
// or the array would break a client that walks them.
TEST_F(RestApiTest, CurrentApplicationNeedsOnlyTheApiKey) {
  const auto result = Http().Get("/api/v1/applications/current", Auth(""));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_TRUE(Json(result)["company"].is_object());
  EXPECT_TRUE(Json(result)["product"]["scenarios"].is_array());
}

TEST_F(RestApiTest, PasswordTokenRequestIssuesAWorkingToken) {
  // The address is right and only the password is wrong, so the refusal must come from the
  // password check. Token does not read the company key sent along with it.
  const auto bad = Http().Post("/api/v1/oauth/token", Auth(""),
                               httplib::Params{{"grant_type", "password"},
                                               {"username", kEmail},
                                               {"password", "wrong"},
                                               {"company_name_key", "dovek"}});
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 401);
  EXPECT_EQ(Json(bad)["success"], false);

  // The capitals in the address must still find the same user.
  const auto good = Http().Post("/api/v1/oauth/token", Auth(""),
                                httplib::Params{{"grant_type", "password"},
                                                {"username", "LEARNER@example.com"},
                                                {"password", kPassword},
                                                {"company_name_key", "dovek"}});
  ASSERT_TRUE(good);
  ASSERT_EQ(good->status, 200);
  const auto reply = Json(good);
  EXPECT_EQ(reply["success"], true);
  const std::string token = reply["access_token"];
  // Uses the new token on another route, which proves that it was really issued for this user and
  // not merely returned.
  const auto me = Http().Get("/api/v1/users/me", Auth(token));
  ASSERT_TRUE(me);
  EXPECT_EQ(Json(me)["id"], userId_);
}

TEST_F(RestApiTest, OneTimeCodeSignInWorksOnceForAKnownContact) {
  const auto unknown =
      Http().Post("/api/v1/signin", Auth(""), httplib::Params{{"mail", "nobody@example.com"}});
  ASSERT_TRUE(unknown);
  EXPECT_EQ(Json(unknown)["success"], false);

  const auto known = Http().Post("/api/v1/signin", Auth(""), httplib::Params{{"mail", kEmail}});
  ASSERT_TRUE(known);
  EXPECT_EQ(Json(known)["success"], true);
  // Reads the code straight from the platform in place of an e-mail. This does not use it up, so
  // the exchange below is its first use.
  const auto code = platform_->VerificationCode(kEmail);
  ASSERT_TRUE(code.has_value());
  // Six is kCodeDigits, the length of a randomly drawn code.
  EXPECT_EQ(code->size(), 6u);

  // The same parameters are sent twice. The first exchange removes the code, so the identical
  // second one must get 401.
  const httplib::Params exchange{
      {"grant_type", "verification"}, {"email", kEmail}, {"code", *code}};
  const auto first = Http().Post("/api/v1/oauth/token", Auth(""), exchange);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  EXPECT_FALSE(Json(first)["access_token"].get<std::string>().empty());
  const auto again = Http().Post("/api/v1/oauth/token", Auth(""), exchange);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 401);
}

TEST_F(RestApiTest, PrefsRoundTripSurvivesARestart) {
  // Before anything is saved, the answer is an empty set with an empty time stamp, not a 404.
  const auto empty = Http().Get("/api/v1/users/me/prefs", Auth());
  ASSERT_TRUE(empty);
  EXPECT_EQ(Json(empty)["timeStamp"], "");
  EXPECT_TRUE(Json(empty)["names"].empty());

  // The value is itself JSON text, so its quotes are escaped inside the set. It must come back as
  // the same string and not as a nested object.
  const std::string set =
      PrefsSet("26/12/2026 07:00:00.123", std::to_string(userId_), R"({"savegames":[1,2]})");
  const auto saved = Http().Post("/api/v1/users/me/prefs", Auth(), httplib::Params{{"data", set}});
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->status, 200);

  // What is read from here on must have outlived the platform instance that accepted it.
  RestartPlatform();
  const auto loaded = Http().Get("/api/v1/users/me/prefs", Auth());
  ASSERT_TRUE(loaded);
  // A byte-for-byte comparison: it would fail if the stored set had its keys reordered or were
  // printed with added spaces.
  EXPECT_EQ(loaded->body, set);
  EXPECT_EQ(platform_->Prefs(userId_), set);
}

TEST_F(RestApiTest, PrefsAcceptAJsonPutAndRefuseMalformedSetsKeepingTheOldOne) {
  const std::string set = PrefsSet("01/01/2026 00:00:00.000", "a", "1");
  // Sends the set as the raw JSON body, the fallback that SavePrefs takes when there is no "data"
  // field.
  const auto put = Http().Put("/api/v1/users/me/prefs", Auth(), set, "application/json");
  ASSERT_TRUE(put);
  ASSERT_EQ(put->status, 200);

  // One set for each refusal: text that is not JSON, a missing "values", two names against one
  // value, and a name that is a number.
  for (const std::string& bad : {std::string("not json"), std::string(R"({"names":["a"]})"),
                                 std::string(R"({"names":["a","b"],"values":["1"]})"),
                                 std::string(R"({"names":[1],"values":["1"]})")}) {
    SCOPED_TRACE(bad);
    const auto result =
        Http().Post("/api/v1/users/me/prefs", Auth(), httplib::Params{{"data", bad}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
  }
  // Checked after all four refusals, so a single one that overwrote or cleared the set would show.
  EXPECT_EQ(platform_->Prefs(userId_), set);
}

class PlaythroughTest : public DevPlatformTest {
 protected:
  // Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
  // that returns one. Without an answer the id is 0, which the create test treats as invalid.
  std::int64_t Create(const std::string& scenario) {
    const auto result = Http().Post(
        "/api/v1/playthroughs", Auth(),
        nlohmann::json{{"playthrough", {{"scenario", scenario}}}}.dump(2), "application/json");
    EXPECT_TRUE(result);
    if (!result) return 0;
    EXPECT_EQ(result->status, 201);
    return Json(result)["id"].get<std::int64_t>();
  }

  // Wraps the modification in the current "playthrough" form, so callers pass only its members.
  // The token can be changed to act as another user.
  httplib::Result Patch(std::int64_t id, const nlohmann::json& modification,
                        const std::string& token = kAccessToken) {
    return Http().Patch("/api/v1/playthroughs/" + std::to_string(id), Auth(token),
                        nlohmann::json{{"playthrough", modification}}.dump(2), "application/json");
  }

  // Fills in all seven keys, so a score passes unchanged through normalising. The "Safety"
  // sub-value repeats the total, which lets a test recognise it later.
  static nlohmann::json Score(const std::string& token, int total, bool highScore) {
    return {{"token", token},
            {"affects_high_score", highScore},
            {"affects_percentage", true},
            {"affects_none", false},
            {"max", 100},
            {"total", total},
            {"sub_values", {{"Safety", total}}}};
  }
};

TEST_F(PlaythroughTest, CreateAnswersThePlaythroughWithItsId) {
  const auto result = Http().Post("/api/v1/playthroughs", Auth(),
                                  R"({"playthrough":{"scenario":"a1b2c3"}})", "application/json");
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 201);
  const auto created = Json(result);
  EXPECT_GT(created["id"].get<int>(), 0);
  EXPECT_EQ(created["state"], "Created");
  EXPECT_EQ(created["scenario"], "a1b2c3");
  EXPECT_EQ(created["user_id"], userId_);
  // The request carries only a scenario, so this number has to come from the user's record.
  EXPECT_EQ(created["schedule_id"], 7813);
  EXPECT_TRUE(created["scores"].is_array());
  EXPECT_FALSE(created["created_at"].get<std::string>().empty());

  // The wrapper object is there but has no scenario, so the 422 comes from the scenario check and
  // not from the check of the outer form.
  const auto missing =
      Http().Post("/api/v1/playthroughs", Auth(), R"({"playthrough":{}})", "application/json");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 422);
}

TEST_F(PlaythroughTest, PatchStopsWithScoresAndARepeatedStopSucceedsAgain) {
  const auto id = Create("a1b2c3");
  // Only the first of the two scores counts towards the high score; both must be stored.
  const nlohmann::json stop = {
      {"state", "Stopped"},
      {"scores", {Score("TotalScore", 40, true), Score("SignOn", 40, false)}}};
  const auto first = Patch(id, stop);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200);
  EXPECT_EQ(Json(first)["state"], "Stopped");

  // Sends exactly the same stop again, as a client does when the first answer got lost.
  const auto retry = Patch(id, stop);
  ASSERT_TRUE(retry);
  EXPECT_EQ(retry->status, 200);

  const auto records = platform_->Playthroughs();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].state, "Stopped");
  // The retry is applied like any other patch, so it counts too: two patches on one record.
  EXPECT_EQ(records[0].patchCount, 2);
  ASSERT_EQ(records[0].scores.size(), 2u);
  EXPECT_EQ(records[0].scores[0]["token"], "TotalScore");
  EXPECT_EQ(records[0].scores[0]["sub_values"]["Safety"], 40);

  // The state and the scores are valid in themselves, so only the rule against leaving "Stopped"
  // can refuse this.
  const auto reopen = Patch(id, {{"state", "Updated"}, {"scores", nlohmann::json::array()}});
  ASSERT_TRUE(reopen);
  EXPECT_EQ(reopen->status, 409);
}

TEST_F(PlaythroughTest, BadPatchesAreRefusedAndChangeNothing) {
  const auto id = Create("a1b2c3");
  // A second user with a token that works, so that the case below fails on ownership and not on
  // credentials.
  const auto otherId = platform_->AddUser(Seed("other@example.com", "pw", "other-token"));
  ASSERT_GT(otherId, 0);
  struct Case {
    const char* what;
    std::int64_t id;
    nlohmann::json body;
    std::string token;
    int status;
  };
  // The first four bodies are refused for their content with 422. The last two bodies are valid
  // and fail on the playthrough itself, giving the same 404 whether it belongs to someone else or
  // does not exist.
  const std::vector<Case> cases = {
      {"unknown state", id, {{"state", "Finished"}}, kAccessToken, 422},
      {"score without token",
       id,
       {{"state", "Stopped"}, {"scores", {{{"total", 1}}}}},
       kAccessToken,
       422},
      {"fractional total",
       id,
       {{"state", "Stopped"}, {"scores", {{{"token", "t"}, {"total", 1.5}}}}},
       kAccessToken,
       422},
      {"sub-values not numbers",
       id,
       {{"state", "Stopped"}, {"scores", {{{"token", "t"}, {"sub_values", {{"a", "x"}}}}}}},
       kAccessToken,
       422},
      {"another user's playthrough", id, {{"state", "Stopped"}}, "other-token", 404},
      {"unknown playthrough", id + 100, {{"state", "Stopped"}}, kAccessToken, 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = Patch(c.id, c.body, c.token);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
  }
  // Looks at the store once all cases have run: still one record in its first state, with no patch
  // counted, so no refusal came after a write.
  const auto records = platform_->Playthroughs();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].state, "Created");
  EXPECT_EQ(records[0].patchCount, 0);
}

TEST_F(PlaythroughTest, OlderSessionBodiesAreAcceptedToo) {
  // An empty scenario is accepted only in this older form. CreatePlaythrough does not read the
  // state and scores sent along with it.
  const auto created = Http().Post(
      "/api/v1/playthroughs", Auth(),
      R"({"sessionPlaythrough":{"scenario":"","state":"","scores":[]}})", "application/json");
  ASSERT_TRUE(created);
  ASSERT_EQ(created->status, 201);
  const auto id = Json(created)["id"].get<std::int64_t>();
  // The lower-case state must be stored as "Stopped". The score has no flags and no sub-values,
  // which normalising fills in.
  const auto closed = Http().Patch(
      "/api/v1/playthroughs/" + std::to_string(id), Auth(),
      R"({"sessionPlaythrough":{"scenario":"","state":"stopped","scores":[{"token":"score_token","max":1000,"total":800}]}})",
      "application/json");
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->status, 200);
  EXPECT_EQ(platform_->Playthroughs()[0].state, "Stopped");
  EXPECT_EQ(platform_->Playthroughs()[0].scores[0]["total"], 800);
}

TEST_F(PlaythroughTest, LeaderboardRanksTheCompanysStoppedPlaythroughs) {
  // The first name is given because it differs from the learner's; the ranking itself goes by user
  // id and value.
  const auto otherId = platform_->AddUser(Seed("second@example.com", "pw", "second-token", "Sec"));
  const auto mine = Create("a1b2c3");
  // This checks only that an answer came; the value 30 on the board below shows that the stop was
  // applied.
  ASSERT_TRUE(Patch(mine, {{"state", "Stopped"}, {"scores", {Score("TotalScore", 30, true)}}}));
  const auto theirs = Http().Post("/api/v1/playthroughs", Auth("second-token"),
                                  R"({"playthrough":{"scenario":"a1b2c3"}})", "application/json");
  ASSERT_TRUE(theirs);
  const auto theirId = Json(theirs)["id"].get<std::int64_t>();
  ASSERT_TRUE(Patch(theirId, {{"state", "Stopped"}, {"scores", {Score("TotalScore", 70, true)}}},
                    "second-token"));

  const auto result =
      Http().Get("/api/v1/leaderboards/high_score/?product_id=7913&scope=company&limit=10", Auth());
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200);
  const auto board = Json(result);
  // The other user's 70 ranks above the learner's 30 although it was recorded later, so the order
  // must come from the values.
  ASSERT_EQ(board["entries"].size(), 2u);
  EXPECT_EQ(board["entries"][0]["user"]["id"], otherId);
  EXPECT_EQ(board["entries"][0]["value"], 70);
  EXPECT_EQ(board["entries"][1]["value"], 30);
  EXPECT_EQ(board["my_entry"]["value"], 30);
  EXPECT_EQ(board["my_entry"]["user"]["first_name"], "Lea");

  // With a limit of 1 the list is cut to its first row, though two users have a value.
  const auto limited =
      Http().Get("/api/v1/leaderboards/high_score/?product_id=7913&scope=company&limit=1", Auth());
  ASSERT_TRUE(limited);
  EXPECT_EQ(Json(limited)["entries"].size(), 1u);
}

TEST(RestApiNormalise, ScoresGetAllSevenKeysAndStatesTheirNames) {
  std::string error;
  const auto scores = RestApi::NormaliseScores(nlohmann::json::parse(R"([{"token":"t"}])"), error);
  ASSERT_TRUE(scores.has_value()) << error;
  // Compares the whole object, so a missing, extra or wrongly typed key fails the test, not just a
  // wrong value.
  EXPECT_EQ((*scores)[0], nlohmann::json::parse(R"({"token":"t","affects_high_score":false,
              "affects_percentage":false,"affects_none":false,"max":0,"total":0,
              "sub_values":{}})"));
  // 4294967296 is 2 to the power of 32; cut down to 32 bits it would silently become 0, so it has
  // to be refused.
  EXPECT_FALSE(RestApi::NormaliseScores(
      nlohmann::json::parse(R"([{"token":"t","max":4294967296}])"), error));
  EXPECT_EQ(RestApi::NormaliseState("stopped"), "Stopped");
  EXPECT_EQ(RestApi::NormaliseState("Updated"), "Updated");
  EXPECT_FALSE(RestApi::NormaliseState(""));
}

// Co-workers seeded with standing values: the board of each scope holds only the learner's
// department or country, and another company never shows.
TEST_F(PlaythroughTest, LeaderboardAnswersEachScopeWithItsOwnRows) {
  const auto coWorker = [](const std::string& email, const std::string& department,
                           const std::string& country, std::int64_t value,
                           const std::string& company = "dovek") {
    UserSeed seed = Seed(email, "", "", email.substr(0, email.find('@')), company);
    seed.department = department;
    seed.country = country;
    seed.highScore = value;
    return seed;
  };
  // Seeds the learner's own address again. Auth() must still sign in that user, who now has the
  // department, country and standing value set here.
  UserSeed me = Seed(kEmail, "", "", "Lea");
  me.lastName = "Rner";
  me.department = "Galley";
  me.country = "NO";
  me.highScore = 40;
  platform_->AddUser(me);
  platform_->AddUser(coWorker("cook@example.com", "Galley", "SE", 90));
  platform_->AddUser(coWorker("bosun@example.com", "Deck", "NO", 70));
  platform_->AddUser(coWorker("chief@example.com", "Engine", "DK", 50));
  // Matches the learner's department and country and has the highest value, so this user would
  // lead every board if the company were not checked.
  platform_->AddUser(coWorker("stranger@example.com", "Galley", "NO", 999, "othercompany"));

  struct Case {
    const char* scope;
    std::vector<std::string> names;
  };
  // The names are in order of value: 90, 70, 50 and 40 for the company, 90 and 40 for the
  // "Galley", 70 and 40 for "NO". Nobody has a playthrough here, so the seeded values alone
  // decide.
  const Case cases[] = {
      {"company", {"cook", "bosun", "chief", "Lea"}},
      {"department", {"cook", "Lea"}},
      {"national", {"bosun", "Lea"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scope);
    const auto result = Http().Get(
        std::string("/api/v1/leaderboards/high_score/?product_id=7913&limit=10&scope=") + c.scope,
        Auth());
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    const auto board = Json(result);
    EXPECT_EQ(board["scope"], c.scope);
    std::vector<std::string> names;
    for (const auto& entry : board["entries"]) names.push_back(entry["user"]["first_name"]);
    // Comparing the vectors checks order and membership together, so an extra or misplaced row
    // fails.
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(board["my_entry"]["value"], 40);
  }

  // An unknown scope is an error and does not fall back to the company board, which is used only
  // when the parameter is absent.
  const auto unknown =
      Http().Get("/api/v1/leaderboards/high_score/?product_id=7913&scope=galaxy", Auth());
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 400);
}

}  // namespace
}  // namespace devplatform
