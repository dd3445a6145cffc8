/*
 * Answers the older HTTP protocols on top of PlatformStore. Register ties each path to a handler;
 * a handler takes its values from the query, the form body or the groups of the path pattern,
 * refuses what it cannot use before it changes the store, and then writes a text or JSON answer. A
 * session runs from StartSession through Save and Recover to StopSession, and the store holds all
 * that is kept between these requests. Many of the other handlers mainly record an event that can
 * be read back later.
 */
#include "devplatform/legacy_service.h"

#include <httplib.h>

#include "devplatform/credential_hasher.h"
#include "devplatform/http_answers.h"
#include "devplatform/platform_log.h"
#include "devplatform/router.h"

namespace devplatform {
namespace {

using ordered_json = nlohmann::ordered_json;

// The older service has no company numbers of its own here; every company is number 1.
constexpr std::int64_t kCompanyId = 1;

// The separator goes before every part but the first, so an empty list gives an empty text and
// {"1", "2", "3"} joined with a comma gives 1,2,3.
std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text.push_back(separator);
    text += parts[i];
  }
  return text;
}

// True for an integer from -2147483648 to 2147483647. Strings are refused and so is 7.0, since a
// number written with a decimal point is held as floating point.
bool IsInt32Json(const nlohmann::json& value) {
  if (!(value.is_number_integer() || value.is_number_unsigned())) return false;
  // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed number would
  // become -1 and pass the range check below.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= 2147483647u;
  const auto v = value.get<std::int64_t>();
  return v >= -2147483648LL && v <= 2147483647LL;
}

}  // namespace

// Both are kept by reference and must outlive the service.
LegacyService::LegacyService(PlatformStore& store, const DevPlatformConfig& config)
    : store_(store), config_(config) {}

void LegacyService::Ping(const httplib::Request&, httplib::Response& res) {
  HttpAnswers::Text(res, 200, "pong");
}

// Answers "<id>,True" when an open session is resumed and "<id>,False" when a new one is opened.
// Asking for recovery when no session is open is not an error and opens a new one.
void LegacyService::StartSession(const httplib::Request& req, httplib::Response& res) {
  const auto userId = HttpAnswers::IntParam(req, "id");
  const auto scheduleId = HttpAnswers::IntParam(req, "scheduleId");
  if (!userId || !scheduleId) return HttpAnswers::Text(res, 400, "error: id and scheduleId");
  const std::string language = req.get_param_value("language");
  const bool recover =
      req.get_param_value("recover") == "True" || req.get_param_value("recover") == "true";
  if (recover) {
    // An interrupted session of the same user and schedule is picked up again.
    if (const auto open = store_.LatestOpenLegacySession(*userId, *scheduleId)) {
      return HttpAnswers::Text(res, 200, std::to_string(open->id) + ",True");
    }
  }
  const auto session = store_.OpenLegacySession(*userId, *scheduleId, language);
  PlatformLog::Info("sim: session " + std::to_string(session.id) + " opened");
  HttpAnswers::Text(res, 200, std::to_string(session.id) + ",False");
}

void LegacyService::Recover(const httplib::Request& req, httplib::Response& res) {
  const auto id = HttpAnswers::IntParam(req, "id");
  const auto session = id ? store_.LegacySession(*id) : std::nullopt;
  if (!session) return HttpAnswers::Text(res, 404, "error: unknown playthrough");
  // Three parts separated by ";": name:value scores, three mood counts, achievements.
  std::vector<std::string> scores;
  for (const auto& [name, value] : store_.LegacyData(session->id, "score")) {
    // Passed is saved along with the scores but not handed back: after Safety=15, Communication=7
    // and Passed=True the first part is Safety:15,Communication:7.
    if (name != "Passed") scores.push_back(name + ":" + value);
  }
  std::vector<std::string> moods;
  // Moods go out without their names, so a reader can tell them apart by position alone and the
  // order from the store matters.
  for (const auto& [name, value] : store_.LegacyData(session->id, "moods")) moods.push_back(value);
  std::vector<std::string> achievements;
  for (const auto& [name, value] : store_.LegacyData(session->id, "achievement")) {
    achievements.push_back(name + ":" + value);
  }
  // The two semicolons are written even when a list is empty, so a session with nothing saved
  // answers ";;" and the parts keep their places.
  HttpAnswers::Text(res, 200,
                    Join(scores, ',') + ";" + Join(moods, ',') + ";" + Join(achievements, ','));
}

