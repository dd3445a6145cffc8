// The typed REST client: request definitions, URL and body building, credential checks, answers
// and failures, against a loopback server.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/js_mediator.h"
#include "backend/api/api.h"
#include "backend/api/api_request_exception.h"
#include "backend/api/api_request_utility.h"
#include "backend/api/create_playthrough_request.h"
#include "backend/api/modify_playthrough_request.h"
#include "backend/api/url_utils.h"
#include "devplatform/dev_platform.h"
#include "devplatform/platform_log.h"
#include "engine/core/application.h"
#include "engine/web/web_request_pump.h"
#include "foundation/argument_exception.h"
#include "foundation/execute.h"
#include "foundation/invalid_operation_exception.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace Core::Backend::Api {
namespace {

// A definition with query values, one of which may be none.
class LeaderboardQuery : public ApiRequestDefinition<LeaderboardQuery, ResponseHelper::Default> {
 public:
  // Written without a leading slash, which the attribute adds. Asking for the API token alone
  // makes this the definition with which the 401 test gets an invalid-key error.
  static const ApiRequestPathAttribute& RequestPath() {
    static const ApiRequestPathAttribute attribute("leaderboards/{board}/entries", HttpMethod::Get,
                                                   TokenRequirement::ApiToken);
    return attribute;
  }
  // The name "board" has to match the placeholder in the path. The order of the calls shows in the
  // URL, where limit comes before scope.
  static void MapRequestParameters(RequestParameterMapper<LeaderboardQuery>& mapper) {
    mapper.Add(UrlSegmentParameterAttribute("board"), &LeaderboardQuery::Board);
    mapper.Add(UrlParameterAttribute("limit"), &LeaderboardQuery::Limit);
    mapper.Add(UrlParameterAttribute("scope"), &LeaderboardQuery::Scope);
  }
  nlohmann::ordered_json ToJson() const { return nlohmann::ordered_json::object(); }

  int Board() const { return 7; }
  std::optional<int> Limit() const { return limit; }
  std::optional<std::string> Scope() const { return scope; }

