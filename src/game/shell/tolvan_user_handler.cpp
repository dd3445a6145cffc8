/*
 * Holds the current user record in memory and moves it between two stores: the synced preferences,
 * keyed by the signed-in user's id, and the device preferences, keyed by whatever key the caller
 * gives. CreateUser and SaveCurrentUser both end in SaveUser, which picks the synced key, while
 * the older routines go through DeviceRecord and StoreDeviceRecord. A registration runs from
 * DoRegisterUser through its callback to RegisterCallBack, which stores the new id directly or
 * asks for it with GetUserId. Requests are built from the static legacy_ settings, so the server
 * address has to be set before InitMe starts the first probe.
 */
#include "game/shell/tolvan_user_handler.h"

#include <memory>
#include <utility>

#include "app/app_log.h"
#include "app/config.h"
#include "app/js_mediator.h"
#include "backend/prefs/online_player_prefs.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/preferences.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/text/json.h"
#include "engine/text/number_text.h"
#include "engine/web/legacy_web_request.h"
#include "engine/web/web_form.h"
#include "engine/web/web_utility.h"
#include "foundation/extensions.h"
#include "foundation/texts.h"
#include "scoring/high_score_getter.h"

namespace {

// The lambda runs during static initialization, so the type can be found by its name before any
// code in this file is called. The bool exists to give that call a place to run.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<TolvanUserHandler>("TolvanUserHandler");
  return true;
}();

using Core::Extension::Extensions;
using engine::LegacyWebRequest;

std::string Escaped(const std::string& value) { return engine::WebUtility::EscapeUrl(value); }

std::string Localized(const char* token) {
  return Core::Utilities::Texts::GetLocalizedString(token);
}

// The integer member `member` of a JSON reply, given as a number or as decimal text.
std::optional<std::int64_t> IdIn(const std::string& body, const char* member,
                                 const std::string& source) {
  // Unparsable text, a missing member and a value of another type all give nullopt, so callers
  // handle one kind of failure. Both {"userId": 4321} and {"userId": "4321"} give 4321, while
  // 4321.5 gives nothing.
  auto doc = engine::Json::Parse(body, source);
  if (!doc) return std::nullopt;
  const nlohmann::json* value = engine::Json::Find(*doc, member);
  if (value == nullptr) return std::nullopt;
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (value->is_string()) return engine::ParseInteger<std::int64_t>(value->get<std::string>());
  return std::nullopt;
}

// Polls the request once a second for at most `seconds`; false when it has not ended by then
// (the transfer is stopped).
engine::Routine PollOncePerSecond(std::shared_ptr<LegacyWebRequest> request, int seconds,
                                  std::shared_ptr<bool> answered) {
  // The request is looked at before each wait, so one that has already ended costs no delay. With
  // seconds = 5 an unanswered request is waited for five times and then given up.
  for (int waited = 0; waited < seconds && !request->IsDone(); ++waited)
    co_await engine::WaitForSeconds(1);
  *answered = request->IsDone();
  // After this the request must not be read again. Callers therefore test the shared flag first
  // and touch the request only when it is true.
  if (!*answered) request->Dispose();
}

}  // namespace

// The list is cleared before it is read because PopulateAllLocalUsers leaves the old content in
// place when the key is missing or unreadable. Without the clear, a repeated InitMe could keep ids
// the device no longer lists.
void TolvanUserHandler::InitMe() {
  engine::DontDestroyOnLoad(Owner());
  allLocalUserIDs_.clear();
  PopulateAllLocalUsers();
  CheckIfOnlineAndUpdate(false, "InitMe");
}

void TolvanUserHandler::PopulateAllLocalUsers() {
  if (!engine::Preferences::HasKey(kAllLocalUserIDsKey)) return;
  const std::string text = engine::Preferences::GetString(kAllLocalUserIDsKey);
  auto doc = engine::Json::Parse(text, kAllLocalUserIDsKey);
  // Ids are gathered in a local vector and moved into the member only when the whole array has
  // been read. A text such as ["a",3] fails at the number, and the "a" already gathered is dropped
  // with it.
  std::vector<std::string> ids;
  bool readable = doc && doc->is_array();
  if (readable) {
    for (const auto& id : *doc) {
      if (!id.is_string()) {
        readable = false;
        break;
      }
      ids.push_back(id.get<std::string>());
    }
  }
  if (!readable) {
    // The list only answers UserAlreadyExists; the records themselves are not touched.
    engine::Debug::LogError(std::string("The device's ") + kAllLocalUserIDsKey +
                            " is no list of ids; starting an empty one");
    return;
  }
  allLocalUserIDs_ = std::move(ids);
}