// One handler serves the three save paths; kind tells the store which set the fields belong to,
// and Recover reads the sets back by the same three names.
void LegacyService::Save(const httplib::Request& req, httplib::Response& res,
                         const std::string& kind) {
  const auto fields = HttpAnswers::FormFields(req);
  std::optional<std::int64_t> id;
  std::vector<std::pair<std::string, std::string>> data;
  for (const auto& [name, value] : fields) {
    // The id travels as a field among the data and is taken out here so that it is not saved as a
    // value. If it is sent twice, the last one counts.
    if (name == "PlaythroughId") {
      id = HttpAnswers::ParseInt(value);
    } else {
      data.emplace_back(name, value);
    }
  }
  const auto session = id ? store_.LegacySession(*id) : std::nullopt;
  if (!session) return HttpAnswers::Text(res, 404, "error: unknown playthrough");
  store_.SaveLegacyData(session->id, kind, data);
  nlohmann::json payload = nlohmann::json::object();
  for (const auto& [name, value] : data) payload[name] = value;
  store_.RecordEvent("sim.save." + kind, session->userId,
                     nlohmann::json{{"playthrough_id", session->id}, {"fields", payload}});
  HttpAnswers::Text(res, 200, "success");
}

void LegacyService::StopSession(const httplib::Request& req, httplib::Response& res) {
  const auto id = HttpAnswers::IntParam(req, "playthroughId");
  const auto session = id ? store_.LegacySession(*id) : std::nullopt;
  if (!session) return HttpAnswers::Text(res, 404, "error: unknown playthrough");
  std::int64_t score = 0;
  // Without a score the session closes with 0. A score that is no number is refused before the
  // close, so the session is left as it was.
  if (req.has_param("score")) {
    const auto value = HttpAnswers::IntParam(req, "score");
    if (!value) return HttpAnswers::Text(res, 400, "error: score");
    score = *value;
  }
  // Closing again is a retry after a lost answer and succeeds with the newest score.
  store_.CloseLegacySession(session->id, score);
  PlatformLog::Info("sim: session " + std::to_string(session->id) + " closed");
  HttpAnswers::Text(res, 200, "success");
}

// Tracking does not insist on a session: an unknown or unreadable playthroughId is still recorded
// as it was sent, just without a user.
void LegacyService::Track(const httplib::Request& req, httplib::Response& res) {
  nlohmann::json payload;
  payload["playthroughId"] = req.get_param_value("playthroughId");
  payload["context"] = req.get_param_value("context");
  payload["tag"] = req.get_param_value("tag");
  payload["value"] = req.get_param_value("value");
  std::optional<std::int64_t> userId;
  if (const auto id = HttpAnswers::IntParam(req, "playthroughId")) {
    if (const auto session = store_.LegacySession(*id)) userId = session->userId;
  }
  store_.RecordEvent("sim.track", userId, payload);
  HttpAnswers::Text(res, 200, "success");
}

void LegacyService::HasSurvey(const httplib::Request& req, httplib::Response& res) {
  // The path pattern lets only digits through, but a number too large for 64 bits still fails to
  // parse and then counts as not completed.
  const auto userId = HttpAnswers::ParseInt(req.matches[1].str());
  const auto scheduleId = HttpAnswers::ParseInt(req.matches[2].str());
  const bool done = userId && scheduleId && store_.SurveyCompleted(*userId, *scheduleId);
  HttpAnswers::Text(res, 200, done ? "true" : "false");
}

void LegacyService::SessionInfo(const httplib::Request& req, httplib::Response& res) {
  // The older portal sends the password in the query; it is checked like any other and the
  // address is never logged.
  const auto user = store_.UserByLogin(req.get_param_value("username"));
  // An unknown login and a wrong password get the same 401. The token is issued only past this
  // point.
  if (!user || !store_.CheckPassword(user->id, req.get_param_value("password"))) {
    return HttpAnswers::Text(res, 401, "");
  }
  // Ids are written as strings here, while RegisterUser answers its userId as a number.
  ordered_json body;
  body["companyId"] = std::to_string(kCompanyId);
  body["scheduleId"] = std::to_string(user->scheduleId);
  body["userId"] = std::to_string(user->id);
  body["accessToken"] = store_.IssueAccessToken(user->id);
  HttpAnswers::Json(res, 200, body);
}