  std::optional<int> limit;
  std::optional<std::string> scope;
};

// Maps two members to the one query name "a", which makes its first construction throw.
class DuplicatedQuery : public ApiRequestDefinition<DuplicatedQuery, ResponseHelper::Default> {
 public:
  static const ApiRequestPathAttribute& RequestPath() {
    static const ApiRequestPathAttribute attribute("/dup", HttpMethod::Get, TokenRequirement::None);
    return attribute;
  }
  static void MapRequestParameters(RequestParameterMapper<DuplicatedQuery>& mapper) {
    // Counted before the parameters are added, so a mapping that fails is counted too.
    ++mapCalls;
    mapper.Add(UrlParameterAttribute("a"), &DuplicatedQuery::One);
    mapper.Add(UrlParameterAttribute("a"), &DuplicatedQuery::Two);
  }
  nlohmann::ordered_json ToJson() const { return {}; }
  int One() const { return 1; }
  int Two() const { return 2; }
  static inline int mapCalls = 0;
};

// The platform's own application record: asks for the API key only.
class CurrentApplicationRequest
    : public ApiRequestDefinition<CurrentApplicationRequest, ResponseHelper::Default> {
 public:
  // The path has no placeholders and there are no query values, so the class needs no
  // MapRequestParameters.
  static const ApiRequestPathAttribute& RequestPath() {
    static const ApiRequestPathAttribute attribute("/applications/current", HttpMethod::Get,
                                                   TokenRequirement::ApiToken);
    return attribute;
  }
  nlohmann::ordered_json ToJson() const { return nlohmann::ordered_json::object(); }
};

// Has no RequestPath. It still compiles, and the lack shows as an exception when an object is
// constructed.
class Undecorated : public ApiRequestDefinition<Undecorated, ResponseHelper::Default> {
 public:
  nlohmann::ordered_json ToJson() const { return {}; }
};

TEST(RequestPathTest, PathsGetALeadingSlashAndTheirParameterNames) {
  // The second placeholder sits inside a segment, between x and y, to show that a name need not
  // fill its whole segment.
  ApiRequestPathAttribute path("playthroughs/{playthrough_id}/x{part}y", HttpMethod::Patch,
                               TokenRequirement::AccessAndApi);
  EXPECT_EQ(path.RelativePath(), "/playthroughs/{playthrough_id}/x{part}y");
  EXPECT_EQ(path.UrlSegmentParameterNames(), (std::vector<std::string>{"playthrough_id", "part"}));
  EXPECT_TRUE(path.RequiresApiToken());
  EXPECT_TRUE(path.RequiresAuthorization());
  // The constructor accepts a brace that is left open and finds no name in it, whereas
  // UrlSegmentParamSplit refuses such a path in the next test.
  ApiRequestPathAttribute open("/a/{unclosed", HttpMethod::Get, TokenRequirement::AccessToken);
  EXPECT_TRUE(open.UrlSegmentParameterNames().empty());
  EXPECT_FALSE(open.RequiresApiToken());
}

TEST(RequestPathTest, MalformedPathsAreRefusedWithTheirReason) {
  struct Case {
    std::string path;
    std::string message;
  };
  // Covers an empty segment in the middle and at the end, then an opening and a closing brace
  // without its partner. The message quotes the whole path and, for a bad brace, the segment as
  // well.
  for (const Case& c : {Case{"/a//b", "Url-path invalid: [/a//b] the path has empty segment"},
                        Case{"/a/b/", "Url-path invalid: [/a/b/] the path has empty segment"},
                        Case{"/a/{b", "Url-path invalid: [/a/{b] invalid segment: {b"},
                        Case{"/a/b}c", "Url-path invalid: [/a/b}c] invalid segment: b}c"}}) {
    try {
      UrlUtils::UrlSegmentParamSplit(c.path);
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining paths are still tried.
      ADD_FAILURE() << c.path;
    } catch (const ArgumentException& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.ParamName(), "urlPath");
    }
  }
  // The constructor has its own check for nested braces and for a closing brace that was never
  // opened, and reports them with another exception type than the split does.
  EXPECT_THROW(ApiRequestPathAttribute("/a/{b{c}}", HttpMethod::Get, TokenRequirement::None),
               ArgumentOutOfRangeException);
  EXPECT_THROW(ApiRequestPathAttribute("/a/b}", HttpMethod::Get, TokenRequirement::None),
               ArgumentOutOfRangeException);
}

// One query object is changed between the calls, so each URL has to be built from the values of
// that moment and not from those at construction.
TEST(RequestDefinitionTest, UrlsFillSegmentsAndLeaveOutMissingQueryValues) {
  LeaderboardQuery query;
  EXPECT_EQ(query.GetPopulatedRequestUrl(), "/leaderboards/7/entries");
  query.scope = "company";
  EXPECT_EQ(query.GetPopulatedRequestUrl(), "/leaderboards/7/entries?scope=company");
  query.limit = 10;
  EXPECT_EQ(query.GetPopulatedRequestUrl(), "/leaderboards/7/entries?limit=10&scope=company");

  // The id of the playthrough fills the path segment, so 42 gives /playthroughs/42.
  PlaythroughData data(42, PlaythroughData::LifetimeState::Stopped);
  EXPECT_EQ(ModifyPlaythroughRequest(data).GetPopulatedRequestUrl(), "/playthroughs/42");
  EXPECT_EQ(CreatePlaythroughRequest("T").GetPopulatedRequestUrl(), "/playthroughs");
}

TEST(RequestDefinitionTest, DuplicatedParametersFailOnceAndClassesNeedTheirPath) {
  // The order matters. The first construction in the process maps the parameters and throws; the
  // second neither throws nor maps again, which leaves the count at 1. Another test that
  // constructed this class earlier would break these expectations.
  EXPECT_THROW(DuplicatedQuery(), DuplicatedUrlParamMember);
  EXPECT_NO_THROW(DuplicatedQuery());
  EXPECT_EQ(DuplicatedQuery::mapCalls, 1);
  try {
    Undecorated();
    FAIL();
  } catch (const MissingAttributeException& e) {
    EXPECT_STREQ(e.what(),
                 "Type 'Undecorated' is missing required attribute decoration of type "
                 "'ApiRequestPathAttribute'");
  }
}

