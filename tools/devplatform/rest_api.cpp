/*
 * Answers the version 1 REST routes by turning requests into calls on the PlatformStore and the
 * results into JSON. Credential checks write the 401 themselves, so a false or empty return means
 * the answer is complete and the handler just returns. Preferences, scores and states from a
 * client pass through the static Normalise functions before they are stored, so that the store
 * holds the shape clients read back. The one mutable state of its own is codes_: SignIn fills it,
 * Token uses entries up, and codesMutex_ guards it.
 */
#include "devplatform/rest_api.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

#include "devplatform/credential_hasher.h"
#include "devplatform/http_answers.h"
#include "devplatform/platform_log.h"
#include "devplatform/router.h"

namespace devplatform {
namespace {

using ordered_json = nlohmann::ordered_json;

// Measured on the steady clock, so a change of the system time neither lengthens nor shortens a
// code's life.
constexpr auto kCodeLifetime = std::chrono::minutes(10);
constexpr int kCodeDigits = 6;
constexpr int kDefaultLeaderboardLimit = 10;
// A larger limit is cut to this value, not refused: limit=5000 gives at most 1000 rows.
constexpr int kMaxLeaderboardLimit = 1000;

// Strips spaces and tabs only; line breaks stay. Blank text returns early, because substr would
// throw when asked to start at npos.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char holding a non-ASCII byte can have.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Looks for a substring so that "application/json; charset=utf-8" counts as well. The comparison
// is case-sensitive, and a request without the header is not JSON.
bool IsJsonBody(const httplib::Request& req) {
  return req.get_header_value("Content-Type").find("application/json") != std::string::npos;
}

// Goes by how the number was parsed, not by its value: 1.5 fails, and so does 1.0, which the
// parser keeps as floating point.
bool IsInteger(const nlohmann::json& value) {
  return value.is_number_integer() || value.is_number_unsigned();
}

// Expects a value that passed IsInteger. Unsigned values are compared unsigned, since one beyond
// the int64 range would wrap when read as int64: 18446744073709551615 would become -1 and pass.
bool FitsInt32(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= 2147483647u;
  const auto v = value.get<std::int64_t>();
  return v >= -2147483648LL && v <= 2147483647LL;
}

// The body of a playthrough request: the current wire form {"playthrough": {...}} or the older
// REST session form {"sessionPlaythrough": {...}}.
const nlohmann::json* PlaythroughPart(const nlohmann::json& body) {
  // The pointer returned further down points into body, so callers must keep the parsed document
  // alive while they use it.
  if (!body.is_object()) return nullptr;
  // The order matters when a body has both keys: "playthrough" wins, and the older key is used
  // only if the first is absent or not an object.
  for (const char* key : {"playthrough", "sessionPlaythrough"}) {
    const auto it = body.find(key);
    if (it != body.end() && it->is_object()) return &*it;
  }
  return nullptr;
}

// Adds up the totals of the scores flagged for the high score; 40 flagged and 40 unflagged give
// 40. The sum is 64-bit because several totals near the 32-bit limit that NormaliseScores allows
// would overflow an int.
std::int64_t HighScoreOf(const PlaythroughRecord& record) {
  std::int64_t sum = 0;
  for (const auto& score : record.scores) {
    if (score.value("affects_high_score", false)) sum += score.value("total", 0);
  }
  return sum;
}

}  // namespace

// Both arguments are kept as references, so the store and the configuration must outlive this
// object.
RestApi::RestApi(PlatformStore& store, const DevPlatformConfig& config)
    : store_(store), config_(config) {}

// The ordered JSON type keeps the keys in the order they are set here. The user's country is not
// part of this form, though leaderboard rows carry it.
ordered_json RestApi::UserJson(const UserRecord& user) {
  ordered_json json;
  json["id"] = user.id;
  json["email"] = user.email;
  json["username"] = user.username;
  json["first_name"] = user.firstName;
  json["last_name"] = user.lastName;
  json["department"] = user.department;
  json["phone_number"] = user.phoneNumber;
  json["company_name_key"] = user.companyNameKey;
  json["schedule_id"] = user.scheduleId;
  return json;
}

ordered_json RestApi::PlaythroughJson(const PlaythroughRecord& record) {
  ordered_json json;
  json["id"] = record.id;
  json["state"] = record.state;
  json["scores"] = ordered_json::parse(record.scores.dump());
  json["scenario"] = record.scenario;
  json["scenario_id"] = record.scenarioId;
  json["schedule_id"] = record.scheduleId;
  json["user_id"] = record.userId;
  json["created_at"] = record.createdAt;
  json["updated_at"] = record.updatedAt;
  return json;
}

// The two arrays are parallel, names[i] belonging to values[i], hence the equal-length rule.
// Members other than the three known ones are dropped. On refusal error holds the reason; on
// success it is left untouched.
std::optional<ordered_json> RestApi::NormalisePrefs(const std::string& text, std::string& error) {
  // The last argument turns parse exceptions off, so malformed text arrives as a discarded value
  // and becomes an ordinary refusal.
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the preference set is not a JSON object";
    return std::nullopt;
  }
  const auto names = doc.find("names");
  const auto values = doc.find("values");
  if (names == doc.end() || values == doc.end() || !names->is_array() || !values->is_array()) {
    error = "the preference set needs the arrays \"names\" and \"values\"";
    return std::nullopt;
  }
  if (names->size() != values->size()) {
    error = "\"names\" and \"values\" differ in length";
    return std::nullopt;
  }
  // True for an empty list as well, so a set with no preferences at all is valid.
  const auto allStrings = [](const nlohmann::json& list) {
    return std::all_of(list.begin(), list.end(), [](const auto& v) { return v.is_string(); });
  };
  if (!allStrings(*names) || !allStrings(*values)) {
    error = "preference names and values must be strings";
    return std::nullopt;
  }
  // A missing or null time stamp ends up as "". Any string is accepted; its date format is not
  // checked.
  std::string stamp;
  if (const auto it = doc.find("timeStamp"); it != doc.end() && !it->is_null()) {
    if (!it->is_string()) {
      error = "\"timeStamp\" must be a string";
      return std::nullopt;
    }
    stamp = it->get<std::string>();
  }
  // The fixed key order makes the stored text predictable: a compact set already in this order is
  // read back byte for byte.
  ordered_json normal;
  normal["timeStamp"] = stamp;
  normal["names"] = *names;
  normal["values"] = *values;
  return normal;
}