void LegacyService::SessionInfoUser(const httplib::Request& req, httplib::Response& res) {
  const auto user = store_.UserByLogin(req.get_param_value("username"));
  if (!user) return HttpAnswers::Text(res, 404, "");
  ordered_json body;
  body["companyId"] = std::to_string(kCompanyId);
  body["scheduleId"] = std::to_string(user->scheduleId);
  body["userId"] = std::to_string(user->id);
  HttpAnswers::Json(res, 200, body);
}

void LegacyService::ChangePassword(const httplib::Request& req, httplib::Response& res) {
  const auto id = HttpAnswers::ParseInt(req.matches[1].str());
  const auto user = id ? store_.UserById(*id) : std::nullopt;
  const std::string newPassword = req.get_param_value("newPassword");
  // The old password is checked first, so an empty new password is reported only to a caller who
  // knew the old one. An unknown user id gives the same 401.
  if (!user || !store_.CheckPassword(user->id, req.get_param_value("oldPassword"))) {
    return HttpAnswers::Text(res, 401, "error: wrong password");
  }
  if (newPassword.empty()) return HttpAnswers::Text(res, 400, "error: empty password");
  store_.SetPassword(user->id, newPassword);
  PlatformLog::Info("account: password changed for user " + std::to_string(user->id));
  HttpAnswers::Text(res, 200, "success");
}

void LegacyService::RegisterUser(const httplib::Request& req, httplib::Response& res) {
  const std::string company = req.get_param_value("company");
  const std::string employeeId = req.get_param_value("employeeId");
  const std::string name = req.get_param_value("name");
  if (company.empty() || employeeId.empty() || name.empty()) {
    return HttpAnswers::Text(res, 406, "missing parameters");
  }
  if (store_.UserByLogin(employeeId)) return HttpAnswers::Text(res, 409, "User Already Exists");
  UserSeed seed;
  seed.email = employeeId;
  seed.companyNameKey = company;
  // Splits at the first blank: "New Person" gives New and Person, "New Test Person" gives New and
  // Test Person. Without a blank the whole name becomes the first name and lastName is left
  // untouched.
  const auto blank = name.find(' ');
  seed.firstName = name.substr(0, blank);
  if (blank != std::string::npos) seed.lastName = name.substr(blank + 1);
  // A registered user has no password until one is set.
  const std::int64_t id = store_.UpsertUser(seed);
  PlatformLog::Info("account: registered user " + std::to_string(id));
  ordered_json body;
  body["userId"] = id;
  HttpAnswers::Json(res, 200, body);
}

void LegacyService::UserData(const httplib::Request& req, httplib::Response& res) {
  const auto userId = HttpAnswers::ParseInt(req.matches[1].str());
  const auto scheduleId = HttpAnswers::ParseInt(req.matches[2].str());
  const auto data = HttpAnswers::FormField(req, "data");
  if (!userId || !scheduleId || !data) return HttpAnswers::Text(res, 400, "error: data");
  // The data is kept as the text that was sent and is not parsed, so malformed JSON is recorded
  // too.
  store_.RecordEvent("user.data", *userId,
                     nlohmann::json{{"schedule_id", *scheduleId}, {"data", *data}});
  HttpAnswers::Text(res, 200, "success");
}

void LegacyService::HasPlayed(const httplib::Request& req, httplib::Response& res) {
  const std::string who = req.matches[1].str();
  const auto scheduleId = HttpAnswers::ParseInt(req.matches[2].str());
  // The path segment may be a login or a user id. The login is tried first, so a login made of
  // digits wins over the user with that number.
  auto user = store_.UserByLogin(who);
  if (!user) {
    if (const auto id = HttpAnswers::ParseInt(who)) user = store_.UserById(*id);
  }
  ordered_json body;
  body["has_played"] = user && scheduleId && store_.HasPlayed(user->id, *scheduleId);
  HttpAnswers::Json(res, 200, body);
}