TEST(PlaythroughRequestTest, CreateSendsOnlyTheScenarioToken) {
  CreatePlaythroughRequest request("a1b2c3");
  // Comparing parsed values ignores white space, so the indentation is checked separately on the
  // raw text.
  EXPECT_EQ(nlohmann::json::parse(request.GetRequestBody()),
            nlohmann::json::parse(R"({"playthrough": {"scenario": "a1b2c3"}})"));
  EXPECT_NE(request.GetRequestBody().find('\n'), std::string::npos);  // indented
  EXPECT_EQ(request.HttpMethod(), HttpMethod::Post);
  EXPECT_TRUE(request.RequiresApiToken() && request.RequiresAuthorization());
}

TEST(PlaythroughRequestTest, ModifySendsStateAndScoresButNotTheId) {
  PlaythroughData data(17, PlaythroughData::LifetimeState::Stopped);
  // The values follow the order of the members: the three flags are high score, percentage and
  // none, then come the maximum of 100 and the total of 55.
  PlaythroughScore total{"TotalScore", true, false, false, 100, 55, {}};
  PlaythroughScore chapter{"SignOn", false, true, false, 60, 45, {{"Safety", 5}}};
  data.Scores = std::vector<PlaythroughScore>{total, chapter};
  ModifyPlaythroughRequest request(data);
  EXPECT_EQ(request.HttpMethod(), HttpMethod::Patch);
  EXPECT_EQ(request.GetPopulatedRequestUrl(), "/playthroughs/17");
  const std::string body = request.GetRequestBody();
  // Searches the raw text, so no score value or token in this test may contain the digits 17.
  EXPECT_EQ(body.find("17"), std::string::npos) << body;
  const auto json = nlohmann::json::parse(body);
  EXPECT_EQ(json["playthrough"]["state"], "Stopped");
  ASSERT_EQ(json["playthrough"]["scores"].size(), 2u);
  EXPECT_EQ(json["playthrough"]["scores"][0]["sub_values"], nlohmann::json::object());
  EXPECT_EQ(json["playthrough"]["scores"][1]["sub_values"]["Safety"], 5);
  // The seven keys in their order.
  const auto ordered = nlohmann::ordered_json::parse(body)["playthrough"]["scores"][0];
  // Parsed as ordered_json because a plain json object hands out its keys sorted, which would put
  // affects_high_score before token whatever the body says.
  std::vector<std::string> keys;
  for (auto it = ordered.begin(); it != ordered.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"token", "affects_high_score", "affects_percentage",
                                            "affects_none", "max", "total", "sub_values"}));

  // Scores that were not set must not turn into an empty list. The check also holds when the key
  // is left out, since operator[] on a mutable json inserts null for a missing key.
  PlaythroughData noScores(3, PlaythroughData::LifetimeState::Updated);
  EXPECT_TRUE(nlohmann::json::parse(
                  ModifyPlaythroughRequest(noScores).GetRequestBody())["playthrough"]["scores"]
                  .is_null());
  // The cast selects the constructor that takes a pointer.
  EXPECT_THROW(ModifyPlaythroughRequest(static_cast<const PlaythroughData*>(nullptr)),
               ArgumentNullException);
}

TEST(PlaythroughRequestTest, PlaythroughsNeedAPositiveId) {
  EXPECT_THROW(PlaythroughData(0, PlaythroughData::LifetimeState::Created),
               ArgumentOutOfRangeException);
  auto read = [](const char* text) { return nlohmann::json::parse(text).get<PlaythroughData>(); };
  // A missing id fails the same way as an id of zero, with the constructor's exception and not
  // with a JSON error.
  EXPECT_THROW(read(R"({"state": "Created", "scenario": "T"})"), ArgumentOutOfRangeException);
  const PlaythroughData data =
      read(R"({"id": 9, "state": "Started", "scenario": "T", "schedule_id": 7813, "user_id": 4,
               "scores": [], "created_at": "2026-12-26T07:00:00Z"})");
  EXPECT_EQ(data.Id, 9);
  EXPECT_EQ(data.State, PlaythroughData::LifetimeState::Started);
  EXPECT_EQ(data.ScheduleId, 7813);
  EXPECT_EQ(data.UserId, 4);
  EXPECT_EQ(data.CreatedAt, "2026-12-26T07:00:00Z");
  // A state name that is unknown counts as unreadable JSON, so here the exception is nlohmann's.
  EXPECT_THROW(read(R"({"id": 9, "state": "Paused"})"), nlohmann::json::exception);
}