// Works all or nothing: the first bad entry rejects the whole list, so a caller never gets part of
// it. Unknown keys are dropped and missing optional ones filled in; an empty array is valid and
// stays empty.
std::optional<nlohmann::json> RestApi::NormaliseScores(const nlohmann::json& scores,
                                                       std::string& error) {
  if (!scores.is_array()) {
    error = "\"scores\" must be an array";
    return std::nullopt;
  }
  nlohmann::json normal = nlohmann::json::array();
  for (const auto& score : scores) {
    // The order of the tests matters: indexing a const JSON object with a missing key is
    // undefined, so contains must come before score["token"].
    if (!score.is_object() || !score.contains("token") || !score["token"].is_string()) {
      error = "every score needs a string \"token\"";
      return std::nullopt;
    }
    nlohmann::json row;
    row["token"] = score["token"];
    for (const char* flag : {"affects_high_score", "affects_percentage", "affects_none"}) {
      const auto it = score.find(flag);
      if (it != score.end() && !it->is_null() && !it->is_boolean()) {
        error = std::string("\"") + flag + "\" must be a boolean";
        return std::nullopt;
      }
      row[flag] = it != score.end() && it->is_boolean() && it->get<bool>();
    }
    // Missing and null both become 0. A value outside the signed 32-bit range is refused, not
    // clamped: 2147483647 passes, 2147483648 does not.
    for (const char* number : {"max", "total"}) {
      const auto it = score.find(number);
      if (it != score.end() && !it->is_null() && (!IsInteger(*it) || !FitsInt32(*it))) {
        error = std::string("\"") + number + "\" must be a 32-bit integer";
        return std::nullopt;
      }
      row[number] = (it != score.end() && !it->is_null()) ? it->get<std::int64_t>() : 0;
    }
    // Starts as an empty object, so that a score without sub-values gets {} and not null.
    nlohmann::json subValues = nlohmann::json::object();
    if (const auto it = score.find("sub_values"); it != score.end() && !it->is_null()) {
      if (!it->is_object()) {
        error = "\"sub_values\" must be an object";
        return std::nullopt;
      }
      // Stricter than the fields above: a null inside the object is refused, because a named
      // sub-value must have a number.
      for (const auto& [name, value] : it->items()) {
        if (!IsInteger(value) || !FitsInt32(value)) {
          error = "sub-value \"" + name + "\" must be a 32-bit integer";
          return std::nullopt;
        }
        subValues[name] = value;
      }
    }
    row["sub_values"] = subValues;
    normal.push_back(std::move(row));
  }
  return normal;
}