// A linear, case-sensitive comparison against the list in memory; the device copy is not
// consulted.
bool TolvanUserHandler::UserAlreadyExists(const std::string& localUserID) const {
  for (const auto& id : allLocalUserIDs_) {
    if (id == localUserID) return true;
  }
  return false;
}

void TolvanUserHandler::AddToAllLocalUsers(const std::string& localUserID) {
  // The list is written even when the id was already known. This puts the device copy back if its
  // key was deleted while the list in memory still held the id.
  if (!UserAlreadyExists(localUserID)) allLocalUserIDs_.push_back(localUserID);
  WriteAllLocalUsers();
}

void TolvanUserHandler::WriteAllLocalUsers() const {
  // The list is stored as a JSON array of strings, the form PopulateAllLocalUsers accepts. An
  // empty list is written as [] and the key stays. Save follows at once so that the change does
  // not wait for a later save.
  engine::Preferences::SetString(kAllLocalUserIDsKey, nlohmann::json(allLocalUserIDs_).dump());
  engine::Preferences::Save();
}

void TolvanUserHandler::RemoveFromAllLocalUsers(const std::string& localUserID) {
  std::erase(allLocalUserIDs_, localUserID);
  WriteAllLocalUsers();
}

// The id is listed on the device before the record is stored, and the listing stays even if
// SaveUser refuses because no user is signed in. currentUser_ is left alone.
void TolvanUserHandler::CreateUser(const TolvanUser& user) {
  AddToAllLocalUsers(user.LocalUserID);
  SaveUser(user);
  CheckIfOnlineAndUpdate(false, "CreateUser");
}

void TolvanUserHandler::SaveCurrentUser() {
  if (!currentUser_) {
    engine::Debug::LogWarning("No current user to save");
    return;
  }
  // The high score has to be raised before the record is turned into text, or the stored copy
  // would carry the old value.
  currentUser_->UpdateHighScore();
  SaveUser(*currentUser_);
}

void TolvanUserHandler::SaveUser(const TolvanUser& user) {
  // The key comes from the signed-in user and not from the record, so a record whose BrisdalUserId
  // differs is still stored under the signed-in id.
  const std::int64_t userId = Core::JSMediator::UserDataId();
  if (userId == 0) {
    engine::Debug::LogError("No signed-in user: the user record " + user.LocalUserID +
                            " is not stored");
    return;
  }
  Core::Utilities::OnlinePlayerPrefs::SetString(std::to_string(userId), user.ToJsonText());
}

void TolvanUserHandler::CheckIfOnlineAndUpdate(bool /*createPlayThoughs*/,
                                               const std::string& from) {
  // Returns at once; the result shows up later in isOnline_. The from text only labels the
  // routine.
  StartRoutine(TestConnection(), "TestConnection from " + from);
}