TEST(PlaythroughRequestTest, ANumberBeyondItsTypeIsRefusedNamingTheMember) {
  // The limits of std::int32_t are -2147483648 and 2147483647, so two cases lie exactly one step
  // outside. The others hold a fraction, a text, a double far out of range, or a whole number past
  // 32 bits; 4294967297 would wrap to 1. The last three sit inside a score, one of them in its
  // sub-values, to show that nested members are checked and named too.
  const struct {
    const char* answer;
    const char* named;  // the member and the value, as the error names them
  } cases[] = {
      // Taken as playthrough 5 by a plain conversion.
      {R"({"id": 4294967301})", R"("id" holds 4294967301)"},
      {R"({"id": 1e300})", R"("id" holds 1e+300)"},
      {R"({"id": 2147483648})", R"("id" holds 2147483648)"},
      {R"({"id": 9.5})", R"("id" holds 9.5)"},
      {R"({"id": 9, "schedule_id": -2147483649})", R"("schedule_id" holds -2147483649)"},
      {R"({"id": 9, "user_id": 1e300})", R"("user_id" holds 1e+300)"},
      {R"({"id": 9, "scenario_id": "7"})", R"("scenario_id" holds "7")"},
      // Would wrap to 0, "Created".
      {R"({"id": 9, "state": 4294967296})", "unknown playthrough state 4294967296"},
      {R"({"id": 9, "scores": [{"token": "T", "total": 1e300}]})", R"("total" holds 1e+300)"},
      {R"({"id": 9, "scores": [{"token": "T", "max": 4294967297}]})", R"("max" holds 4294967297)"},
      {R"({"id": 9, "scores": [{"token": "T", "sub_values": {"Safety": 4294967297}}]})",
       R"("sub_values" "Safety" holds 4294967297)"},
  };
  for (const auto& c : cases) {
    try {
      (void)nlohmann::json::parse(c.answer).get<PlaythroughData>();
      ADD_FAILURE() << c.answer << " was read";
    } catch (const nlohmann::json::exception& e) {
      // Looks for a part of the text because nlohmann puts its own prefix with the error number in
      // front of the message.
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

// Runs requests against a loopback server whose routes answer with status_ and answer_. The
// credentials and the launch arguments are global to the process, so they are set up before each
// test and put back after it.
class RestClientTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Core::Utilities::Execute::Instance();
    // Has to come before ResetToDefaults, which takes the environment and the API token from the
    // launch arguments.
    engine::Application::SetLaunchArguments({});
    engine::Application::SetAbsoluteURL("");
    API::ResetToDefaults();
    savedApiToken_ = JSMediator::APIToken();
    savedAccess_ = JSMediator::Access();
    JSMediator::SetAPIToken("the-api-key");
    JSMediator::SetAccess("learner-token");
    // The handlers read status_ and answer_ when a request arrives, so a test may change both
    // between requests without registering a route again.
    server_.Server().Post("/api/v1/playthroughs",
                          [this](const httplib::Request&, httplib::Response& res) {
                            res.status = status_;
                            res.set_content(answer_, "application/json");
                          });
    // Matches a numeric id only; a path with an unfilled placeholder would find no route.
    server_.Server().Patch(R"(/api/v1/playthroughs/(\d+))",
                           [this](const httplib::Request&, httplib::Response& res) {
                             res.status = status_;
                             res.set_content(answer_, "application/json");
                           });
    server_.Server().Get(R"(/api/v1/leaderboards/(\d+)/entries)",
                         [this](const httplib::Request&, httplib::Response& res) {
                           res.status = status_;
                           res.set_content(answer_, "application/json");
                         });
    // A zero result ends SetUp here, before the factory is given the server's URL, and the test
    // body is then not run.
    ASSERT_NE(server_.Start(), 0);
    factory_ = std::make_shared<Tools::ApiWebRequestFactory>(server_.Url("/api/v1"), nullptr);
  }
  void TearDown() override {
    JSMediator::SetAPIToken(savedApiToken_);
    JSMediator::SetAccess(savedAccess_);
    // Cleared before the reset so that an environment or key chosen by one test does not reach the
    // next.
    engine::Application::SetLaunchArguments({});
    API::ResetToDefaults();
    // Aborts what is still in flight while the server is running and the members its handlers read
    // still exist.
    engine::WebRequestPump::AbortAll();
    server_.Stop();
    EngineTest::TearDown();
  }

  // Drives the request pump, advancing one frame at each check, until the promise is no longer
  // pending or the limit of 10 is reached. A true result says only that the promise settled, so
  // callers still check whether it was resolved or rejected.
  template <class P>
  static bool Settle(const P& promise) {
    return engine::WebRequestPump::RunUntil(
        [&] {
          Frames(1);
          return !promise.IsPending();
        },
        10);
  }

  // Tests the type of a rejection by throwing it again and catching it as E; null means it was of
  // another type. The holder keeps the exception alive after the catch block ends, so the returned
  // pointer is good only until the holder is reused or goes away. The promise must already be
  // rejected, because rethrow_exception needs a non-null pointer.
  template <class E, class P>
  static const E* Rejection(const P& promise, std::exception_ptr& holder) {
    holder = promise.Exception();
    try {
      std::rethrow_exception(holder);
    } catch (const E& e) {
      return &e;
    } catch (...) {
      return nullptr;
    }
  }

  testsupport::LoopbackServer server_;
  std::shared_ptr<Tools::ApiWebRequestFactory> factory_;
  // Suits a creation. Tests that need another status set it before sending.
  int status_ = 201;
  std::string answer_;
  std::string savedApiToken_;
  std::string savedAccess_;
};

TEST_F(RestClientTest, ACreatedPlaythroughComesBackWithBothCredentialsSent) {
  answer_ = R"({"id": 12, "state": "Created", "scenario": "a1", "schedule_id": 7813,
                "user_id": 3})";
  engine::WebRequest::Ptr sent;
  // The last argument takes the place of the access token from JSMediator for this one request,
  // which is why the server sees override-token and not learner-token. The request itself is
  // handed back through sent.
  auto promise = ApiRequestUtility::Request(
      factory_, std::make_shared<CreatePlaythroughRequest>("a1"), sent, 10, "override-token");
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->Timeout(), 10);
  EXPECT_EQ(promise.Name(), "CreatePlaythroughRequest");
  ASSERT_TRUE(Settle(promise));
  ASSERT_TRUE(promise.IsResolved());
  // PlaythroughData has no default constructor, so the variable starts with an id of 1 that the
  // answer's 12 must replace.
  PlaythroughData data(1, PlaythroughData::LifetimeState::Created);
  // The promise is already resolved, so the callback has run by the time Then returns and the
  // checks can follow directly.
  promise.Then([&](const ApiRequestResponse<PlaythroughData>& r) { data = r; });
  EXPECT_EQ(data.Id, 12);
  EXPECT_EQ(data.UserId, 3);
  // The headers and the body are checked as the server received them, not as the client meant to
  // send them.
  const auto request = server_.LastRequest();
  EXPECT_EQ(request.headers.find("API-Token")->second, "the-api-key");
  EXPECT_EQ(request.headers.find("Authorization")->second, "Bearer override-token");
  EXPECT_EQ(nlohmann::json::parse(request.body)["playthrough"]["scenario"], "a1");
}

