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
#include "foundation/texts.h"
#include "scoring/high_score_getter.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/signed_in_learner.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using Lock = ScenarioMaster::ChapterLockStatus;
using Prefs = Core::Utilities::OnlinePlayerPrefs;
using Core::Utilities::SerializableTagSet;

// Runs the handler against a local platform with an engine clock the test controls. The handler
// and the preferences keep static state, so SetUp and TearDown both reset what a test could leave
// behind.
class UserHandlerTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    BackendPlatformTest::SetUp();
    Prefs::ResetStatics();
    Prefs::SaveComplete.Add([this] { ++uploads_; });
    // Local time is a fixed day plus the engine's unscaled seconds, so it moves with the frames
    // the test runs and not with the wall clock. After 90.7 unscaled seconds it reads 00:01:30,
    // since the cast drops the fraction.
    engine::Time::SetLocalClock([] {
      return std::chrono::system_clock::time_point(
                 std::chrono::sys_days(std::chrono::year(2017) / 7 / 14)) +
             std::chrono::seconds(static_cast<std::int64_t>(engine::Time::unscaledTime()));
    });
    // The slash is needed because the handler appends "sim/ping" directly to the address.
    TolvanUserHandler::SetServerUrl(platform_->BaseUrl() + "/");
  }
  void TearDown() override {
    // The address is static and would otherwise still point at this test's platform when the next
    // test begins.
    TolvanUserHandler::SetServerUrl("");
    engine::Time::SetLocalClock({});
    Prefs::ResetStatics();
    BackendPlatformTest::TearDown();
  }

  TolvanUserHandler& Handler() {
    auto& handler = TolvanUserHandler::Instance();
    // Every call runs InitMe again: the list is reread from the device and a new probe starts.
    // Tests that need a certain server address must set it before calling this.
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
    // A text that cannot be parsed gives its own error, so a damaged copy and a copy without this
    // user's record fail with different messages.
    auto set = SerializableTagSet::FromJson(setText, source);
    if (!set) return engine::Failure{set.Error()};
    for (std::size_t i = 0; i < set->names.size(); ++i) {
      // Names and values are parallel lists, so the index of the matching name picks the record's
      // text.
      if (set->names[i] == Key()) return TolvanUser::FromJsonText(set->values[i], source);
    }
    return engine::Failure{source + " holds no user record"};
  }
  // What the device's preference file holds under `key`, read as a new process would.
  std::string OnDisk(const std::string& key) {
    // Reading the file instead of asking Preferences shows what was really written; a value that
    // is set in memory but not yet saved would not appear here.
    auto doc = engine::Json::ReadFile(engine::Preferences::FilePath());
    if (!doc) return {};
    const nlohmann::json* entry = engine::Json::Find(*doc, key);
    // The file wraps each value in an object with the text under "v". A missing file, key or value
    // gives an empty string, so callers can test with empty().
    return entry ? engine::Json::GetString(*entry, "v") : std::string{};
  }

  int uploads_ = 0;
};

TEST_F(UserHandlerTest, TheDeviceListKeepsEachIdOnceAndIsWrittenAtEveryCreate) {
  auto& handler = Handler();
  TolvanUser user;
  user.LocalUserID = "a";
  handler.CreateUser(user);
  // The key is deleted behind the handler's back while its list in memory still holds "a". The
  // second CreateUser adds nothing to that list, but must write it out again.
  engine::Preferences::DeleteKey(TolvanUserHandler::kAllLocalUserIDsKey);
  handler.CreateUser(user);
  EXPECT_EQ(OnDisk(TolvanUserHandler::kAllLocalUserIDsKey), R"(["a"])");
  user.LocalUserID = "b";
  handler.CreateUser(user);
  EXPECT_TRUE(handler.UserAlreadyExists("a"));
  // Ids are compared exactly, so a different case is a different user.
  EXPECT_FALSE(handler.UserAlreadyExists("A"));

  // A later run reads the list back; one that is no list of texts starts empty.
  handler.InitMe();
  EXPECT_EQ(handler.AllLocalUserIDs(), (std::vector<std::string>{"a", "b"}));
  // One number among the ids makes the whole list unreadable. The readable "a" must not survive,
  // nor may the ids from the earlier run, which InitMe clears first.
  engine::Preferences::SetString(TolvanUserHandler::kAllLocalUserIDsKey, R"(["a",3])");
  handler.InitMe();
  EXPECT_TRUE(handler.AllLocalUserIDs().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "is no list of ids"), 1);
}