// isOnline_ keeps the result of the previous probe until this one has ended, so readers see the
// old state while a request is under way.
engine::Routine TolvanUserHandler::TestConnection() {
  isTestingConnection_ = true;
  // Without an address there is nothing to ask, so the probe ends as offline before any request is
  // made.
  if (legacy_.serverUrl.empty()) {
    isOnline_ = false;
    isTestingConnection_ = false;
    nextConnectionTestTime_ = engine::Time::time() + kProbeIntervalSeconds;
    engine::Debug::LogError("The score server is unreachable: no server address is set");
    co_return;
  }
  auto request = std::make_unique<engine::LegacyWebRequest>(legacy_.serverUrl + kPingPath);
  double waited = 0;
  while (!request->IsDone()) {
    co_await engine::WaitForSeconds(kPollSeconds);
    waited += kPollSeconds;
    // Passing the answer limit ends the testing state but not the request: the loop goes on, and a
    // late answer still decides isOnline_. The flag in the condition keeps this block from running
    // again on each later poll.
    if (waited > kProbeAnswerSeconds && isTestingConnection_) {
      nextConnectionTestTime_ = engine::Time::time() + kProbeIntervalSeconds;
      isTestingConnection_ = false;
    }
  }
  const auto headers = request->ResponseHeaders();
  const auto status = headers.find("STATUS");
  // Three things must hold to count as online: no transport error, a STATUS entry in the headers,
  // and "200" within it, as in "HTTP/1.1 200 OK". The end check comes before the dereference of
  // status.
  isOnline_ = request->Error().empty() && status != headers.end() &&
              status->second.find("200") != std::string::npos;
  nextConnectionTestTime_ = engine::Time::time() + kProbeIntervalSeconds;
  isTestingConnection_ = false;
  if (!isOnline_) {
    engine::Debug::LogError("The score server is unreachable: " + request->Error());
  } else if (isTestUser_) {
    engine::Debug::LogError("Signed in as the test user");
  }
}

// ---------------------------------------------------------------- older routines

std::optional<TolvanUser> TolvanUserHandler::DeviceRecord(const std::string& key) const {
  // The missing key is checked apart from the unreadable record so that the log tells the two
  // cases apart, although the caller gets nullopt for both.
  if (!engine::Preferences::HasKey(key)) {
    engine::Debug::LogError("The device keeps no user record under " + key);
    return std::nullopt;
  }
  auto user =
      TolvanUser::FromJsonText(engine::Preferences::GetString(key), "device user record " + key);
  if (!user) {
    engine::Debug::LogError("The device user record " + key + " cannot be read: " + user.Error());
    return std::nullopt;
  }
  return std::move(*user);
}

void TolvanUserHandler::StoreDeviceRecord(const std::string& key, const TolvanUser& user) {
  engine::Preferences::SetString(key, user.ToJsonText());
  engine::Preferences::Save();
}

engine::Routine TolvanUserHandler::LoadUser(std::int64_t userId) {
  Core::Utilities::OnlinePlayerPrefs::Load(userId, -1);
  while (!Core::Utilities::OnlinePlayerPrefs::IsLoaded()) co_await engine::NextFrame();
  // The argument chooses which preferences are loaded, but the record is looked up under the
  // signed-in user's id. When there is no such key, or the text cannot be read, currentUser_ stays
  // as it was.
  const std::string key = std::to_string(Core::JSMediator::UserDataId());
  if (!Core::Utilities::OnlinePlayerPrefs::HasKey(key)) co_return;
  auto user = TolvanUser::FromJsonText(Core::Utilities::OnlinePlayerPrefs::GetString(key, ""),
                                       "user record " + key);
  if (!user) {
    engine::Debug::LogError("The stored user record " + key + " cannot be read: " + user.Error());
    co_return;
  }
  currentUser_ = std::make_unique<TolvanUser>(std::move(*user));
}

void TolvanUserHandler::LoadUserOld(const std::string& /*localUserID*/) {
  const std::int64_t userId = Core::JSMediator::UserDataId();
  const std::string key = std::to_string(userId);
  if (engine::Preferences::HasKey(key)) {
    // A device record that exists but cannot be read ends the call here. Falling through would
    // treat the user as new and create a blank record.
    std::optional<TolvanUser> user = DeviceRecord(key);
    if (!user) return;
    // The login is counted before the record becomes current and is saved, so a stored count of 0
    // turns into 1 in the synced copy. The device record itself is not rewritten.
    user->NumberOfLogins += 1;
    currentUser_ = std::make_unique<TolvanUser>(std::move(*user));
    SaveCurrentUser();
    return;
  }
  // A new record goes where the signed-in user's record is kept; one that is already there (or
  // not loaded yet) would be replaced by it, savegames and all.
  using Core::Utilities::OnlinePlayerPrefs;
  if (!OnlinePlayerPrefs::IsLoaded() || OnlinePlayerPrefs::HasKey(key)) {
    engine::Debug::LogWarning("User " + key +
                              " has no device record, and no new one replaces the stored record");
    return;
  }
  TolvanUser user;
  user.BrisdalUserId = userId;
  CreateUser(user);
}