TEST_F(RestClientTest, AnswersThatCannotBeReadRejectTheRequest) {
  // The status stays at 201, so each rejection comes from reading the answer: no id, an id of
  // zero, text that is not JSON, and an empty body.
  for (const std::string answer : {R"({"state": "Created"})", R"({"id": 0})", "not json", ""}) {
    answer_ = answer;
    auto promise =
        ApiRequestUtility::Request(factory_, std::make_shared<CreatePlaythroughRequest>("a1"));
    ASSERT_TRUE(Settle(promise));
    EXPECT_TRUE(promise.IsRejected()) << answer;
  }
}

TEST_F(RestClientTest, MissingCredentialsAreRefusedBeforeAnythingIsSent) {
  struct Case {
    std::string apiKey;
    std::string access;
    bool apiKeyMissing;
  };
  // A key of "<-set me" is treated like an empty one. The third case has a key but no access
  // token, which leads to the other exception.
  for (const Case& c : {Case{"", "learner-token", true}, Case{"<-set me", "learner-token", true},
                        Case{"the-api-key", "", false}}) {
    JSMediator::SetAPIToken(c.apiKey);
    JSMediator::SetAccess(c.access);
    // Starts out non-null, so that finding null afterwards shows that Request cleared it. This URL
    // is not contacted.
    engine::WebRequest::Ptr sent = engine::WebRequest::Get("http://unused/");
    auto promise = ApiRequestUtility::Request(
        factory_, std::make_shared<CreatePlaythroughRequest>("a1"), sent);
    // Checked without Settle, because the rejection is already in place when Request returns.
    ASSERT_TRUE(promise.IsRejected());
    EXPECT_EQ(sent, nullptr);
    std::exception_ptr holder;
    if (c.apiKeyMissing) {
      EXPECT_NE(Rejection<MissingApiTokenException>(promise, holder), nullptr) << c.apiKey;
    } else {
      EXPECT_NE(Rejection<NoAccessTokenException>(promise, holder), nullptr);
    }
  }
  // Covers all the cases of the loop together, none of which may have reached the server.
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(RestClientTest, A401IsAnInvalidKeyOnlyWhenTheKeyAloneWasSent) {
  status_ = 401;
  answer_ = R"({"success": false, "status": "401", "message": "unknown token"})";
  // A creation sends both credentials, so a 401 does not tell which of them was refused. The
  // rejection therefore stays the general typed exception and keeps the answer for the caller.
  auto both = ApiRequestUtility::Request(factory_, std::make_shared<CreatePlaythroughRequest>("a"));
  ASSERT_TRUE(Settle(both));
  std::exception_ptr holder;
  using Typed = TypedApiRequestException<CreatePlaythroughRequest, PlaythroughData>;
  const Typed* typed = Rejection<Typed>(both, holder);
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->WebException()->StatusCode(), 401);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the text and leaves the rest open.
  EXPECT_EQ(
      typed->ToString().rfind(
          "ApiRequestException<CreatePlaythroughRequest,PlaythroughData>: [401 Unauthorized", 0),
      0u)
      << typed->ToString();
  // The body can be read as a type other than the one the definition declares, which is how a
  // caller gets at the server's error message.
  auto error = typed->TryGetResponse<ResponseHelper::Error>();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->ToString(), "Success: False | Status: 401 | Message: unknown token");
  EXPECT_FALSE(typed->TryGetResponse());  // the error body is no playthrough

  // Status and answer are unchanged; only the definition differs. With the API key as the sole
  // credential, the same 401 is reported as an invalid key.
  auto keyOnly = ApiRequestUtility::Request(factory_, std::make_shared<LeaderboardQuery>());
  ASSERT_TRUE(Settle(keyOnly));
  EXPECT_NE(Rejection<InvalidApiTokenException>(keyOnly, holder), nullptr);
}