// Compares without regard to case and returns the capitalised spelling, so "stopped" becomes
// "Stopped". Other code compares states exactly and relies on that spelling. Text matching no
// name, the empty string included, gives nothing.
std::optional<std::string> RestApi::NormaliseState(const std::string& state) {
  // The current client writes the names ("Stopped"), the older session variant lower case.
  for (const char* name : {"Created", "Started", "Updated", "Stopped"}) {
    if (Lower(state) == Lower(name)) return std::string(name);
  }
  return std::nullopt;
}

bool RestApi::CheckApiToken(const httplib::Request& req, httplib::Response& res) const {
  if (!req.has_header("API-Token")) {
    HttpAnswers::Error(res, 401, "Missing api-token");
    return false;
  }
  if (!CredentialHasher::SecretsEqual(req.get_header_value("API-Token"), config_.apiToken)) {
    HttpAnswers::Error(res, 401, "Invalid api-token");
    return false;
  }
  return true;
}

// Checks the API token first, so a request lacking both credentials is told about the API token.
// When nothing is returned, the 401 is already written.
std::optional<UserRecord> RestApi::Authorize(const httplib::Request& req, httplib::Response& res) {
  if (!CheckApiToken(req, res)) return std::nullopt;
  const std::string header = Trim(req.get_header_value("Authorization"));
  // "bearer " is 7 characters long, so a longer header must follow it with a token. Trimming
  // beforehand turns a bare "Bearer " into 6 characters, which is reported as missing. The scheme
  // name may be in any case.
  if (header.size() <= 7 || Lower(header.substr(0, 7)) != "bearer ") {
    HttpAnswers::Error(res, 401, "Missing access token");
    return std::nullopt;
  }
  auto user = store_.UserByAccessToken(Trim(header.substr(7)));
  if (!user) {
    HttpAnswers::Error(res, 401, "Invalid access token");
    return std::nullopt;
  }
  return user;
}

void RestApi::GetMe(const httplib::Request& req, httplib::Response& res) {
  const auto user = Authorize(req, res);
  if (!user) return;
  HttpAnswers::Json(res, 200, UserJson(*user));
}

void RestApi::GetPrefs(const httplib::Request& req, httplib::Response& res) {
  const auto user = Authorize(req, res);
  if (!user) return;
  const auto document = store_.Prefs(user->id);
  if (!document) {
    // A user without a stored set gets an empty one without a time stamp, so that a newer
    // device backup wins.
    ordered_json empty;
    empty["timeStamp"] = "";
    empty["names"] = ordered_json::array();
    empty["values"] = ordered_json::array();
    return HttpAnswers::Json(res, 200, empty);
  }
  // The stored text is sent as it is, without parsing it again, because SavePrefs stored it in its
  // wire form.
  res.status = 200;
  res.set_content(*document, "application/json");
}