TEST_F(UserHandlerTest, TheRecordIsStoredUnderTheSignedInIdWithItsRaisedHighScore) {
  auto& handler = Handler();
  TolvanUser& user = SignedInUser(handler);
  // The record's own id is moved seven away from the signed-in id, so the test can tell which of
  // the two is used as the storage key.
  user.BrisdalUserId = userId_ + 7;
  // The score is pushed straight into the savegame and the record's HighScore is not touched. The
  // 25 expected below can therefore only come from the update inside SaveCurrentUser.
  user.CurrentSavegame()->GetScoresForChapter(Chapters::SignOn).push_back({"Safety", 25});
  handler.SaveCurrentUser();
  auto stored = TolvanUser::FromJsonText(Prefs::GetString(Key(), ""), "stored");
  ASSERT_TRUE(stored) << stored.Error();
  EXPECT_EQ(stored->BrisdalUserId, userId_ + 7);
  EXPECT_EQ(stored->HighScore, 25);
  // The raised score has not been reported to the server, so the stored flag must be false.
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

  // Without a current record SaveCurrentUser stops at its own warning, before the signed-in id is
  // even looked at.
  handler.SetCurrentUser(nullptr);
  handler.SaveCurrentUser();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No current user to save"), 1);
}

TEST_F(UserHandlerTest, ChapterResultsOfTheCurrentSavegameAreStoredAtOnce) {
  auto& handler = Handler();
  TolvanUser& user = SignedInUser(handler);
  // The test makes no call to SaveCurrentUser; the stored text read below has to come from the
  // savegame's own changes. It is read back without running a frame, so the write must be
  // immediate.
  user.CurrentSavegame()->SetTagsForChapter({"crane"}, Chapters::SignOn);
  user.CurrentSavegame()->OpenNextChapter(Chapters::PreInspection);
  auto stored = TolvanUser::FromJsonText(Prefs::GetString(Key(), ""), "stored");
  ASSERT_TRUE(stored) << stored.Error();
  ASSERT_NE(stored->CurrentSavegame(), nullptr);
  EXPECT_EQ(stored->CurrentSavegame()->GetOpenChapter(), Chapters::PreInspection);
  // The tags belong to the chapter that was just left, and must still be there after the next one
  // was opened.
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
    // The wait below ends as soon as an "unreachable" line is present, so a line left from the
    // previous case would end it before the new probe had answered.
    log.Clear();
    if (c.failStatus != 0) platform_->FailNextRequests(1, c.failStatus, "/sim/ping");
    // The address is set before Handler() is called, because InitMe starts the probe and the probe
    // reads the address.
    TolvanUserHandler::SetServerUrl(c.noUrl ? "" : platform_->BaseUrl() + "/");
    auto& handler = Handler();
    // The wait ends on either outcome. Its limit of 12 lies above the handler's 8 seconds for an
    // answer, so a slow probe still has time to finish.
    ASSERT_TRUE(RunFrames([&] { return log.Contains("unreachable") || handler.IsOnline(); }, 12))
        << c.name;
    EXPECT_EQ(handler.IsOnline(), c.online) << c.name;
    // An offline probe logs its failure once, whether it had no address or got an error status; an
    // online probe logs no such line.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "unreachable"), c.online ? 0 : 1) << c.name;
  }
}