TEST_F(RestClientTest, EmptyAnswersReadAsTheEmptyDefaultOrAnEmptyModification) {
  status_ = 200;
  answer_ = "";
  auto query = ApiRequestUtility::Request(factory_, std::make_shared<LeaderboardQuery>());
  ASSERT_TRUE(Settle(query));
  ASSERT_TRUE(query.IsResolved());
  // Null until the callback runs, so the check after Then also shows that it was called.
  const ResponseHelper::Default* read = nullptr;
  query.Then([&](const ApiRequestResponse<ResponseHelper::Default>& r) { read = &r.Response; });
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Message, "");

  // The empty body that rejects a creation is accepted here, so a modification resolves without
  // any playthrough in the answer.
  PlaythroughData data(5, PlaythroughData::LifetimeState::Stopped);
  auto modify =
      ApiRequestUtility::Request(factory_, std::make_shared<ModifyPlaythroughRequest>(data));
  ASSERT_TRUE(Settle(modify));
  EXPECT_TRUE(modify.IsResolved());
  EXPECT_EQ(server_.LastRequest().path, "/api/v1/playthroughs/5");
}

TEST_F(RestClientTest, TheLoopbackPlatformRefusesAnUnknownKeyAsAnInvalidKey) {
  devplatform::PlatformLog::SetEnabled(false);
  // Declared before the platform, so it is destroyed after it and the database file outlives its
  // user.
  testsupport::TempDir platformDir;
  devplatform::DevPlatformConfig config;
  config.databasePath = (platformDir.path() / "platform.sqlite").string();
  config.dataRoot = platformDir.path().string();
  // The same key that SetUp gives to JSMediator, which is why the first request is accepted.
  config.apiToken = "the-api-key";
  devplatform::DevPlatform platform(config);
  ASSERT_TRUE(platform.Start());
  // Points at the platform and not at the fixture's own server, so status_ and answer_ play no
  // part in this test.
  auto factory =
      std::make_shared<Tools::ApiWebRequestFactory>(platform.BaseUrl() + "/api/v1", nullptr);

  auto accepted =
      ApiRequestUtility::Request(factory, std::make_shared<CurrentApplicationRequest>());
  ASSERT_TRUE(Settle(accepted));
  EXPECT_TRUE(accepted.IsResolved());

  // Set after the factory was built and used once, so the key has to be read anew for the second
  // request.
  JSMediator::SetAPIToken("a-key-the-platform-does-not-know");
  auto refused = ApiRequestUtility::Request(factory, std::make_shared<CurrentApplicationRequest>());
  ASSERT_TRUE(Settle(refused));
  std::exception_ptr holder;
  const auto* invalid = Rejection<InvalidApiTokenException>(refused, holder);
  ASSERT_NE(invalid, nullptr);
  EXPECT_STREQ(invalid->what(), "Invalid api-token");
  EXPECT_EQ(invalid->WebRequest()->ResponseCode(), 401);
  // A refused key must not show up in the log.
  EXPECT_FALSE(log.Contains("a-key-the-platform-does-not-know"));
  // Done while the platform still exists, so that no idle connection to it is left in the pump
  // when it is destroyed.
  engine::WebRequestPump::CloseIdleConnections();
}