void RestApi::SavePrefs(const httplib::Request& req, httplib::Response& res) {
  const auto user = Authorize(req, res);
  if (!user) return;
  // The form field wins; the raw body is used only when that field is absent and the request
  // declares JSON.
  std::optional<std::string> text = HttpAnswers::FormField(req, "data");
  if (!text && IsJsonBody(req)) text = req.body;
  if (!text) return HttpAnswers::Error(res, 400, "missing form field \"data\"");
  std::string error;
  const auto normal = NormalisePrefs(*text, error);
  // Returning before SetPrefs leaves the user's earlier set in place when the new one is
  // malformed.
  if (!normal) {
    PlatformLog::Warning("prefs: refused a set for user " + std::to_string(user->id) + ": " +
                         error);
    return HttpAnswers::Error(res, 400, error);
  }
  store_.SetPrefs(user->id, normal->dump());
  ordered_json body;
  body["success"] = true;
  HttpAnswers::Json(res, 200, body);
}

// Exchanges a password or a one-time code for an access token. Only the API token is checked up
// front, as the caller has no access token yet. Both grants just fill in user, and the shared tail
// turns an empty one into 401.
void RestApi::Token(const httplib::Request& req, httplib::Response& res) {
  if (!CheckApiToken(req, res)) return;
  const std::string grant = HttpAnswers::FormField(req, "grant_type").value_or("");
  std::optional<UserRecord> user;
  if (grant == "password") {
    user = store_.UserByLogin(HttpAnswers::FormField(req, "username").value_or(""));
    // A wrong password clears the user, so it ends in the same answer as an unknown login name.
    if (user &&
        !store_.CheckPassword(user->id, HttpAnswers::FormField(req, "password").value_or(""))) {
      user.reset();
    }
  } else if (grant == "verification") {
    // The phone number is used whenever that field is present, even if empty. The contact has to
    // be spelled exactly as in the sign-in request, since it is the key into codes_.
    const std::string contact = HttpAnswers::FormField(req, "phone_number").has_value()
                                    ? HttpAnswers::FormField(req, "phone_number").value_or("")
                                    : HttpAnswers::FormField(req, "email").value_or("");
    const std::string code = HttpAnswers::FormField(req, "code").value_or("");
    // Held across lookup, comparison and removal; otherwise two simultaneous requests could both
    // redeem the same code.
    std::lock_guard<std::mutex> lock(codesMutex_);
    const auto it = codes_.find(contact);
    if (it != codes_.end() && std::chrono::steady_clock::now() < it->second.expires &&
        CredentialHasher::SecretsEqual(code, it->second.code)) {
      user = store_.UserById(it->second.userId);
      codes_.erase(it);  // one use only
    }
  } else {
    return HttpAnswers::Error(res, 400, "unsupported grant_type");
  }
  if (!user) {
    PlatformLog::Info("oauth/token: refused a " + grant + " sign-in");
    return HttpAnswers::Error(res, 401, "incorrect username, password or code");
  }
  ordered_json body;
  body["success"] = true;
  body["access_token"] = store_.IssueAccessToken(user->id);
  body["token_type"] = "Bearer";
  body["user_id"] = user->id;
  HttpAnswers::Json(res, 200, body);
}

// An unknown contact is not an HTTP error: the answer is 200 with "success" false, and no code is
// made. If both fields are sent, "mail" is used and "phone_number" ignored.
void RestApi::SignIn(const httplib::Request& req, httplib::Response& res) {
  if (!CheckApiToken(req, res)) return;
  std::optional<UserRecord> user;
  std::string contact;
  if (const auto mail = HttpAnswers::FormField(req, "mail")) {
    contact = *mail;
    user = store_.UserByLogin(contact);
  } else if (const auto phone = HttpAnswers::FormField(req, "phone_number")) {
    contact = *phone;
    user = store_.UserByPhone(contact);
  }
  ordered_json body;
  body["success"] = user.has_value();
  if (user) {
    std::lock_guard<std::mutex> lock(codesMutex_);
    // Assigning replaces an earlier code for the same contact, so only the newest one works and
    // its ten minutes start afresh. A configured fixed code takes the place of the random digits.
    codes_[contact] = Code{config_.fixedVerificationCode.empty()
                               ? CredentialHasher::RandomDigits(kCodeDigits)
                               : config_.fixedVerificationCode,
                           user->id,
                           std::chrono::steady_clock::now() + kCodeLifetime};
    PlatformLog::Info("signin: one-time code issued for user " + std::to_string(user->id));
  }
  HttpAnswers::Json(res, 200, body);
}