// The app dies after the record was changed and before anything of the change reached the
// platform or the device: both hold the previous whole record, so no savegame is lost.
TEST_F(UserHandlerTest, AnAppKilledWhileSavingLeavesBothStoredCopiesReadable) {
  // The preferences are loaded before the record is made, so that the changes below belong to a
  // loaded set and can be uploaded.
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
  // Waiting for this first upload brings the platform level with the device copy. Both then hold
  // the record with PreInspection open, the state the test expects to find at the end.
  ASSERT_TRUE(RunFrames([&] { return uploads_ == 1; }));

  // The change the app dies in.
  user.CurrentSavegame()->SetTagsForChapter({"crane"}, Chapters::PreInspection);
  user.CurrentSavegame()->OpenNextChapter(Chapters::JobPlanning);
  // Only a few short frames run and no pause is sent, so the tags and the opened JobPlanning
  // chapter exist in memory alone when the copies are examined.
  Frames(3, 0.1f);

  // Both copies go through the same checks. A platform without preferences gives an empty text,
  // which RecordIn reports as a failure under the name of its source.
  for (auto [source, text] :
       {std::pair<std::string, std::string>{"platform", platform_->Prefs(userId_).value_or("")},
        {"device", OnDisk(Prefs::BackupKey(userId_))}}) {
    auto record = RecordIn(text, source);
    ASSERT_TRUE(record) << source << ": " << record.Error();
    ASSERT_EQ(record->Savegames.size(), 1u) << source;
    // PreInspection instead of JobPlanning shows that the copy predates the last change, and the
    // score of 9 below shows that it is whole and not cut short.
    EXPECT_EQ(record->Savegames[0]->GetOpenChapter(), Chapters::PreInspection) << source;
    EXPECT_EQ(record->Savegames[0]->GetScoresForChapter(Chapters::SignOn),
              (std::vector<ChapterState::ScoreAndName>{{"Safety", 9}}))
        << source;
  }
}

}  // namespace

// ---------------------------------------------------------------- the older routines

namespace {

using Response = TolvanUserHandler::RegisterResponse;

// The older routines against the loopback platform's older services, or against a server that
// answers every request with an error page.
class LegacyRoutinesTest : public UserHandlerTest {
 protected:
  void SetUp() override {
    // The base class comes first because it sets up platform_, whose address the settings need.
    UserHandlerTest::SetUp();
    TolvanUserHandler::LegacySettings settings;
    settings.serverUrl = platform_->BaseUrl() + "/";
    // The company differs from the default "tolvan", so finding "dovek" on the platform proves
    // that the settings are used.
    settings.companyName = "dovek";
    settings.scheduleId = 91;
    settings.language = "norwegian";
    settings.contactAddress = "contact@example.com";
    TolvanUserHandler::SetLegacySettings(settings);
    // Handler() starts a probe, so it is called after the settings are in place.
    handler = &Handler();
  }
  void TearDown() override {
    // This puts back the default settings as a whole. The base class only clears the address, and
    // the company set here would stay for later tests.
    TolvanUserHandler::SetLegacySettings({});
    UserHandlerTest::TearDown();
  }
  // Points the routines at a server whose every answer is an HTML page with status 200.
  void AnswerWithHtml() {
    // GET and POST both need a route, since some routines send a form and others do not. The
    // status stays 200, so the failure must be noticed from the content of the reply.
    html_.Server().Get(".*", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><body>Service window</body></html>", "text/html");
    });
    html_.Server().Post(".*", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><body>Service window</body></html>", "text/html");
    });
    ASSERT_NE(html_.Start(), 0);
    // A copy of the current settings is changed, so company, schedule and language stay the same
    // and only the address moves.
    auto settings = TolvanUserHandler::Legacy();
    settings.serverUrl = html_.Url("/");
    TolvanUserHandler::SetLegacySettings(settings);
  }
  // Writes straight to the preferences and leaves the handler's id list alone; tests that need the
  // id listed add it themselves. The saved flag starts as false, so a true found later was set by
  // the routine under test.
  static void KeepOnDevice(const std::string& key, std::int64_t id, int highScore = 0) {
    TolvanUser user;
    user.LocalUserID = key;
    user.EmailAddress = key;
    user.BrisdalUserId = id;
    user.HighScore = highScore;
    user.HighScoreIsSavedOnServer = false;
    engine::Preferences::SetString(key, user.ToJsonText());
  }
  static TolvanUser OnDevice(const std::string& key) {
    auto user = TolvanUser::FromJsonText(engine::Preferences::GetString(key), key);
    EXPECT_TRUE(user) << user.Error();
    // An unreadable record is reported by the expectation above, and an empty one is returned so
    // that the caller can go on without reading a failed result.
    return user ? std::move(*user) : TolvanUser{};
  }
  int RequestsTo(const std::string& path) const {
    int n = 0;
    // The path is compared whole and without its query; each match adds 1 to the count.
    for (const auto& request : platform_->Requests()) n += request.path == path;
    return n;
  }
  // Gives false when the routine has not ended within the limit. Callers assert on it, because the
  // values they check next are set by the finished routine.
  bool Runs(engine::Routine routine, double seconds = 60) {
    auto handle = handler->StartRoutine(std::move(routine), "test");
    return RunFrames([&] { return handle.IsDone(); }, seconds);
  }

  TolvanUserHandler* handler = nullptr;
  testsupport::LoopbackServer html_;
};