TEST_F(RestClientTest, ModifiersAndDefaultHeadersShapeTheRequestButMayNotSendIt) {
  // Adds a header to each request, and can be switched to send the request itself, which a
  // modifier is not allowed to do.
  struct Modifier : IWebRequestModifier {
    bool send = false;
    void ModifyRequest(const IApiRequestDefinition&, engine::WebRequest& request) override {
      request.SetRequestHeader("X-Modified", "yes");
      if (send) request.Send();
    }
  };
  auto modifier = std::make_shared<Modifier>();
  // The second argument is a query text that ends up behind the path of the URL, giving
  // /playthroughs?trace=1.
  Tools::ApiWebRequestFactory factory(server_.Url("/api/v1"), "?trace=1", modifier);
  // Changed after construction, and still expected in requests built from then on.
  factory.DefaultRequestHeaders()["X-Client"] = "sim";
  // Has to be set before the build, whose log entry is checked further down. That entry shows the
  // path without the base URL and without the extra query.
  factory.SetTrace(Tools::ApiWebRequestFactory::TraceLevel::Info);
  auto definition = std::make_shared<CreatePlaythroughRequest>("a1");
  // Builds the request without sending it, so it can be inspected here with no server answer and
  // no Settle.
  auto request = factory.BuildRequest(definition);
  EXPECT_EQ(request->Url(), server_.Url("/api/v1/playthroughs?trace=1"));
  EXPECT_EQ(request->GetRequestHeader("X-Modified"), "yes");
  EXPECT_EQ(request->GetRequestHeader("X-Client"), "sim");
  EXPECT_EQ(request->GetRequestHeader("Authorization"), "Bearer learner-token");
  // The trace names the definition's full class, the URL and the body.
  EXPECT_TRUE(log.Contains("Api.CreatePlaythroughRequest Url -> /playthroughs\nBody\n{"));

  // The factory shares this object, so the flag takes effect in its next build, which must then
  // throw.
  modifier->send = true;
  EXPECT_THROW(factory.BuildRequest(definition), InvalidOperationException);
}