std::vector<TolvanUser> TolvanUserHandler::GetAllUsers() const {
  std::vector<TolvanUser> users;
  for (const std::string& id : allLocalUserIDs_) {
    // DeviceRecord logs the reason for each id it cannot deliver, so the result may be shorter
    // than the id list and positions in the two need not match.
    if (std::optional<TolvanUser> user = DeviceRecord(id)) users.push_back(std::move(*user));
  }
  return users;
}

void TolvanUserHandler::SaveGlobalListLocally() {
  nlohmann::json list = nlohmann::json::array();
  // The list starts as an empty array, so without a HighScoreGetter [] is written and takes the
  // place of any list kept earlier. The member names used below must match those
  // GetHighScoreListFromPrefs looks for.
  if (Core::HighScoreGetter::Exists()) {
    for (const auto& row : Core::HighScoreGetter::Instance().HighScoreList())
      list.push_back({{"UserName", row.name}, {"HighScore", row.score}});
  }
  engine::Preferences::SetString(kHighScoreListKey, engine::Json::Dump(list));
  engine::Preferences::Save();
}

std::vector<TolvanHighScorePanel::HighScorePair> TolvanUserHandler::GetHighScoreListFromPrefs()
    const {
  std::vector<TolvanHighScorePanel::HighScorePair> pairs;
  if (!engine::Preferences::HasKey(kHighScoreListKey)) return pairs;
  auto doc =
      engine::Json::Parse(engine::Preferences::GetString(kHighScoreListKey), kHighScoreListKey);
  if (!doc || !doc->is_array()) {
    engine::Debug::LogError(std::string("The device's ") + kHighScoreListKey +
                            " is no list of scores; none is shown");
    return pairs;
  }
  for (const auto& entry : *doc) {
    const nlohmann::json* name = engine::Json::Find(entry, "UserName");
    const nlohmann::json* score = engine::Json::Find(entry, "HighScore");
    // An entry that lacks a text name or a whole-number score is skipped by itself, while the
    // entries around it are still returned.
    if (name == nullptr || !name->is_string() || score == nullptr || !score->is_number_integer())
      continue;
    pairs.push_back({name->get<std::string>(), score->get<int>()});
  }
  return pairs;
}

// The strings are taken by value because the coroutine goes on after its caller has returned;
// references could then point at destroyed arguments. Each path ends in one call of answer, so the
// callback hears one outcome per registration.
engine::Routine TolvanUserHandler::DoRegisterUser(std::string name, std::string email,
                                                  RegisterCallback registerCallback) {
  // Every value is escaped: a name holding "&" or "=" must not add or replace query keys.
  const std::string url =
      legacy_.serverUrl + "api/users/register?company=" + Escaped(legacy_.companyName) +
      "&employeeId=" + Escaped(email) + "&name=" + Escaped(name) +
      "&lang=" + Escaped(legacy_.language) + "&email=" + Escaped(legacy_.contactAddress);
  engine::WebForm form;
  form.AddField("test", "test");
  auto request = std::make_shared<LegacyWebRequest>(url, form);
  co_await engine::WaitUntilDone(request);
  const auto answer = [&](RegisterResponse response, const std::string& info,
                          const std::optional<std::string>& userInfo) {
    if (registerCallback) registerCallback(response, info, email, userInfo);
  };
  // A transport failure is handled first, because without an answer there is no status to judge.
  // Its info is the request's own error text, while most later outcomes use a localized message.
  if (request->Request().IsNetworkError()) {
    answer(RegisterResponse::Failure, request->Error(), std::nullopt);
    co_return;
  }
  const long status = request->Request().ResponseCode();
  if (status == 406) {
    answer(RegisterResponse::Failure, Localized("register_user_failure_missing_parameters"),
           std::nullopt);
    co_return;
  }
  if (status == 409) {
    answer(RegisterResponse::AlreadyExists, "User Already Exists", std::nullopt);
    co_return;
  }
  // Only a success that names the new user's id is a registration; an error page or a reply of
  // another shape is a failure.
  const std::string body = request->Text();
  if (status < 200 || status >= 300 || !IdIn(body, "userId", "register reply")) {
    answer(RegisterResponse::Failure, Localized("register_user_failure"), std::nullopt);
    co_return;
  }
  // The raw reply is handed on as userInfo. IdIn has already found a userId in it, so
  // RegisterCallBack can take the id from the same text without another request.
  answer(RegisterResponse::NewUserRegistered, Localized("register_user_success"), body);
}