// Reading does not use the code up; it can still be exchanged in Token. The entry counts as
// expired from the very instant in expires, as it does there.
std::optional<std::string> RestApi::VerificationCode(const std::string& contact) {
  std::lock_guard<std::mutex> lock(codesMutex_);
  const auto it = codes_.find(contact);
  if (it == codes_.end() || std::chrono::steady_clock::now() >= it->second.expires) {
    return std::nullopt;
  }
  return it->second.code;
}

void RestApi::CurrentApplication(const httplib::Request& req, httplib::Response& res) {
  // Asked for before anyone signs in, so only the API key is needed.
  if (!CheckApiToken(req, res)) return;
  // A configured document is sent verbatim and replaces the built-in answer completely; the two
  // are not merged.
  if (!config_.applicationJson.empty()) {
    res.status = 200;
    res.set_content(config_.applicationJson, "application/json");
    return;
  }
  ordered_json company;
  company["name_key"] = config_.defaultCompanyNameKey;
  company["name"] = config_.defaultCompanyNameKey;
  company["buttonPrimary"] = "#1f6feb";
  company["backgroundImage"] = "";
  company["logo"] = "";
  // Set explicitly to an array, since a default-constructed JSON value would be written as null.
  company["supported_login_flows"] = ordered_json::array();
  ordered_json product;
  product["id"] = config_.productId;
  product["scenarios"] = ordered_json::array();
  ordered_json body;
  body["company"] = company;
  body["product"] = product;
  HttpAnswers::Json(res, 200, body);
}

// Collects each user's best value in a map, picks the company's users in scope who have one, sorts
// them and cuts the list to the limit. The caller's own row is built separately.
void RestApi::Leaderboard(const httplib::Request& req, httplib::Response& res) {
  const auto me = Authorize(req, res);
  if (!me) return;
  int limit = kDefaultLeaderboardLimit;
  if (req.has_param("limit")) {
    const auto value = HttpAnswers::IntParam(req, "limit");
    if (!value || *value < 1) return HttpAnswers::Error(res, 400, "\"limit\" must be positive");
    // The minimum is taken in 64 bits before the cast, so a huge limit becomes 1000 instead of
    // wrapping to some other int.
    limit = static_cast<int>(std::min<std::int64_t>(*value, kMaxLeaderboardLimit));
  }
  // The board of the user's company, narrowed to the user's department or country.
  const std::string scope = req.has_param("scope") ? req.get_param_value("scope") : "company";
  std::function<bool(const UserRecord&)> inScope;
  if (scope == "company") {
    inScope = [](const UserRecord&) { return true; };
  } else if (scope == "department") {
    inScope = [&](const UserRecord& user) { return user.department == me->department; };
  } else if (scope == "national") {
    inScope = [&](const UserRecord& user) { return user.country == me->country; };
  } else {
    return HttpAnswers::Error(res, 400, "\"scope\" must be company, department or national");
  }
  // A user's value is the best high-score sum of the stopped playthroughs, or the standing
  // value the user was seeded with when that is better.
  std::map<std::int64_t, std::int64_t> best;
  for (const auto& record : store_.Playthroughs()) {
    if (record.state != "Stopped") continue;
    const auto value = HighScoreOf(record);
    // try_emplace tells a first value from a later one. Starting from a default 0 would hide a
    // negative best; with it, -5 stays -5, and sums of 30 and then 20 leave 30.
    auto [it, inserted] = best.try_emplace(record.userId, value);
    if (!inserted) it->second = std::max(it->second, value);
  }
  // The map may also hold users of other companies, because the playthroughs are not filtered;
  // taking the rows from this list keeps them off the board.
  const auto company = store_.UsersOfCompany(me->companyNameKey);
  for (const auto& user : company) {
    if (!user.highScore) continue;
    auto [it, inserted] = best.try_emplace(user.id, *user.highScore);
    if (!inserted) it->second = std::max(it->second, *user.highScore);
  }
  const auto row = [&](const UserRecord& user) {
    ordered_json userJson;
    userJson["id"] = user.id;
    userJson["username"] = user.username;
    userJson["first_name"] = user.firstName;
    userJson["last_name"] = user.lastName;
    userJson["department"] = user.department;
    userJson["country"] = user.country;
    ordered_json entry;
    const auto it = best.find(user.id);
    // A user without any value shows 0. This affects only the caller's own row, since ranked users
    // all have an entry in the map.
    entry["value"] = it == best.end() ? 0 : it->second;
    entry["user"] = userJson;
    return entry;
  };
  std::vector<UserRecord> ranked;
  for (const auto& user : company) {
    if (best.count(user.id) != 0 && inScope(user)) ranked.push_back(user);
  }
  // Highest value first; the stable sort leaves ties in the order the store listed them. Every
  // ranked user is already in best, so the indexing adds nothing to it.
  std::stable_sort(ranked.begin(), ranked.end(), [&](const UserRecord& a, const UserRecord& b) {
    return best[a.id] > best[b.id];
  });
  if (static_cast<int>(ranked.size()) > limit) ranked.resize(static_cast<std::size_t>(limit));
  ordered_json entries = ordered_json::array();
  for (const auto& user : ranked) entries.push_back(row(user));
  ordered_json body;
  body["product_id"] = req.get_param_value("product_id");
  body["scope"] = scope;
  body["entries"] = entries;
  // Added regardless of limit and rank, so callers who fall below the cut still see their own
  // value.
  body["my_entry"] = row(*me);
  HttpAnswers::Json(res, 200, body);
}