// Answers for any number that parses, since no schedule is looked up: 5 gives the id 5 and the
// name "Schedule 5".
void LegacyService::Schedule(const httplib::Request& req, httplib::Response& res) {
  const auto id = HttpAnswers::ParseInt(req.matches[1].str());
  if (!id) return HttpAnswers::Text(res, 404, "");
  ordered_json body;
  body["id"] = *id;
  body["name"] = "Schedule " + std::to_string(*id);
  HttpAnswers::Json(res, 200, body);
}

void LegacyService::ResetPassword(const httplib::Request& req, httplib::Response& res) {
  // The last path segment picks both the form field and the lookup. A form may carry both fields;
  // the other one is ignored.
  const bool byPhone = req.matches[2].str() == "phone";
  const auto contact = HttpAnswers::FormField(req, byPhone ? "phoneNumberInput" : "emailInput");
  const auto user =
      byPhone ? store_.UserByPhone(contact.value_or("")) : store_.UserByLogin(contact.value_or(""));
  if (!user) {
    // The platform's own messages, which the app looks for.
    return HttpAnswers::Text(res, 200,
                             byPhone ? "Fant ingen bruker med det telefonnummeret"
                                     : "Fant ingen bruker med den e-postadressen");
  }
  // Only an event is recorded here; the stored password stays as it is.
  store_.RecordEvent(
      "account.reset", user->id,
      nlohmann::json{{"company", req.matches[1].str()}, {"by", byPhone ? "phone" : "email"}});
  HttpAnswers::Text(res, 200, "success");
}

void LegacyService::Mail(const httplib::Request& req, httplib::Response& res) {
  const auto toAddress = HttpAnswers::FormField(req, "toAddress");
  const auto title = HttpAnswers::FormField(req, "mailTitle");
  const auto content = HttpAnswers::FormField(req, "mailContent");
  if (!toAddress || !title || !content) {
    return HttpAnswers::Error(res, 400, "toAddress, mailTitle and mailContent are required");
  }
  nlohmann::json payload;
  payload["toAddress"] = *toAddress;
  payload["mailTitle"] = *title;
  payload["mailContent"] = *content;
  payload["multipart"] = req.is_multipart_form_data();
  if (req.has_file("Log")) {
    const auto log = req.get_file_value("Log");
    payload["log_filename"] = log.filename;
    // The full size is recorded before the text is cut, so a log of 3 MiB shows log_bytes 3145728
    // but keeps its first 1048576 bytes.
    payload["log_bytes"] = log.content.size();
    payload["log"] = log.content.substr(0, kMaxKeptLogBytes);
  }
  if (req.has_file("Screenshot")) {
    const auto shot = req.get_file_value("Screenshot");
    payload["screenshot_filename"] = shot.filename;
    // Of the screenshot just the name, size and type are kept. Its bytes are binary, which a JSON
    // string, being UTF-8, cannot carry.
    payload["screenshot_bytes"] = shot.content.size();
    payload["screenshot_content_type"] = shot.content_type;
  }
  const std::int64_t id = store_.RecordEvent("mail", std::nullopt, payload);
  ordered_json body;
  body["success"] = true;
  body["id"] = id;
  HttpAnswers::Json(res, 200, body);
}

void LegacyService::RemoteLog(const httplib::Request& req, httplib::Response& res) {
  nlohmann::json payload = nlohmann::json::object();
  for (const auto& [name, value] : HttpAnswers::FormFields(req)) payload[name] = value;
  std::optional<std::int64_t> userId;
  // Each field was stored as a string above, so reading userId as one fits. A userId that is no
  // number leaves the event without a user but does not lose it.
  if (payload.contains("userId"))
    userId = HttpAnswers::ParseInt(payload["userId"].get<std::string>());
  store_.RecordEvent("log", userId, payload);
  HttpAnswers::Text(res, 200, "success");
}

