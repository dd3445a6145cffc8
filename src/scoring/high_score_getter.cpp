/*
 * Downloads up to three leaderboards in turn and turns the JSON replies into rows, while keeping
 * the learner's best known score. A start or an outside refresh launches Fetch, which waits, then
 * runs RefreshList for each enabled list and raises one event per list. RefreshList sends the
 * request and hands a usable reply to ReadReply. The known score is shared by all lists and is
 * only raised by replies, so a lower value from the server does not replace it.
 */
#include "scoring/high_score_getter.h"

#include <cmath>
#include <limits>

#include "app/js_mediator.h"
#include "app/log.h"
#include "backend/api/aws_helper.h"
#include "backend/playthroughs/playthrough.h"
#include "engine/core/type_registry.h"
#include "foundation/extensions.h"
#include "scoring/level_log.h"

namespace Core {
namespace {

// Runs during static initialization, so the type and its settings are registered before main
// begins. The strings are the registered names and do not follow a renamed member by themselves.
const bool kRegistered = [] {
  using H = HighScoreGetter;
  engine::TypeRegistry::Register<H>("Core.HighScoreGetter")
      .Field("numberOfEntries", &H::numberOfEntries)
      .Field("updatehighScoreList", &H::updatehighScoreList)
      .Field("updateNationalHighscoreList", &H::updateNationalHighscoreList)
      .Field("updateDepartmentHighscoreList", &H::updateDepartmentHighscoreList)
      .Field("debugEnabled", &H::debugEnabled)
      .Field("testMode", &H::testMode)
      .Field("productId", &H::productId)
      .Field("apiHost", &H::apiHost);
  return true;
}();

// A text field that is present, not JSON null and a string.
std::optional<std::string> TextOf(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// JSON null counts as absent. The type is not checked, so callers still have to test it.
bool Present(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return false;
  const auto it = object.find(key);
  return it != object.end() && !it->is_null();
}

// A number read as a whole number; out-of-range values are clamped rather than wrapped.
std::optional<int> IntegerOf(const nlohmann::json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  // Without this check the clamp below would turn NaN into the largest int, because fmin returns
  // its other argument.
  if (std::isnan(number)) return std::nullopt;
  constexpr double kMin = std::numeric_limits<int>::min();
  constexpr double kMax = std::numeric_limits<int>::max();
  if (value.is_number_integer() && number >= kMin && number <= kMax) return value.get<int>();
  // Clamped before the cast, since casting a double outside the int range is undefined. 12.9
  // becomes 12, -12.9 becomes -12 and 3000000000 becomes 2147483647.
  return static_cast<int>(std::trunc(std::fmax(kMin, std::fmin(kMax, number))));
}

}  // namespace

// The callback captures nothing and looks the getter up when called, so it does not hold on to a
// destroyed one.
void HighScoreGetter::OnAwake() {
  // Only a getter that exists refreshes; restoring plays never creates one.
  Backend::Playthrough::SetLeaderboardRefresh([](float delay) {
    if (Exists()) Instance().UpdateScoresFromServer(delay);
  });
}

void HighScoreGetter::OnStart() {
  // Below zero, so that even a first score of 0 counts as higher and is published.
  currentPlayerHighscoreAsNumber_ = -1;
  delayToLoad_ = 0;
  StartRoutine(Fetch(), "Fetch");
}

void HighScoreGetter::UpdateScoresFromServer(float delay) {
  // Fetch takes no argument and reads the delay from this field, so it is set before the routine
  // starts.
  delayToLoad_ = delay;
  StartRoutine(Fetch(), "Fetch");
}

// Changes only the text that views are bound to; the number is kept separately, and ReadReply
// updates both.
void HighScoreGetter::SetCurrentPlayerHighscore(const std::string& value) {
  currentPlayerHighscore_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

void HighScoreGetter::SetCurrentPlayerHighscoreAsNumber(int value) {
  currentPlayerHighscoreAsNumber_ = value;
  // A trace for whoever follows the value; setting it is ordinary, not an error.
  Write(engine::LogLevel::Message,
        "currentPlayerHighscoreAsNumber ===SET TO===: " + std::to_string(value));
}

// Trailing slashes are dropped because the resource path begins with one. With the default
// settings and the national scope, the query is product_id=7913, scope=national, limit=10.
std::string HighScoreGetter::RequestUrl(const std::string& scope) const {
  std::string base = apiHost.empty() ? JSMediator::APIUrl() : apiHost;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + kResource + "?product_id=" + productId + "&scope=" + scope +
         "&limit=" + std::to_string(numberOfEntries);
}

// The full name needs both parts; a part that is missing, empty or the literal text "null" makes
// the username stand in, or an empty string if there is none.
std::string HighScoreGetter::UsernameFromUserJSON(const nlohmann::json& user) {
  const auto usable = [](const std::optional<std::string>& text) {
    return text && !text->empty() && *text != "null";
  };
  const auto first = TextOf(user, "first_name");
  const auto last = TextOf(user, "last_name");
  if (usable(first) && usable(last)) return *first + " " + *last;
  return TextOf(user, "username").value_or("");
}

std::optional<std::string> HighScoreGetter::FirstNameFromUserJSON(const nlohmann::json& user) {
  return TextOf(user, "first_name");
}

std::optional<std::string> HighScoreGetter::LastNameFromUserJSON(const nlohmann::json& user) {
  return TextOf(user, "last_name");
}

engine::Routine HighScoreGetter::Fetch() {
  co_await engine::WaitForSeconds(delayToLoad_);
  struct Step {
    // Steps point at this object's members, so Fetch sees their current values after each wait.
    const bool* enabled;  // read when the step begins: a change during the wait counts
    std::vector<CoWorkerAndScore>* list;
    const char* scope;
    const SceneEvent<>* updated;
  };
  const Step steps[] = {
      {&updateDepartmentHighscoreList, &departmentHighscoreList_, kDepartmentScope,
       &onDepartmentScoresUpdated},
      {&updateNationalHighscoreList, &nationalHighscoreList_, kNationalScope,
       &onNationalScoresUpdated},
      {&updatehighScoreList, &highScoreList_, kCompanyScope, &onHighScoresUpdated},
  };
  for (const auto& step : steps) {
    // A fresh outcome for each list keeps one failure from marking the next. It is shared because
    // RefreshList runs as its own routine and reports back through it.
    auto outcome = std::make_shared<Outcome>();
    if (*step.enabled) {
      co_await StartRoutine(RefreshList(step.list, step.scope, outcome), "RefreshList");
    }
    // A disabled list sends no request, but its outcome is not failed, so its updated event is
    // still raised.
    Tell(*outcome, *step.updated);
  }
}

void HighScoreGetter::Tell(const Outcome& outcome, const SceneEvent<>& updated) const {
  Extension::Extensions::SafeInvoke(outcome.failed ? &onScoresRequestFailed : &updated);
}

// The scope is taken by value because the routine is suspended during the request and needs its
// own copy.
engine::Routine HighScoreGetter::RefreshList(std::vector<CoWorkerAndScore>* list, std::string scope,
                                             std::shared_ptr<Outcome> outcome) {
  const std::string url = RequestUrl(scope);
  auto request = Network::AWSHelper::Get(url);
  Write(engine::LogLevel::Message, "GET: " + url);
  request->Send();
  co_await engine::WaitUntilDone(request);
  const std::string text = request->TextWithoutBom();
  // The reply names co-workers; only its size goes to the log.
  Write(engine::LogLevel::Message, "Response: " + std::to_string(text.size()) + " bytes");

  if (!request->Error().empty() || request->IsNetworkError() || request->IsHttpError()) {
    // The learner's known high score and every list stay as they were.
    outcome->failed = true;
    // An HTTP error may come without error text, in which case the status line describes it.
    const std::string error = request->Error().empty() ? request->StatusLine() : request->Error();
    Write(engine::LogLevel::Error, "Could not connect to " + ApiHostName() + " " + error);
    request->Dispose();
    co_return;
  }

  // With exceptions turned off, malformed JSON gives a discarded value. A valid reply that is not
  // an object is treated the same way.
  const auto reply = nlohmann::json::parse(text, nullptr, false);
  const bool parsed = !reply.is_discarded() && reply.is_object();
  if (debugEnabled) {
    if (!parsed) {
      Write(engine::LogLevel::Warning, "Unable to acquire department high score");
    } else {
      const auto entries = reply.find("entries");
      const std::size_t count = entries != reply.end() && entries->is_array() ? entries->size() : 0;
      Write(engine::LogLevel::Message, "Department high Score count: " + std::to_string(count));
    }
  }
  // An unreadable reply does not count as a failed request: the old rows stay, or are cleared in
  // test mode, and the updated event follows.
  if (parsed) {
    ReadReply(reply, *list);
  } else if (testMode) {
    list->clear();
  }
  request->Dispose();
}

// The learner's own entry is read before the rows, because the learner's row shows the known high
// score, which that entry may raise.
void HighScoreGetter::ReadReply(const nlohmann::json& reply, std::vector<CoWorkerAndScore>& list) {
  if (Present(reply, "my_entry")) {
    const auto& mine = reply["my_entry"];
    currentPlayerName_ = Present(mine, "user") ? FirstNameFromUserJSON(mine["user"]).value_or("")
                                               : std::string("Error, user not found.");
    if (Present(mine, "value")) {
      if (const auto value = IntegerOf(mine["value"])) {
        Write(engine::LogLevel::Warning, "oldHighscore: " + std::to_string(*value));
        Write(engine::LogLevel::Warning,
              "CurrentPlayerHighscoreAsNumber: " + std::to_string(currentPlayerHighscoreAsNumber_));
        // With 500 known, a reply of 400 changes nothing, while 620 updates the number and the
        // bound text.
        if (currentPlayerHighscoreAsNumber_ < *value) {
          currentPlayerHighscoreAsNumber_ = *value;
          SetCurrentPlayerHighscore(std::to_string(*value));
        }
      }
    }
  }

  // Replaced in place, so holders of the list see the new rows.
  list.clear();
  const auto entries = reply.find("entries");
  // A reply without an entries array leaves the list empty.
  if (entries == reply.end() || !entries->is_array()) return;
  const std::int64_t me = JSMediator::UserDataId();
  for (const auto& entry : *entries) {
    if (!Present(entry, "user") || !Present(entry, "value")) continue;
    const auto& user = entry["user"];
    // A row needs a first name even when a username is present; otherwise it is skipped.
    if (!Present(user, "first_name")) continue;
    const auto value = IntegerOf(entry["value"]);
    if (!value) continue;
    // Only an integer id can match; an id sent as text is treated as someone else's.
    const bool isMe = user.contains("id") && user["id"].is_number_integer() &&
                      user["id"].get<std::int64_t>() == me;
    std::string department = TextOf(user, "department").value_or("");
    if (department == "null") department.clear();
    // The learner's row takes the known score, so it agrees with the bound value even when the
    // server's row is behind.
    list.emplace_back(UsernameFromUserJSON(user), isMe ? currentPlayerHighscoreAsNumber_ : *value,
                      std::move(department), FirstNameFromUserJSON(user).value_or(""),
                      LastNameFromUserJSON(user).value_or(""));
  }
}

// Keeps only the host for the error log: what precedes and includes "://" is removed, then
// everything from the next slash on. Without a slash the whole rest is returned.
std::string HighScoreGetter::ApiHostName() const {
  std::string base = apiHost.empty() ? JSMediator::APIUrl() : apiHost;
  if (const auto scheme = base.find("://"); scheme != std::string::npos) {
    base.erase(0, scheme + 3);
  }
  return base.substr(0, base.find('/'));
}

void HighScoreGetter::Write(engine::LogLevel level, const std::string& text) const {
  LogAtLevel(level, Extension::Log::Message(this, text, level), this);
}

}  // namespace Core