void RestApi::CreatePlaythrough(const httplib::Request& req, httplib::Response& res) {
  const auto user = Authorize(req, res);
  if (!user) return;
  const auto body = nlohmann::json::parse(req.body, nullptr, false);
  const nlohmann::json* part = body.is_discarded() ? nullptr : PlaythroughPart(body);
  if (part == nullptr) {
    return HttpAnswers::Error(res, 422, "expected {\"playthrough\": {\"scenario\": ...}}");
  }
  const auto scenario = part->find("scenario");
  // The older form may carry an empty scenario, though it must still be a string. If both keys are
  // present, the stricter current rule applies.
  const bool older = body.contains("sessionPlaythrough") && !body.contains("playthrough");
  if (scenario == part->end() || !scenario->is_string() ||
      (!older && scenario->get<std::string>().empty())) {
    return HttpAnswers::Error(res, 422, "the playthrough needs a scenario token");
  }
  // The schedule comes from the signed-in user's record, not from the request.
  const auto record =
      store_.CreatePlaythrough(user->id, scenario->get<std::string>(), user->scheduleId);
  PlatformLog::Info("playthrough " + std::to_string(record.id) + " created for user " +
                    std::to_string(user->id));
  HttpAnswers::Json(res, 201, PlaythroughJson(record));
}

// Fills user as soon as the credentials hold, even if the playthrough then turns out to be
// missing; it stays empty only after a 401.
std::optional<PlaythroughRecord> RestApi::OwnedPlaythrough(const httplib::Request& req,
                                                           httplib::Response& res,
                                                           std::optional<UserRecord>& user) {
  user = Authorize(req, res);
  if (!user) return std::nullopt;
  // Group 1 is the digits in the route pattern, so this works only for routes registered with such
  // a group. An id that does not parse is treated as a missing playthrough.
  const auto id = HttpAnswers::ParseInt(req.matches[1].str());
  auto record = id ? store_.Playthrough(*id) : std::nullopt;
  // Another user's playthrough looks the same as a missing one.
  if (!record || record->userId != user->id) {
    HttpAnswers::Error(res, 404, "no such playthrough");
    return std::nullopt;
  }
  return record;
}