void TolvanUserHandler::RegisterCallBack(RegisterResponse response, const std::string& responseInfo,
                                         const std::string& email,
                                         const std::optional<std::string>& userInfo) {
  switch (response) {
    case RegisterResponse::AlreadyExists:
      // The reply for an existing user carries no id, so it is asked for in a separate routine,
      // and the device record changes some frames after this call returns.
      StartRoutine(GetUserId(email), "GetUserId");
      return;
    case RegisterResponse::NewUserRegistered:
      // A missing userInfo becomes an empty text, which holds no JSON, and so ends in the same log
      // line as a reply without an id.
      if (const auto id = IdIn(userInfo.value_or(""), "userId", "register reply")) {
        StoreUserIdFor(email, *id);
      } else {
        engine::Debug::LogError("The register reply names no user id");
      }
      return;
    case RegisterResponse::Failure:
      engine::Debug::LogError(responseInfo);
      return;
  }
}

void TolvanUserHandler::StoreUserIdFor(const std::string& email, std::int64_t userId) {
  // The record must already exist on the device; without one the id is dropped and no new record
  // is made.
  std::optional<TolvanUser> user = DeviceRecord(email);
  if (!user) return;
  user->BrisdalUserId = userId;
  // Back where it came from: under the signed-in user's key it would replace that learner's
  // record with this device record.
  StoreDeviceRecord(email, *user);
}

engine::Routine TolvanUserHandler::GetUserId(std::string email) {
  // Company and module come from JSMediator here, unlike DoRegisterUser, which takes its company
  // from the legacy settings.
  const std::string url = legacy_.serverUrl +
                          "account/getsessioninfouser.json?username=" + Escaped(email) +
                          "&company=" + Escaped(Core::JSMediator::CompanyName().value_or("")) +
                          "&module=" + Escaped(Core::JSMediator::ModuleName());
  auto request = std::make_shared<LegacyWebRequest>(url);
  co_await engine::WaitUntilDone(request);
  if (!request->Error().empty()) {
    // The status is recognized by its digits in the error text, so a 401 is reported as a wrong
    // login and any other error as an unreachable platform.
    if (request->Error().find("401") != std::string::npos) {
      engine::Debug::LogError(Localized("incorrect_username_or_password"));
    } else {
      engine::Debug::LogError("Could not reach the platform: " + request->Error());
    }
    co_return;
  }
  const auto id = IdIn(request->Text(), "userId", "session info reply");
  if (!id) {
    engine::Debug::LogError("The session info reply names no user id");
    co_return;
  }
  StoreUserIdFor(email, *id);
}