void LegacyService::AnalyticsEvent(const httplib::Request& req, httplib::Response& res) {
  // The key is compared before the body is looked at, so a caller without it gets 403 even for
  // malformed JSON.
  if (!CredentialHasher::SecretsEqual(req.get_header_value("x-api-key"), config_.analyticsApiKey)) {
    ordered_json body;
    body["message"] = "Forbidden";
    return HttpAnswers::Json(res, 403, body);
  }
  // With exceptions turned off a syntax error gives a discarded value, which the first check below
  // turns into a 400.
  const auto event = nlohmann::json::parse(req.body, nullptr, false);
  const auto bad = [&](const char* why) { HttpAnswers::Error(res, 400, why); };
  if (event.is_discarded() || !event.is_object()) return bad("the event is not a JSON object");
  // contains has to come first: event is const, and operator[] on a const object must not be asked
  // for a key that is missing.
  if (!event.contains("ScenarioId") || !event["ScenarioId"].is_string()) {
    return bad("\"ScenarioId\" must be a string");
  }
  for (const char* key : {"ScheduleId", "PlaythroughId", "UserId"}) {
    if (!event.contains(key) || !IsInt32Json(event[key])) {
      return HttpAnswers::Error(res, 400, std::string("\"") + key + "\" must be an integer");
    }
  }
  if (!event.contains("EventName") || !event["EventName"].is_string() ||
      event["EventName"].get<std::string>().empty()) {
    return bad("\"EventName\" must be a non-empty string");
  }
  // EventData is optional: absent and null both pass, while an array or a text is refused.
  if (event.contains("EventData") && !event["EventData"].is_null() &&
      !event["EventData"].is_object()) {
    return bad("\"EventData\" must be an object");
  }
  // IsInt32Json has accepted UserId by now, so the conversion cannot throw. The whole event is
  // stored, including fields that were not checked.
  store_.RecordEvent("analytics", event["UserId"].get<std::int64_t>(), event);
  ordered_json body;
  body["success"] = true;
  HttpAnswers::Json(res, 200, body);
}

void LegacyService::Register(Router& router) {
  // Save needs a third argument, which this lambda supplies. The handler holds this and a pointer
  // to a string literal: the literal lives as long as the program, but the service must outlive
  // the use of the handler.
  const auto save = [this](const char* kind) {
    return
        [this, kind](const httplib::Request& req, httplib::Response& res) { Save(req, res, kind); };
  };
  router.Get("/sim/ping", Router::Bind(this, &LegacyService::Ping));
  router.Get(R"(/sim/start(\.json)?)", Router::Bind(this, &LegacyService::StartSession));
  router.Get("/sim/recover", Router::Bind(this, &LegacyService::Recover));
  router.Post("/sim/save", save("score"));
  router.Post("/sim/saveachievement", save("achievement"));
  router.Post("/sim/savemoods", save("moods"));
  router.Get("/sim/stop", Router::Bind(this, &LegacyService::StopSession));
  router.Get("/sim/track", Router::Bind(this, &LegacyService::Track));
  router.Get(R"(/api/users/has_survey/(\d+)/(\d+))", Router::Bind(this, &LegacyService::HasSurvey));
  router.Get(R"(/account/(GetSessionInfo|getsessioninfo)\.json)",
             Router::Bind(this, &LegacyService::SessionInfo));
  router.Get(R"(/account/(getsessioninfouser|GetSessionInfoUser)\.json)",
             Router::Bind(this, &LegacyService::SessionInfoUser));
  router.Post(R"(/account/(\d+)/password)", Router::Bind(this, &LegacyService::ChangePassword));
  router.Post("/api/users/register", Router::Bind(this, &LegacyService::RegisterUser));
  router.Post(R"(/api/users/(\d+)/schedule/(\d+)/data)",
              Router::Bind(this, &LegacyService::UserData));
  router.Get(R"(/api/users/([^/]+)/schedule/(\d+)/has_played\.json)",
             Router::Bind(this, &LegacyService::HasPlayed));
  router.Get(R"(/api/schedules/(\d+)\.json)", Router::Bind(this, &LegacyService::Schedule));
  router.Post(R"(/reset/([^/]+)/password/(phone|email))",
              Router::Bind(this, &LegacyService::ResetPassword));
  router.Post("/api/mails", Router::Bind(this, &LegacyService::Mail));
  // The optional first group lets log.jsonp stand under a prefix: /log.jsonp and /api/log.jsonp
  // both match.
  router.Post(R"((/.*)?/log\.jsonp)", Router::Bind(this, &LegacyService::RemoteLog));
  router.Post("/prod/scheduleevent", Router::Bind(this, &LegacyService::AnalyticsEvent));
}

}  // namespace devplatform