// Every check comes before RecordEvent and UpdatePlaythrough, so a refused patch leaves neither an
// event nor a partial change.
void RestApi::ModifyPlaythrough(const httplib::Request& req, httplib::Response& res) {
  std::optional<UserRecord> user;
  const auto record = OwnedPlaythrough(req, res, user);
  if (!record) return;
  const auto body = nlohmann::json::parse(req.body, nullptr, false);
  const nlohmann::json* part = body.is_discarded() ? nullptr : PlaythroughPart(body);
  if (part == nullptr) {
    return HttpAnswers::Error(res, 422, "expected {\"playthrough\": {\"state\": ...}}");
  }
  // The state is required in every patch, even one meant only to change scores.
  const auto stateIt = part->find("state");
  const auto state = stateIt != part->end() && stateIt->is_string()
                         ? NormaliseState(stateIt->get<std::string>())
                         : std::nullopt;
  if (!state) return HttpAnswers::Error(res, 422, "unknown playthrough state");
  // Absent or null scores keep the stored ones, whereas an empty array replaces them with an empty
  // list.
  nlohmann::json scores = record->scores;
  if (const auto it = part->find("scores"); it != part->end() && !it->is_null()) {
    std::string error;
    auto normal = NormaliseScores(*it, error);
    if (!normal) return HttpAnswers::Error(res, 422, error);
    scores = std::move(*normal);
  }
  // A repeated stop is the client retrying after a lost answer and must succeed again; moving a
  // stopped playthrough back to another state is refused.
  if (record->state == "Stopped" && *state != "Stopped") {
    return HttpAnswers::Error(res, 409, "the playthrough is already stopped");
  }
  // Records the whole body as received, including members that normalising drops.
  store_.RecordEvent("playthrough.patch", user->id,
                     nlohmann::json{{"playthrough_id", record->id}, {"body", body}});
  const auto updated = store_.UpdatePlaythrough(record->id, *state, scores);
  PlatformLog::Info("playthrough " + std::to_string(updated.id) + " now " + updated.state);
  HttpAnswers::Json(res, 200, PlaythroughJson(updated));
}

void RestApi::GetPlaythrough(const httplib::Request& req, httplib::Response& res) {
  std::optional<UserRecord> user;
  const auto record = OwnedPlaythrough(req, res, user);
  if (!record) return;
  HttpAnswers::Json(res, 200, PlaythroughJson(*record));
}

// The handlers are bound to this object, so it must stay alive for as long as the router can call
// them.
void RestApi::Register(Router& router) {
  router.Get("/api/v1/users/me", Router::Bind(this, &RestApi::GetMe));
  router.Get("/api/v1/users/me/prefs", Router::Bind(this, &RestApi::GetPrefs));
  router.Post("/api/v1/users/me/prefs", Router::Bind(this, &RestApi::SavePrefs));
  router.Put("/api/v1/users/me/prefs", Router::Bind(this, &RestApi::SavePrefs));
  router.Post("/api/v1/oauth/token", Router::Bind(this, &RestApi::Token));
  router.Post("/api/v1/signin", Router::Bind(this, &RestApi::SignIn));
  router.Get("/api/v1/applications/current", Router::Bind(this, &RestApi::CurrentApplication));
  router.Get("/api/v1/leaderboards/high_score/?", Router::Bind(this, &RestApi::Leaderboard));
  router.Post("/api/v1/playthroughs", Router::Bind(this, &RestApi::CreatePlaythrough));
  // The parenthesised digits are what OwnedPlaythrough reads as the id; adding a group before them
  // would shift it.
  router.Patch(R"(/api/v1/playthroughs/(\d+))", Router::Bind(this, &RestApi::ModifyPlaythrough));
  router.Get(R"(/api/v1/playthroughs/(\d+))", Router::Bind(this, &RestApi::GetPlaythrough));
}

}  // namespace devplatform