TEST_F(LegacyRoutinesTest, RegistrationOutcomesAndWhatTheHandlerKeepsOfThem) {
  struct Case {
    const char* label;
    std::string name;
    std::string email;
    int failStatus;  // 0: none; -1: the connection drops
    bool html;
    Response response;
    std::string info;  // empty: the request's error text, whatever it is
  };
  const Case cases[] = {
      {"existing user", "Lea Rner", kEmail, 0, false, Response::AlreadyExists,
       "User Already Exists"},
      {"missing name", "", "nameless@example.com", 0, false, Response::Failure,
       "register_user_failure_missing_parameters"},
      {"server error", "Ann", "ann@example.com", 500, false, Response::Failure,
       "register_user_failure"},
      {"other error status", "Ann", "ann@example.com", 503, false, Response::Failure,
       "register_user_failure"},
      {"dropped", "Ann", "ann@example.com", -1, false, Response::Failure, ""},
      {"html page", "Ann", "ann@example.com", 0, true, Response::Failure, "register_user_failure"},
      // Last: its query values must arrive whole.
      {"new user", "Ann&company=evil Lee", "ann@example.com", 0, false, Response::NewUserRegistered,
       "register_user_success"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The fault is set for one request just before it is sent, so it is used up within its own
    // case.
    if (c.failStatus > 0) platform_->FailNextRequests(1, c.failStatus, "/api/users/register");
    if (c.failStatus < 0) platform_->DropNextRequests(1, "/api/users/register");
    if (c.html) AnswerWithHtml();
    std::optional<Response> response;
    std::string info, email;
    std::optional<std::string> userInfo;
    // The callback writes to locals by reference. That works because Runs does not return
    // successfully before the routine has ended.
    ASSERT_TRUE(
        Runs(handler->DoRegisterUser(c.name, c.email,
                                     [&](Response r, const std::string& i, const std::string& e,
                                         const std::optional<std::string>& u) {
                                       response = r;
                                       info = i;
                                       email = e;
                                       userInfo = u;
                                     })));
    // SetServerUrl changes the address and leaves the other settings alone, so the last case
    // reaches the platform again with the company "dovek".
    if (c.html) TolvanUserHandler::SetServerUrl(platform_->BaseUrl() + "/");
    ASSERT_TRUE(response);
    EXPECT_EQ(*response, c.response);
    // The text of a dropped connection depends on the transport, so it is only required to say
    // something.
    if (c.info.empty()) {
      EXPECT_FALSE(info.empty()) << "the request's error text";
    } else if (c.response == Response::AlreadyExists) {
      // This outcome carries a fixed text and not a localization token, so it is compared as it
      // stands.
      EXPECT_EQ(info, c.info);
    } else {
      EXPECT_EQ(info, Core::Utilities::Texts::GetLocalizedString(c.info));
    }
    EXPECT_EQ(email, c.email);
    // The reply is passed on for a new user alone; in the other outcomes there is no id to take
    // from it.
    EXPECT_EQ(userInfo.has_value(), c.response == Response::NewUserRegistered);
  }
  const auto registered = platform_->Store().UserByLogin("ann@example.com");
  ASSERT_TRUE(registered);
  // Had the "&" in the name split the query, the company would read "evil". Instead the whole name
  // arrives and is divided at the space into first and last name.
  EXPECT_EQ(registered->companyNameKey, "dovek");
  EXPECT_EQ(registered->firstName, "Ann&company=evil");
  EXPECT_EQ(registered->lastName, "Lee");
}

TEST_F(LegacyRoutinesTest, TheRegisteredIdGoesIntoTheDeviceRecordOfTheAddressOnly) {
  KeepOnDevice("ann@example.com", 0);
  // The text is no user record on purpose. An exact comparison later shows whether anything was
  // written under the signed-in user's key.
  const std::string signedIn = R"({"kept": "the signed-in learner's record"})";
  Prefs::SetString(Key(), signedIn);

  handler->RegisterCallBack(Response::NewUserRegistered, "", "ann@example.com",
                            R"({"userId": 4321})");
  EXPECT_EQ(OnDevice("ann@example.com").BrisdalUserId, 4321);
  // An existing user's id is asked for: the platform's seeded learner.
  KeepOnDevice(kEmail, 0);
  // The id is fetched by a routine, so the result is awaited over several frames, while the
  // new-user case above is complete when the call returns.
  handler->RegisterCallBack(Response::AlreadyExists, "User Already Exists", kEmail, std::nullopt);
  ASSERT_TRUE(RunFrames([&] { return OnDevice(kEmail).BrisdalUserId == userId_; }));
  EXPECT_EQ(Prefs::GetString(Key(), ""), signedIn) << "no device record replaces the learner's";

  // Replies without an id, and an address without a device record, change nothing.
  struct Case {
    const char* label;
    std::string email;
    std::optional<std::string> userInfo;
    const char* logged;
  };
  const Case cases[] = {
      {"html for JSON", "ann@example.com", "<html>busy</html>", "names no user id"},
      {"no id", "ann@example.com", R"({"id": 5})", "names no user id"},
      {"no device record", "nobody@example.com", R"({"userId": 5})", "keeps no user record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    log.Clear();
    handler->RegisterCallBack(Response::NewUserRegistered, "", c.email, c.userInfo);
    // Exactly one line is expected: the handler either finds no id, or finds one and then no
    // device record, and stops there.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.logged), 1);
  }
  EXPECT_EQ(OnDevice("ann@example.com").BrisdalUserId, 4321);
  // An id without a device record must not create one.
  EXPECT_FALSE(engine::Preferences::HasKey("nobody@example.com"));

  log.Clear();
  handler->RegisterCallBack(Response::Failure, "register_user_failure", "ann@example.com", {});
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "register_user_failure"), 1);
}