engine::Routine TolvanUserHandler::CreatePlaythroughFor(std::string email) {
  // One copy of the record serves the whole routine: its id and score are sent, and it is later
  // written back with the saved flag set.
  std::optional<TolvanUser> user = DeviceRecord(email);
  if (!user) co_return;
  const std::string root = legacy_.serverUrl;
  const std::string scheduleId = std::to_string(legacy_.scheduleId);

  // Open a playthrough.
  std::optional<std::int32_t> playthroughId;
  const std::string startUrl =
      root + "sim/start.json?id=" + std::to_string(user->BrisdalUserId) +
      "&scheduleId=" + scheduleId + "&language=" + Escaped(legacy_.language) +
      "&recover=" + (Core::Config::Instance().SupportsRecovery() ? "True" : "False");
  // Each attempt makes a new request, since PollOncePerSecond disposes of one that ran out of
  // time. Attempts follow each other without a pause, so eight silent ones take about 8 x 30 = 240
  // seconds.
  for (int attempt = 1; attempt <= kCreateAttempts && !playthroughId; ++attempt) {
    auto request = std::make_shared<LegacyWebRequest>(startUrl);
    auto answered = std::make_shared<bool>(false);
    co_await StartRoutine(PollOncePerSecond(request, kCreateAnswerSeconds, answered),
                          "CreatePlaythroughFor.Start");
    std::string error = !*answered ? "no answer" : request->Error();
    if (error.empty()) {
      const std::string text = request->Text();
      // The id is the text before the first comma: "4711,abc" gives 4711. Without a comma find
      // returns npos and the whole text is parsed, so an HTML page fails and counts as a failed
      // attempt.
      playthroughId = engine::ParseInteger<std::int32_t>(text.substr(0, text.find(',')));
      if (!playthroughId) error = "the reply is no playthrough id";
    }
    if (!playthroughId) {
      engine::Debug::LogError("Creating the playthrough failed (attempt " +
                              std::to_string(attempt) + "): " + error);
    }
  }
  // Every later request needs the playthrough id, so the routine stops here, after a wait of five
  // seconds, and sends no score or data.
  if (!playthroughId) {
    const std::string message =
        "Could not create playthrough for user: " + std::to_string(user->BrisdalUserId) +
        " schedule: " + scheduleId + " language: " + Core::JSMediator::Language();
    engine::Debug::LogError(message);
    Core::AppLog::Critical(message);
    co_await engine::WaitForSeconds(kCreateGiveUpSeconds);
    co_return;
  }
  const std::string id = std::to_string(*playthroughId);
  const std::string score = std::to_string(user->HighScore);

  // Save its score.
  engine::WebForm saveForm;
  saveForm.AddField("PlaythroughId", id);
  saveForm.AddField("TotalScore", score);
  saveForm.AddField("Passed", "true");
  auto save = std::make_shared<LegacyWebRequest>(root + "sim/save", saveForm);
  co_await engine::WaitUntilDone(save);
  // A failed score save is logged but does not stop the routine, because the playthrough is open
  // and still has to be closed. The stop request carries the score as well.
  if (Extensions::Successful(*save)) {
    engine::Debug::Log("Saved the score of playthrough " + id);
  } else {
    engine::Debug::LogWarning("Saving the score of playthrough " + id +
                              " failed: " + (save->Error().empty() ? save->Text() : save->Error()));
  }

  // Close it.
  bool closed = false;
  for (int attempt = 1; attempt <= kCloseAttempts && !closed; ++attempt) {
    auto request = std::make_shared<LegacyWebRequest>(root + "sim/stop?playthroughId=" + id +
                                                      "&score=" + score);
    auto answered = std::make_shared<bool>(false);
    co_await StartRoutine(PollOncePerSecond(request, kCloseAnswerSeconds, answered),
                          "CreatePlaythroughFor.Stop");
    // The flag is tested first, so a disposed request is not asked for its result.
    closed = *answered && Extensions::Successful(*request);
  }
  if (closed) {
    // The flag is set and stored before the data is sent, so the JSON below already carries it. If
    // closing failed, the flag keeps its earlier value and the record can still be told apart as
    // unreported.
    user->HighScoreIsSavedOnServer = true;
    StoreDeviceRecord(email, *user);
  } else {
    engine::Debug::LogWarning("Failed to close session!");
  }

  // Store the record's data.
  bool stored = false;
  // The data is sent whether or not the close succeeded. Form and request are built anew for each
  // attempt.
  for (int attempt = 1; attempt <= kCloseAttempts && !stored; ++attempt) {
    engine::WebForm dataForm;
    dataForm.AddField("data", user->ToJsonText());
    auto request = std::make_shared<LegacyWebRequest>(root + "api/users/" +
                                                          std::to_string(user->BrisdalUserId) +
                                                          "/schedule/" + scheduleId + "/data",
                                                      dataForm);
    auto answered = std::make_shared<bool>(false);
    co_await StartRoutine(PollOncePerSecond(request, kCloseAnswerSeconds, answered),
                          "CreatePlaythroughFor.Data");
    stored = *answered && request->Error().empty();
  }
  if (!stored) engine::Debug::LogWarning("Failed to save data!");
}