TEST_F(RestClientTest, TheEnvironmentComesFromTheLaunchArguments) {
  // SetUp cleared the launch arguments, so this is the environment used when none is named.
  EXPECT_EQ(API::Environment(), BackendEnvironment::Production);
  EXPECT_EQ(API::Url(), API::Env::C_apiBaseUrlProduction() + "/v1");
  EXPECT_TRUE(API::Url().ends_with("/api/v1"));

  // RC is accepted as a short form of ReleaseCandidate. New arguments take effect through
  // ResetToDefaults, so the two calls belong together in this order.
  engine::Application::SetLaunchArguments({"env=RC"});
  API::ResetToDefaults();
  EXPECT_EQ(API::Environment(), BackendEnvironment::ReleaseCandidate);
  EXPECT_EQ(API::Env::BaseUrl(), API::Env::C_apiBaseUrlReleaseCandidate());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "Environment set from command-line: "
                      "ReleaseCandidate"),
            1);

  // The name test selects no environment here, so the result falls back to Production and the
  // earlier ReleaseCandidate does not linger.
  engine::Application::SetLaunchArguments({"env=test"});
  API::ResetToDefaults();
  EXPECT_EQ(API::Environment(), BackendEnvironment::Production);

  const std::string factoryBefore = API::GetRequestFactory()->BaseUrl();
  // The factory was already fetched once above, so this shows that a switch of environment reaches
  // later calls of GetRequestFactory.
  API::SetEnvironment(BackendEnvironment::Staging);
  EXPECT_EQ(API::GetRequestFactory()->BaseUrl(), API::Env::C_apiBaseUrlStaging() + "/v1");
}

TEST_F(RestClientTest, ALaunchKeyOfAnOddLengthIsUsedWithAWarning) {
  // At 63 characters the key draws the warning about its length, yet it is used unchanged.
  const std::string key(63, 'k');
  engine::Application::SetLaunchArguments({"apiToken=" + key});
  API::ResetToDefaults();
  EXPECT_EQ(API::Token(), key);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Supplied API-Token has unexpected length: 63"),
            1);
  // Without the argument, the reset goes back to the key that SetUp stored in JSMediator.
  engine::Application::SetLaunchArguments({});
  API::ResetToDefaults();
  EXPECT_EQ(API::Token(), "the-api-key");
  // The warning may give the length of the key but not the key itself.
  EXPECT_FALSE(log.Contains(key));
}

TEST_F(RestClientTest, TheContentStoreIgnoresUndefinedServers) {
  EXPECT_EQ(API::DataStore::RelativeDataRoot(), "/data-prod/");
  API::DataStore::SetServer(ContentServer::Test);
  EXPECT_EQ(API::DataStore::RelativeDataRoot(), "/data-test/");
  // The cast makes a value that is none of the enumerators. It must be refused with a warning and
  // leave the server at Test, the value set just before.
  API::DataStore::SetServer(static_cast<ContentServer>(9));
  EXPECT_EQ(API::DataStore::Server(), ContentServer::Test);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Tried to set undefined ContentServer value: 9"),
            1);
  // The data URL follows the server that was kept, so the refused value leaves no trace in it
  // either.
  EXPECT_EQ(API::DataStore::DataUrl(), API::DataStore::BaseUrl() + "/data-test/");
}

}  // namespace
}  // namespace Core::Backend::Api