TEST_F(LegacyRoutinesTest, AskingForAnExistingUsersIdFailsWithALogLine) {
  KeepOnDevice(kEmail, 0);
  struct Case {
    const char* label;
    int failStatus;  // -1: dropped
    bool html;
    std::string logged;
  };
  const Case cases[] = {
      {"refused", 401, false,
       Core::Utilities::Texts::GetLocalizedString("incorrect_username_or_password")},
      {"server error", 502, false, "Could not reach the platform"},
      {"dropped", -1, false, "Could not reach the platform"},
      {"html page", 0, true, "names no user id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    log.Clear();
    // The fault matches by the start of the path, which covers the session info request.
    if (c.failStatus > 0) platform_->FailNextRequests(1, c.failStatus, "/account/");
    if (c.failStatus < 0) platform_->DropNextRequests(1, "/account/");
    if (c.html) AnswerWithHtml();
    handler->RegisterCallBack(Response::AlreadyExists, "", kEmail, std::nullopt);
    // RegisterCallBack gives no handle to the routine it starts, so the log line is the sign that
    // the request has ended.
    ASSERT_TRUE(RunFrames([&] { return log.Count(engine::LogLevel::Error, c.logged) == 1; }));
    // The record began with id 0 and keeps it, because a failed request ends before StoreUserIdFor
    // is reached.
    EXPECT_EQ(OnDevice(kEmail).BrisdalUserId, 0);
  }
}

TEST_F(LegacyRoutinesTest, APlaythroughIsOpenedSavedClosedAndItsDataStored) {
  KeepOnDevice(kEmail, userId_, 42);
  // Two of the ten close attempts are lost, so the third must succeed and the routine must not
  // give up after the first drop.
  platform_->DropNextRequests(2, "/sim/stop");
  ASSERT_TRUE(Runs(handler->CreatePlaythroughFor(kEmail)));

  EXPECT_EQ(RequestsTo("/sim/start.json"), 1);
  int cut = 0;
  // The platform records every fault it causes, so the count proves that both drops hit the stop
  // request and were followed by another attempt.
  for (const auto& fault : platform_->Events(devplatform::DevPlatform::kFaultEvent))
    cut += fault.payload["path"] == "/sim/stop";
  EXPECT_EQ(cut, 2) << "two dropped attempts before the close";
  const auto session = platform_->Store().LatestOpenLegacySession(userId_, 91);
  EXPECT_FALSE(session) << "the session is closed";
  const auto saves = platform_->Events("sim.save.score");
  ASSERT_EQ(saves.size(), 1u);
  // The form fields arrive as text, so the score 42 is compared as a string.
  EXPECT_EQ(saves[0].payload["fields"]["TotalScore"], "42");
  EXPECT_EQ(saves[0].payload["fields"]["Passed"], "true");
  const auto data = platform_->Events("user.data");
  ASSERT_EQ(data.size(), 1u);
  auto sent = TolvanUser::FromJsonText(data[0].payload["data"].get<std::string>(), "sent data");
  ASSERT_TRUE(sent) << sent.Error();
  EXPECT_EQ(sent->HighScore, 42);
  // KeepOnDevice stored false, so true shows that the routine wrote the record back after the
  // close succeeded.
  EXPECT_TRUE(OnDevice(kEmail).HighScoreIsSavedOnServer);
}

TEST_F(LegacyRoutinesTest, APlaythroughThatCannotBeOpenedIsReportedAndNothingElseIsSent) {
  struct Case {
    const char* label;
    int failStatus;  // -1: dropped
    bool html;
  };
  const Case cases[] = {{"server errors", 503, false}, {"dropped", -1, false}, {"html", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    log.Clear();
    // The record is written anew for each case, so every case begins with the saved flag false.
    KeepOnDevice(kEmail, userId_, 7);
    // The platform's request list grows over the whole test, so the number of stop requests is
    // compared with the count taken before this case.
    const int stops = RequestsTo("/sim/stop");
    // Eight faults match the handler's eight attempts. With seven, the last attempt would get
    // through and open a playthrough.
    if (c.failStatus > 0) platform_->FailNextRequests(8, c.failStatus, "/sim/start");
    if (c.failStatus < 0) platform_->DropNextRequests(8, "/sim/start");
    if (c.html) AnswerWithHtml();
    ASSERT_TRUE(Runs(handler->CreatePlaythroughFor(kEmail)));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Creating the playthrough failed"), 8);
    // The same message goes to the engine log and to the app log, which gives two lines. The text
    // is matched up to the schedule, so the language after it does not matter.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Could not create playthrough for user: " +
                                                     std::to_string(userId_) + " schedule: 91"),
              2)
        << "the error line and the critical line";
    EXPECT_EQ(RequestsTo("/sim/stop"), stops);
    EXPECT_FALSE(OnDevice(kEmail).HighScoreIsSavedOnServer);
    // Faults that were not used up would otherwise hit the requests of the next case.
    platform_->ClearFaults();
  }
  // Neither a score nor user data may arrive in any of the cases, since both need an opened
  // playthrough.
  EXPECT_TRUE(platform_->Events("sim.save.score").empty());
  EXPECT_TRUE(platform_->Events("user.data").empty());

  log.Clear();
  ASSERT_TRUE(Runs(handler->CreatePlaythroughFor("nobody@example.com")));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "keeps no user record"), 1);
}

