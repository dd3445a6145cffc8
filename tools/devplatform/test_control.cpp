/*
 * Implements the handlers that let a test steer and inspect the platform over HTTP. Each one
 * checks its parameters or JSON body first, answers 400 or 404 through HttpAnswers when they do
 * not fit, and only then touches the injector or the store. The failure switches change
 * FaultInjector, seeding writes to PlatformStore, and the inspection handlers turn records from
 * the store, RequestLog or RestApi into JSON. Register ties these handlers to their paths and has
 * to be called before they can be reached.
 */
#include "devplatform/test_control.h"

#include <httplib.h>

#include "devplatform/fault_injector.h"
#include "devplatform/http_answers.h"
#include "devplatform/platform_store.h"
#include "devplatform/request_log.h"
#include "devplatform/rest_api.h"
#include "devplatform/router.h"

namespace devplatform {
namespace {

using ordered_json = nlohmann::ordered_json;

void Ok(httplib::Response& res) {
  ordered_json body;
  body["success"] = true;
  HttpAnswers::Json(res, 200, body);
}

// A count parameter: 1 when absent; nothing when present but not a non-negative number.
std::optional<int> CountParam(const httplib::Request& req) {
  if (!req.has_param("count")) return 1;
  const auto count = HttpAnswers::IntParam(req, "count");
  // The upper bound keeps the cast to int in range. A count of 1000000 passes, while 1000001 gives
  // nothing, just like a malformed number.
  if (!count || *count < 0 || *count > 1000000) return std::nullopt;
  return static_cast<int>(*count);
}

// A missing key and a value of another type both give an empty string, so {"email": 5} is refused
// by AddUser in the same way as {}.
std::string Text(const nlohmann::json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Only references are kept, so the four objects must outlive this one.
TestControl::TestControl(FaultInjector& faults, PlatformStore& store, RestApi& rest,
                         RequestLog& requests)
    : faults_(faults), store_(store), rest_(rest), requests_(requests) {}

void TestControl::Fail(const httplib::Request& req, httplib::Response& res) {
  const auto count = CountParam(req);
  // Without a status the switch uses 503. A status that is present but unreadable is not replaced
  // by the default; it leaves the optional empty and is refused below.
  const auto status = req.has_param("status") ? HttpAnswers::IntParam(req, "status")
                                              : std::optional<std::int64_t>(503);
  // The empty checks come first, so neither optional is dereferenced without a value. Both ends of
  // the range are allowed: 400 and 599 pass, 399 and 600 do not.
  if (!count || !status || *status < 400 || *status > 599) {
    return HttpAnswers::Error(res, 400, "expected count >= 0 and an error status 400..599");
  }
  // A missing path parameter is handed on as an empty string.
  faults_.FailNext(*count, static_cast<int>(*status), req.get_param_value("path"));
  Ok(res);
}

void TestControl::Drop(const httplib::Request& req, httplib::Response& res) {
  const auto count = CountParam(req);
  if (!count) return HttpAnswers::Error(res, 400, "expected count >= 0");
  // Only the exact text "true" selects the after mode; "after=1" counts as false.
  faults_.DropNext(*count, req.get_param_value("path"), req.get_param_value("after") == "true");
  Ok(res);
}

void TestControl::Slow(const httplib::Request& req, httplib::Response& res) {
  const auto ms = HttpAnswers::IntParam(req, "ms");
  // Unlike count, ms has no default, so leaving it out is an error. The message below spells the
  // limit out as a number and must be kept in step with kMaxDelay.
  if (!ms || *ms < 0 || *ms > FaultInjector::kMaxDelay.count()) {
    return HttpAnswers::Error(res, 400, "expected ms between 0 and 60000");
  }
  faults_.SetDelay(std::chrono::milliseconds(*ms), req.get_param_value("path"));
  Ok(res);
}

// Clears the fault switches alone; seeded users, stored preferences and the request log are not
// touched here.
void TestControl::Reset(const httplib::Request&, httplib::Response& res) {
  faults_.Clear();
  Ok(res);
}

void TestControl::AddUser(const httplib::Request& req, httplib::Response& res) {
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // check turns into a 400.
  const auto body = nlohmann::json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object() || Text(body, "email").empty()) {
    return HttpAnswers::Error(res, 400, "expected a JSON object with \"email\"");
  }
  UserSeed seed;
  seed.email = Text(body, "email");
  seed.username = Text(body, "username");
  seed.password = Text(body, "password");
  seed.accessToken = Text(body, "access_token");
  seed.firstName = Text(body, "first_name");
  seed.lastName = Text(body, "last_name");
  seed.department = Text(body, "department");
  seed.country = Text(body, "country");
  // A value that is not an integer is ignored rather than refused: 12.5 or "12" leaves the seed's
  // field as UserSeed initialises it. The schedule_id below follows the same rule.
  if (body.contains("high_score") && body["high_score"].is_number_integer()) {
    seed.highScore = body["high_score"].get<std::int64_t>();
  }
  seed.phoneNumber = Text(body, "phone_number");
  seed.companyNameKey = Text(body, "company_name_key");
  if (body.contains("schedule_id") && body["schedule_id"].is_number_integer()) {
    seed.scheduleId = body["schedule_id"].get<std::int64_t>();
  }
  ordered_json answer;
  answer["id"] = store_.UpsertUser(seed);
  HttpAnswers::Json(res, 200, answer);
}

void TestControl::AddToken(const httplib::Request& req, httplib::Response& res) {
  const auto body = nlohmann::json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object() || Text(body, "token").empty()) {
    return HttpAnswers::Error(res, 400, "expected a JSON object with \"token\"");
  }
  std::optional<UserRecord> user;
  // An integer user_id takes precedence, and the email is not tried even if that id is unknown. A
  // user_id of another type, such as "7", falls through to the email lookup.
  if (body.contains("user_id") && body["user_id"].is_number_integer()) {
    user = store_.UserById(body["user_id"].get<std::int64_t>());
  } else {
    user = store_.UserByLogin(Text(body, "email"));
  }
  if (!user) return HttpAnswers::Error(res, 404, "no such user");
  store_.AddAccessToken(user->id, Text(body, "token"));
  Ok(res);
}

void TestControl::Survey(const httplib::Request& req, httplib::Response& res) {
  const auto userId = HttpAnswers::IntParam(req, "user_id");
  const auto scheduleId = HttpAnswers::IntParam(req, "schedule_id");
  if (!userId || !scheduleId) return HttpAnswers::Error(res, 400, "user_id and schedule_id");
  // Completed is the default: leaving the parameter out, or sending something other than exactly
  // "false", marks the survey completed.
  store_.SetSurveyCompleted(*userId, *scheduleId, req.get_param_value("completed") != "false");
  Ok(res);
}

void TestControl::Playthroughs(const httplib::Request&, httplib::Response& res) {
  ordered_json list = ordered_json::array();
  for (const auto& record : store_.Playthroughs()) {
    auto json = RestApi::PlaythroughJson(record);
    // The patch count is added on top of the fields that RestApi::PlaythroughJson builds.
    json["patch_count"] = record.patchCount;
    list.push_back(std::move(json));
  }
  HttpAnswers::Json(res, 200, list);
}

void TestControl::Prefs(const httplib::Request& req, httplib::Response& res) {
  const auto userId = HttpAnswers::IntParam(req, "user_id");
  if (!userId) return HttpAnswers::Error(res, 400, "user_id");
  ordered_json body;
  body["user_id"] = *userId;
  const auto document = store_.Prefs(*userId);
  // The stored text is parsed so that it nests as JSON instead of appearing as a quoted string.
  // When the store has no document the answer is still 200, with null in its place.
  body["document"] = document ? ordered_json::parse(*document, nullptr, false) : ordered_json();
  HttpAnswers::Json(res, 200, body);
}

void TestControl::SeedPrefs(const httplib::Request& req, httplib::Response& res) {
  const auto userId = HttpAnswers::IntParam(req, "user_id");
  if (!userId) return HttpAnswers::Error(res, 400, "user_id");
  // The user is checked before the body, so an unknown id gives 404 even when the preferences are
  // also malformed.
  if (!store_.UserById(*userId)) return HttpAnswers::Error(res, 404, "no such user");
  // The same rules as the learner's own upload, so a seed cannot store what the game never could.
  std::string error;
  const auto normal = RestApi::NormalisePrefs(req.body, error);
  if (!normal) return HttpAnswers::Error(res, 400, error);
  // What gets stored is the normalised document, not the bytes that were sent.
  store_.SetPrefs(*userId, normal->dump());
  Ok(res);
}

void TestControl::Events(const httplib::Request& req, httplib::Response& res) {
  ordered_json list = ordered_json::array();
  for (const auto& event : store_.Events(req.get_param_value("kind"))) {
    ordered_json json;
    json["id"] = event.id;
    json["kind"] = event.kind;
    // Both branches are wrapped so that they share one type; an event without a user shows null.
    json["user_id"] = event.userId ? ordered_json(*event.userId) : ordered_json();
    // Going through text converts the payload to the ordered JSON type used for the answer.
    json["payload"] = ordered_json::parse(event.payload.dump());
    json["received_at"] = event.receivedAt;
    list.push_back(std::move(json));
  }
  HttpAnswers::Json(res, 200, list);
}

void TestControl::Requests(const httplib::Request&, httplib::Response& res) {
  ordered_json list = ordered_json::array();
  for (const auto& entry : requests_.Entries()) {
    ordered_json json;
    json["method"] = entry.method;
    json["path"] = entry.path;
    json["status"] = entry.status;
    list.push_back(std::move(json));
  }
  HttpAnswers::Json(res, 200, list);
}

void TestControl::VerificationCode(const httplib::Request& req, httplib::Response& res) {
  // The code is asked of RestApi, not of the store like the other seeded data.
  const auto code = rest_.VerificationCode(req.get_param_value("contact"));
  if (!code) return HttpAnswers::Error(res, 404, "no code for that contact");
  ordered_json body;
  body["code"] = *code;
  HttpAnswers::Json(res, 200, body);
}

// The bound handlers hold a bare pointer to this object, so it must live as long as the server can
// call them. They pass through the router's guard like other routes, so exempting them from the
// switches is up to that guard. The prefs path is registered twice, GET to read and POST to seed.
void TestControl::Register(Router& router) {
  router.Post("/_test/fail", Router::Bind(this, &TestControl::Fail));
  router.Post("/_test/drop", Router::Bind(this, &TestControl::Drop));
  router.Post("/_test/slow", Router::Bind(this, &TestControl::Slow));
  router.Post("/_test/reset", Router::Bind(this, &TestControl::Reset));
  router.Post("/_test/users", Router::Bind(this, &TestControl::AddUser));
  router.Post("/_test/tokens", Router::Bind(this, &TestControl::AddToken));
  router.Post("/_test/surveys", Router::Bind(this, &TestControl::Survey));
  router.Get("/_test/playthroughs", Router::Bind(this, &TestControl::Playthroughs));
  router.Get("/_test/prefs", Router::Bind(this, &TestControl::Prefs));
  router.Post("/_test/prefs", Router::Bind(this, &TestControl::SeedPrefs));
  router.Get("/_test/events", Router::Bind(this, &TestControl::Events));
  router.Get("/_test/requests", Router::Bind(this, &TestControl::Requests));
  router.Get("/_test/verification_code", Router::Bind(this, &TestControl::VerificationCode));
}

}  // namespace devplatform