TEST_F(LegacyRoutinesTest, DeviceRecordsAndTheKeptLeaderboardAreReadWithoutTrustingThem) {
  KeepOnDevice("a", 1);
  engine::Preferences::SetString("c", "{not a record");
  // All three ids are listed, but "b" has no record and "c" has an unreadable one. Only "a" can be
  // returned, and each of the others leaves its own log line.
  for (const char* id : {"a", "b", "c"}) handler->AddToAllLocalUsers(id);
  const std::vector<TolvanUser> users = handler->GetAllUsers();
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].LocalUserID, "a");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no user record under b"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "record c cannot be read"), 1);

  auto& board = Core::HighScoreGetter::Instance();
  // The list is filled through the reference the getter returns. Only name and score are kept on
  // the device, so the other fields are left empty.
  board.HighScoreList() = {{"Ann", 40, "", "", ""}, {"Bo", 12, "", "", ""}};
  handler->SaveGlobalListLocally();
  const auto pairs = handler->GetHighScoreListFromPrefs();
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].UserName, "Bo");
  EXPECT_EQ(pairs[1].HighScore, 12);
  // A kept text that is not JSON gives an empty list, not an error for the caller.
  engine::Preferences::SetString(TolvanUserHandler::kHighScoreListKey, "<html/>");
  EXPECT_TRUE(handler->GetHighScoreListFromPrefs().empty());
}

TEST_F(LegacyRoutinesTest, TheOldLoginCountsOnTheDeviceRecordAndNeverReplacesAStoredOne) {
  Prefs::Load(userId_, -1);
  // LoadUserOld also refuses to create a record while the preferences are still loading. Waiting
  // here makes sure that the refusal below comes from the existing key.
  ASSERT_TRUE(RunFrames([] { return Prefs::IsLoaded(); }));
  // Without a device record: a record the synced preferences hold stays as it is.
  Prefs::SetString(Key(), R"({"kept": true})");
  handler->LoadUserOld("");
  EXPECT_EQ(Prefs::GetString(Key(), ""), R"({"kept": true})");
  // The refusal leaves the current user unset as well, because the stored text is not read as a
  // record on this path.
  EXPECT_EQ(handler->CurrentUser(), nullptr);

  // A device record under the id becomes current with one more login, and is stored.
  KeepOnDevice(Key(), userId_);
  handler->LoadUserOld("");
  ASSERT_NE(handler->CurrentUser(), nullptr);
  // The device record was written without a login count of its own, so this first old login brings
  // it to 1.
  EXPECT_EQ(handler->CurrentUser()->NumberOfLogins, 1);
  auto stored = TolvanUser::FromJsonText(Prefs::GetString(Key(), ""), "stored");
  ASSERT_TRUE(stored) << stored.Error();
  EXPECT_EQ(stored->NumberOfLogins, 1);

  // The routine form takes the synced record.
  handler->SetCurrentUser(nullptr);
  ASSERT_TRUE(Runs(handler->LoadUser(userId_)));
  ASSERT_NE(handler->CurrentUser(), nullptr);
  // The count is still 1, since LoadUser takes the record as stored and does not count a login.
  EXPECT_EQ(handler->CurrentUser()->NumberOfLogins, 1);
}

}  // namespace
