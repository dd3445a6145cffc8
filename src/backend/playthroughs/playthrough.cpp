/*
 * Reports plays to the platform through a queue of start, update and stop actions per playthrough,
 * and keeps unacknowledged ones in an encrypted file. Start, Update and Finish append an action
 * and try the queue at once; ProcessActions tries again later. Only the oldest unfinished action
 * of a playthrough is sent, so the server sees them in order. A successful answer settles its
 * action and, once a backup path is set, brings the file up to date. The pending list, the current
 * playthrough and that path are static state; a load with a signed-in user sets the path, without
 * which nothing is written.
 */
#include "backend/playthroughs/playthrough.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <span>

#include "app/c.h"
#include "app/js_mediator.h"
#include "app/log.h"
#include "app/string_extensions.h"
#include "backend/api/api.h"
#include "backend/api/api_request_exception.h"
#include "backend/api/create_playthrough_request.h"
#include "backend/api/enum_text.h"
#include "backend/api/json_integer.h"
#include "backend/api/modify_playthrough_request.h"
#include "backend/playthroughs/crypto.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/crypto/secure_random.h"
#include "engine/resources/files.h"
#include "engine/text/json.h"
#include "foundation/argument_exception.h"
#include "foundation/execute.h"
#include "foundation/execute_promise.h"
#include "foundation/invalid_operation_exception.h"

namespace Core::Backend {

// The argument is not read and only selects the overload for its type. The table is static, so the
// returned span stays valid.
std::span<const engine::EnumName<Playthrough::ActionType>> EnumNames(Playthrough::ActionType) {
  using Type = Playthrough::ActionType;
  static constexpr engine::EnumName<Type> kNames[] = {
      {Type::Start, "Start"}, {Type::Update, "Update"}, {Type::Stop, "Stop"}};
  return kNames;
}

std::span<const engine::EnumName<Playthrough::ActionState>> EnumNames(Playthrough::ActionState) {
  using State = Playthrough::ActionState;
  static constexpr engine::EnumName<State> kNames[] = {{State::Pending, "Pending"},
                                                       {State::Processing, "Processing"},
                                                       {State::Failed, "Failed"},
                                                       {State::Finished, "Finished"}};
  return kNames;
}

namespace {

using Core::Extension::C;
using Core::Extension::Log;
using Core::Extension::StringExtensions;

// Handed to the refresh callback at the end of a load.
constexpr float kLeaderboardRefreshDelaySeconds = 2.0f;

// State shared by all playthroughs of the process. The pending list keeps a play alive until its
// stop is acknowledged, and `current` points to the play started last, which may still be in that
// list.
struct StaticState {
  std::vector<Playthrough::Ptr> pending;
  Playthrough::Ptr current;
  // Set by the first load with a known user; the file is written only there.
  std::optional<std::string> backupPath;
  std::function<void(float)> leaderboardRefresh;
};

// Created on first use, so it does not depend on the order in which static objects are
// initialised.
StaticState& S() {
  static StaticState state;
  return state;
}

Log::Creator Creator() { return Log::Creator("Core.Backend.Playthrough"); }

std::string BoldColored(std::string text, const engine::Color& color) {
  return StringExtensions::B(StringExtensions::C(std::move(text), color));
}

// Makes the id by which SameAs recognises a play that has no server id yet: 16 random bytes
// written as 32 hex digits, where the byte 0x3f becomes "3f".
std::string NewLocalId() {
  auto bytes = engine::SecureRandom::GetBytes(16);
  if (!bytes) {
    // Unique within this device is all the merge needs.
    static int counter = 0;
    // The counter keeps two ids apart that are made within the same millisecond.
    return std::to_string(engine::Time::TickCountMs()) + "-" + std::to_string(++counter);
  }
  static const char* kHex = "0123456789abcdef";
  std::string id;
  for (std::uint8_t b : *bytes) {
    id += kHex[b >> 4];
    id += kHex[b & 0x0f];
  }
  return id;
}

// Formats a time as UTC with milliseconds: 1500 ms after the epoch becomes
// "1970-01-01T00:00:01.500Z".
std::string Iso8601(Playthrough::Clock::time_point time) {
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis % 1000));
  return text;
}

std::string ScoresText(const Playthrough::Scores& scores) {
  if (!scores) return "null";
  std::string text;
  for (const auto& score : *scores) text += score.ToString() + "\n";
  return text;
}

// A member that must be there and not null.
const nlohmann::json& Required(const nlohmann::json& json, const char* key) {
  // For a value that is not an object, find also gives end(), so a stray number or text in place
  // of an action is refused here as well.
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) {
    throw nlohmann::json::out_of_range::create(403, std::string("key '") + key + "' not found",
                                               &json);
  }
  return *it;
}

// Appends the current time in seconds, so that files put aside at different times keep separate
// names: "x" becomes "x.unreadable-1700000000".
std::string AsidePath(const std::string& path) {
  return path + ".unreadable-" +
         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                            engine::Time::UtcNow().time_since_epoch())
                            .count());
}

// An empty `failure` means that the file was kept; otherwise its text is added to the message.
void LogUnreadable(const std::string& what, const std::string& aside, const std::string& failure) {
  engine::Debug::LogError(
      Log::Message(Creator(),
                   what + "; kept as " + aside +
                       (failure.empty() ? std::string() : " (could not keep it: " + failure + ")"),
                   engine::LogLevel::Error));
}

// None of the file can be read: it moves aside, so a later save does not overwrite it.
void MoveAside(const std::string& path, const std::string& reason) {
  const std::string aside = AsidePath(path);
  // With an error code, rename reports a failure instead of throwing, so a file that cannot be
  // moved is logged and the load can still return normally.
  std::error_code error;
  std::filesystem::rename(path, aside, error);
  LogUnreadable("The offline playthrough file cannot be read (" + reason + ")", aside,
                error ? error.message() : std::string());
}

// Some playthroughs of the file cannot be read: the others go on from the file, which is
// rewritten without the refused ones, so its text is copied aside first.
void CopyAside(const std::string& path, const std::string& text,
               const std::vector<std::string>& reasons) {
  const std::string aside = AsidePath(path);
  // The text is copied once, however many playthroughs were refused; each reason then gets its own
  // log line with the same outcome.
  auto written = engine::Files::WriteAllTextAtomic(aside, text);
  for (const std::string& reason : reasons) {
    LogUnreadable("The offline playthrough file " + path + ": " + reason, aside,
                  written ? std::string() : written.Error());
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PlaythroughAction

Playthrough::PlaythroughAction::PlaythroughAction(ActionType type)
    : type_(type), stateUpdatedTime_(engine::Time::UtcNow()) {}

// Each change of state restarts the clock from which Update measures its waits.
void Playthrough::PlaythroughAction::SetState(ActionState state) {
  state_ = state;
  stateUpdatedTime_ = engine::Time::UtcNow();
}

// Failed is not the end: Update sends the action again after a wait. Finished is, and
// ProcessPendingActions then removes the action from the queue.
void Playthrough::PlaythroughAction::Settle(bool success) {
  SetState(success ? ActionState::Finished : ActionState::Failed);
}

// Sends the request of this action if it is due. A pending action goes out at once, a failed one
// after its wait. One in processing is left alone until its own timeout has passed and is then
// sent again, so that a lost answer does not block the queue for good.
void Playthrough::PlaythroughAction::Update(Playthrough& playthrough) {
  const auto now = engine::Time::UtcNow();
  const auto since = now - stateUpdatedTime_;
  if (state_ == ActionState::Finished) return;
  if (state_ == ActionState::Processing &&
      since < std::chrono::seconds(c_processingStateTimeoutSeconds)) {
    return;
  }
  if (state_ == ActionState::Failed && since < std::chrono::seconds(c_failedStateTimeoutSeconds)) {
    return;
  }
  // Set before the request goes out, so that further calls meanwhile return above, and so that an
  // answer arriving at once is not overwritten by this state.
  SetState(ActionState::Processing);

  // The callbacks hold both objects, so an answer can still be handled after the playthrough has
  // left the pending list. This requires that both are owned by shared pointers, as they are when
  // made by Start, FromJson and Enqueue.
  Ptr owner = playthrough.shared_from_this();
  ActionPtr self = shared_from_this();

  auto onFailure = [self](const std::exception_ptr& error) {
    // Settled before the error is looked at, so the wait for the next try begins whatever kind of
    // exception it was.
    self->Settle(false);
    try {
      std::rethrow_exception(error);
    } catch (const Api::ApiRequestException&) {
      // Expected while offline; retried quietly.
    } catch (...) {
      // An answer that cannot be read says which of its values is wrong.
      engine::Debug::LogCurrentException("Playthrough " + EnumText(self->type_) + " request");
    }
  };

  switch (type_) {
    case ActionType::Start: {
      auto request = std::make_shared<Api::CreatePlaythroughRequest>(owner->scenarioToken_);
      API::Request(request, 10, owner->accessToken_)
          .Then(
              [owner, self](const Api::ApiRequestResponse<Api::PlaythroughData>& answer) {
                // The ids from the server replace those known locally. Updates and stops need this
                // id; as long as it is -1 they are not sent.
                owner->id_ = answer.Response.Id;
                owner->scheduleId_ = answer.Response.ScheduleId;
                owner->userId_ = answer.Response.UserId;
                engine::Debug::Log("Playthrough " + std::to_string(owner->id_) + " started.");
                self->Settle(true);
                // Comes after Settle because the file is written from the action states; in the
                // reverse order this start would be stored as unacknowledged and sent again after
                // a restart.
                AfterAcknowledgement();
              },
              onFailure);
      break;
    }
    case ActionType::Stop: {
      if (owner->id_ == -1) return;  // tried again after the processing wait
      Api::PlaythroughData data(owner->id_, Api::PlaythroughData::LifetimeState::Stopped);
      data.Scores = scores;
      auto request = std::make_shared<Api::ModifyPlaythroughRequest>(data);
      API::Request(request, 15, owner->accessToken_)
          .Then(
              [owner, self](const Api::ApiRequestResponse<Api::PlaythroughModifiedResponse>&) {
                engine::Debug::Log("Playthrough " + std::to_string(owner->id_) + " stopped.");
                auto& pending = S().pending;
                // The acknowledged play leaves the list, and it gives up the current place only if
                // it still holds it, as a newer Start may have taken that over. The captured
                // `owner` keeps the object alive beyond the erase.
                pending.erase(std::remove(pending.begin(), pending.end(), owner), pending.end());
                if (S().current == owner) S().current.reset();
                self->Settle(true);
                AfterAcknowledgement();
              },
              onFailure);
      break;
    }
    case ActionType::Update: {
      // There is no server id to address yet. The action stays in processing and is looked at
      // again once that wait is over.
      if (owner->id_ == -1) return;
      Api::PlaythroughData data(owner->id_, Api::PlaythroughData::LifetimeState::Updated);
      data.Scores = scores;
      auto request = std::make_shared<Api::ModifyPlaythroughRequest>(data);
      API::Request(request, 15, owner->accessToken_)
          .Then(
              [owner, self](const Api::ApiRequestResponse<Api::PlaythroughModifiedResponse>&) {
                engine::Debug::Log("Playthrough " + std::to_string(owner->id_) + " updated.");
                self->Settle(true);
                AfterAcknowledgement();
              },
              onFailure);
      break;
    }
    default:
      throw std::logic_error(EnumText(type_) + " is not implemented.");
  }
}

// ---------------------------------------------------------------------------------------------
// Playthrough

Playthrough::Playthrough(std::string scenarioToken)
    : scenarioToken_(std::move(scenarioToken)),
      scheduleId_(JSMediator::ScheduleId()),
      accessToken_(JSMediator::Access()),
      localId_(NewLocalId()) {
  // This holds for FromJson too, as it uses the same constructor: a stored play with an empty
  // token is refused.
  if (scenarioToken_.empty()) throw ArgumentNullException("scenarioToken");
}

// Makes a new current playthrough and queues its start. An unfinished previous one only causes a
// warning; it stays in the pending list and goes on being reported. The new one is registered
// before StartInternal sends the request, so that an answer finds it in the list.
Playthrough::Ptr Playthrough::Start(const std::string& scenarioToken) {
  if (S().current) engine::Debug::LogWarning("The previous playthrough was not closed/finished");
  auto playthrough = std::make_shared<Playthrough>(scenarioToken);
  S().current = playthrough;
  S().pending.push_back(playthrough);
  playthrough->StartInternal();
  return playthrough;
}

// Refers to the shared slot itself, which changes with the next Start and becomes null when the
// stop of the current play is acknowledged. Copy the pointer to hold on to one play.
const Playthrough::Ptr& Playthrough::Current() { return S().current; }

// Queues the start action once. The flag catches a second call on a play started here, and the
// search catches a start that is already in the queue without the flag, as FromJson can leave it.
void Playthrough::StartInternal() {
  const bool hasStart =
      std::any_of(pendingActions_.begin(), pendingActions_.end(),
                  [](const ActionPtr& a) { return a->Type() == ActionType::Start; });
  if (isStartedLocally_ || hasStart) throw InvalidOperationException("Playthrough already started");
  isStartedLocally_ = true;
  Enqueue(ActionType::Start, std::nullopt);
}

// Queues a score update. Unlike Finish it demands scores, and it refuses to work after Finish,
// because the update would stand in the queue behind the stop.
void Playthrough::Update(Scores scores) {
  if (!scores) throw ArgumentNullException("scores");
  if (isFinishedLocally_) {
    throw InvalidOperationException("Playthrough cannot be updated after being stopped.");
  }
  Enqueue(ActionType::Update, std::move(scores));
}

// Queues the stop, with or without scores. A repeated call is logged and ignored instead of
// throwing, so at most one stop is queued through here.
void Playthrough::Finish(Scores scores) {
  if (isFinishedLocally_) {
    engine::Debug::LogWarning(
        Log::Message(Creator(), "Playthrough already stopped.", engine::LogLevel::Warning));
    return;
  }
  isFinishedLocally_ = true;
  Enqueue(ActionType::Stop, std::move(scores));
}

// Appends an action and tries the queue right away. The new action is sent now only if nothing
// unfinished stands before it: an Update called straight after Start waits until the start is
// acknowledged and the queue is processed again.
void Playthrough::Enqueue(ActionType type, Scores scores) {
  auto action = std::make_shared<PlaythroughAction>(type);
  action->scores = std::move(scores);
  pendingActions_.push_back(std::move(action));
  ProcessPendingActions();
}

// Resolves once the server id has arrived. The condition holds only a weak pointer, so waiting
// does not keep the playthrough alive; if it is gone, the condition stays false.
engine::Promise<void> Playthrough::WhenStarted() {
  std::weak_ptr<Playthrough> weak = weak_from_this();
  return Core::Utilities::Execute::Promise::OnCondition([weak] {
    auto self = weak.lock();
    return self && self->id_ > 0;
  });
}

// Drops the finished actions and gives the oldest remaining one the chance to send. Handling one
// at a time keeps start, updates and stop in order, so the server id from the start is normally
// there before an action needs it. An acknowledgement does not itself send the next action; that
// takes another call.
void Playthrough::ProcessPendingActions() {
  pendingActions_.erase(
      std::remove_if(pendingActions_.begin(), pendingActions_.end(),
                     [](const ActionPtr& a) { return a->State() == ActionState::Finished; }),
      pendingActions_.end());
  if (pendingActions_.empty()) return;
  ActionPtr first = pendingActions_.front();
  first->Update(*this);
}

// Finished actions stay in the queue until it is processed again, so a queue that is not empty
// does not yet mean that something is unsent.
bool Playthrough::HasUnfinishedActions() const {
  return std::any_of(pendingActions_.begin(), pendingActions_.end(),
                     [](const ActionPtr& a) { return a->State() != ActionState::Finished; });
}

// Gives each pending playthrough one step. Their queues are independent, so a play that waits
// after a failure does not hold up the others.
void Playthrough::ProcessActions() {
  // A step may drop a playthrough from the list (its stop acknowledged at once).
  const std::vector<Ptr> pending = S().pending;
  for (const Ptr& playthrough : pending) playthrough->ProcessPendingActions();
}

// Selects the pending plays of the signed-in user. The user id of a play comes from the answer to
// its start or from the file; plays of other users remain pending and are just left out here.
std::vector<Playthrough::Ptr> Playthrough::UserPlaythroughs() {
  std::vector<Ptr> result;
  for (const Ptr& p : S().pending) {
    if (p->userId_ == JSMediator::UserDataId()) result.push_back(p);
  }
  return result;
}

const std::vector<Playthrough::Ptr>& Playthrough::PendingPlaythroughs() { return S().pending; }

std::string Playthrough::OfflineFilePath() {
  return (std::filesystem::path(engine::Application::persistentDataPath()) / kOfflineFileName)
      .string();
}

void Playthrough::SetLeaderboardRefresh(std::function<void(float)> refresh) {
  S().leaderboardRefresh = std::move(refresh);
}

// Drops the pending list, the current playthrough and the backup path from memory without saving
// them, and does not touch the file. The refresh callback is carried over, as it is installed
// separately.
void Playthrough::ResetState() {
  auto refresh = S().leaderboardRefresh;
  S() = StaticState{};
  S().leaderboardRefresh = std::move(refresh);
}

// Gives one entry for each pending play of the user, with totals taken from its unacknowledged
// stop. Without such a stop both totals stay 0, because the scores of updates are not counted.
std::vector<Playthrough::ScoreInfo> Playthrough::GetUnreportedPlaythroughScoreInfos() {
  std::vector<ScoreInfo> infos;
  for (const Ptr& p : UserPlaythroughs()) {
    ScoreInfo info{p->scenarioToken_, 0, 0};
    for (const ActionPtr& action : p->pendingActions_) {
      if (action->Type() != ActionType::Stop || action->State() == ActionState::Finished) continue;
      int total = 0;
      float percentageTotal = 0;
      float percentageMax = 0;
      if (action->scores) {
        // The two flags are independent, so a score can count for the total, the percentage, both
        // or neither. Two scores of 3 out of 4 and 2 out of 6 that affect the percentage make 5
        // out of 10, which is 50.
        for (const auto& score : *action->scores) {
          if (score.AffectsHighScore) total += score.Total;
          if (score.AffectsPercentage) {
            percentageTotal += static_cast<float>(score.Total);
            percentageMax += static_cast<float>(score.Max);
          }
        }
      }
      info.TotalScore = total;
      // Nothing reachable counts as no percentage.
      info.TotalPercentageScore =
          percentageMax > 0 ? static_cast<int>(percentageTotal / percentageMax * 100.0f) : 0;
    }
    infos.push_back(std::move(info));
  }
  return infos;
}

// ---------------------------------------------------------------------------------------------
// The offline file

nlohmann::ordered_json Playthrough::ToJson() const {
  // The entries keep the order of the queue, from which FromJson rebuilds it. Finished actions
  // that are still queued are written too, with their state.
  nlohmann::ordered_json actions = nlohmann::ordered_json::array();
  for (const ActionPtr& action : pendingActions_) {
    nlohmann::ordered_json entry;
    // Type and state are stored as numbers, so the values of the enumerators are part of the file
    // format and must not be renumbered.
    entry["Type"] = static_cast<int>(action->Type());
    entry["State"] = static_cast<int>(action->State());
    if (action->scores) {
      entry["Scores"] = *action->scores;
    } else {
      entry["Scores"] = nullptr;
    }
    entry["StateUpdatedTime"] = Iso8601(action->StateUpdatedTime());
    actions.push_back(std::move(entry));
  }
  nlohmann::ordered_json json;
  json["pendingActions"] = std::move(actions);
  json["userId"] = userId_;
  json["AccessToken"] = accessToken_;
  json["ScenarioToken"] = scenarioToken_;
  json["Id"] = id_;
  json["ScheduleId"] = scheduleId_;
  json["LocalId"] = localId_;
  return json;
}

// Rebuilds a playthrough from its stored form or throws when a required member is missing, null or
// of the wrong kind. It does not touch the pending list, so the load can leave out one bad entry
// and still take the others.
Playthrough::Ptr Playthrough::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) {
    throw nlohmann::json::type_error::create(302, "a playthrough must be an object", &json);
  }
  const nlohmann::json& actions = Required(json, "pendingActions");
  const auto userId = Api::IntegerOf<std::int32_t>(Required(json, "userId"), "\"userId\"");
  const auto accessToken = Required(json, "AccessToken").get<std::string>();
  const auto scenarioToken = Required(json, "ScenarioToken").get<std::string>();
  const auto id = Api::IntegerOf<std::int32_t>(Required(json, "Id"), "\"Id\"");
  const auto scheduleId =
      Api::IntegerOf<std::int32_t>(Required(json, "ScheduleId"), "\"ScheduleId\"");

  // The constructor fills in the schedule id and access token of the present session; the stored
  // values then replace them, because the play must be reported with those it was made with.
  auto playthrough = std::make_shared<Playthrough>(scenarioToken);
  playthrough->id_ = id;
  playthrough->scheduleId_ = scheduleId;
  playthrough->userId_ = userId;
  playthrough->accessToken_ = accessToken;
  // An entry without a local id keeps the new one from the constructor, and then only its server
  // id can match it to a play that is already pending.
  if (auto local = engine::Json::TryGet<std::string>(json, "LocalId"); local && !local->empty()) {
    playthrough->localId_ = *local;
  }
  if (!actions.is_array()) {
    throw nlohmann::json::type_error::create(302, "pendingActions must be an array", &actions);
  }
  for (const nlohmann::json& entry : actions) {
    const int type = Api::IntegerOf<int>(Required(entry, "Type"), "an action's \"Type\"");
    // Checked before the cast, since a number outside the known types would give an action that
    // Update cannot send.
    if (type < 0 || type > static_cast<int>(ActionType::Stop)) {
      throw nlohmann::json::out_of_range::create(401, "unknown action type " + std::to_string(type),
                                                 &entry);
    }
    auto action = std::make_shared<PlaythroughAction>(static_cast<ActionType>(type));
    if (auto it = entry.find("Scores"); it != entry.end() && !it->is_null()) {
      action->scores = it->get<std::vector<Api::PlaythroughScore>>();
    }
    // An acknowledged action stays acknowledged: sending it again would, for a start, create the
    // playthrough a second time. A create is also acknowledged when the server id is known (files
    // of builds that did not keep the state). Anything else may not have reached the server and
    // is pending from now on, without the wait of a failure.
    const bool finished =
        engine::Json::Get<int>(entry, "State", -1) == static_cast<int>(ActionState::Finished);
    if (finished || (action->Type() == ActionType::Start && id > 0)) {
      action->SetState(ActionState::Finished);
    }
    playthrough->pendingActions_.push_back(std::move(action));
  }
  return playthrough;
}

// Tells whether two objects are copies of one play. Server ids count only above 0, as otherwise
// all plays that still have -1 would be equal. If one copy has the id 17 and the other still -1,
// the local id connects them.
bool Playthrough::SameAs(const Playthrough& a, const Playthrough& b) {
  if (a.id_ > 0 && a.id_ == b.id_) return true;
  return !a.localId_.empty() && a.localId_ == b.localId_;
}

// Writes the plays that still have unfinished actions, or does nothing while no backup path is
// set. If there are none, `deleteWhenDone` decides whether the file is deleted or left empty.
// Errors are logged and not thrown, because this also runs inside the callbacks of answers.
void Playthrough::WriteFile(bool deleteWhenDone) {
  const auto& state = S();
  if (!state.backupPath) return;
  try {
    nlohmann::ordered_json kept = nlohmann::ordered_json::array();
    for (const Ptr& p : state.pending) {
      if (p->HasUnfinishedActions()) kept.push_back(p->ToJson());
    }
    if (kept.empty() && deleteWhenDone) {
      auto deleted = engine::Files::Delete(*state.backupPath);
      if (!deleted)
        engine::Debug::LogError("Cannot delete " + *state.backupPath + ": " + deleted.Error());
      return;
    }
    if (kept.empty()) {
      engine::Debug::LogWarning("---------nothing to save");
      auto written = engine::Files::WriteAllTextAtomic(*state.backupPath, "");
      if (!written)
        engine::Debug::LogError("Cannot write " + *state.backupPath + ": " + written.Error());
      return;
    }
    // Invalid UTF-8 in a text is replaced; with the strict default, dump would throw and none of
    // the plays would be saved.
    const std::string json = kept.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    engine::Debug::LogWarning("---------  saving!");
    engine::Debug::LogError(Log::Message(
        Creator(), "Saving " + std::to_string(kept.size()) + " unreported playthroughs to disk",
        engine::LogLevel::Error));
    // The JSON contains the access tokens of the plays, so only its encrypted form goes to disk.
    auto written =
        engine::Files::WriteAllTextAtomic(*state.backupPath, Utilities::Crypto::Encrypt(json));
    if (!written)
      engine::Debug::LogError("Cannot write " + *state.backupPath + ": " + written.Error());
  } catch (...) {
    engine::Debug::LogCurrentException("Playthrough.SaveUnreportedPlaythroughsToDisk");
  }
}

// Brings the file up to date after a successful answer. Without a backup path the file has not
// been taken in yet, so it is left as it is.
void Playthrough::AfterAcknowledgement() {
  // Once the last action is acknowledged nothing is left to keep.
  if (S().backupPath) WriteFile(true);
}

// Saves the unacknowledged plays if there are any pending and a user is known. A path that is
// already set means that a load has run before, so the list in memory is written directly.
void Playthrough::SaveUnreportedPlaythroughsToDisk() {
  engine::Debug::LogWarning("---------SaveUnreportedPlaythroughsToDisk");
  if (S().pending.empty()) {
    engine::Debug::LogWarning(BoldColored("---------NOTHING TO SAVE", C::Orange));
    return;
  }
  if (!S().backupPath) {
    if (JSMediator::UserDataId() <= 0) {
      // Nobody is signed in: these plays belong to no user the platform knows.
      engine::Debug::LogWarning(
          Log::Message(Creator(), "Unreported playthroughs are not saved while nobody is signed in",
                       engine::LogLevel::Warning));
      return;
    }
    // Take in what the file holds first, so a save never drops playthroughs it has not read.
    LoadUnreportedPlaythroughsFromDisk();
  }
  WriteFile(false);
}

void Playthrough::SaveUnreportedPlaythroughsOnExit() {
  engine::Debug::LogWarning("---------SaveUnreportedPlaythroughsToDisk on EXIT");
  SaveUnreportedPlaythroughsToDisk();
}

// Takes the plays of the file into the pending list and then rewrites or deletes the file to
// match. Each entry is rebuilt separately and added only if it is not already pending. It does
// nothing while nobody is signed in, and it returns early, without the leaderboard refresh, when
// there is no file or the file as a whole cannot be read.
void Playthrough::LoadUnreportedPlaythroughsFromDisk() {
  const std::string path = OfflineFilePath();
  engine::Debug::LogWarning(BoldColored("---local playthrough:", C::Orange) + path);
  if (JSMediator::UserDataId() <= 0) {
    engine::Debug::LogWarning(
        "Not supported yet, core needs to support offline-cached user first.");
    return;
  }
  auto& state = S();
  // Set before the check for the file, so that later saves have a place to write even if nothing
  // was stored so far.
  state.backupPath = path;
  if (!engine::Files::Exists(path)) {
    engine::Debug::LogWarning(
        BoldColored("---NO local playthrough to save online found!", C::Orange));
    return;
  }

  std::vector<Ptr> loaded;
  std::vector<std::string> refused;
  auto text = engine::Files::ReadAllText(path);
  if (!text) {
    engine::Debug::LogError("Cannot read " + path + ": " + text.Error());
    return;
  }
  try {
    // An empty file is what WriteFile leaves when nothing was open, so it counts as no plays and
    // not as damage.
    const std::string json = text->empty() ? std::string() : Utilities::Crypto::Decrypt(*text);
    if (!json.empty()) {
      const nlohmann::json document = nlohmann::json::parse(json);
      if (!document.is_array()) {
        throw nlohmann::json::type_error::create(302, "expected a list of playthroughs", &document);
      }
      for (std::size_t i = 0; i < document.size(); ++i) {
        // A failure in here costs one entry. The outer handler deals with what affects the whole
        // file: text that does not decrypt, broken JSON or a document that is not a list.
        try {
          loaded.push_back(FromJson(document[i]));
        } catch (const std::exception& e) {
          // Counted from 1 for the reader: index 1 of three entries is "playthrough 2 of 3".
          refused.push_back("playthrough " + std::to_string(i + 1) + " of " +
                            std::to_string(document.size()) + " is left out (" + e.what() + ")");
        }
      }
    }
  } catch (const std::exception& e) {
    // The file must not stop the start; it is kept aside for a later look.
    MoveAside(path, e.what());
    return;
  }
  if (!refused.empty()) CopyAside(path, *text, refused);

  if (!loaded.empty()) {
    engine::Debug::Log(Log::Message(
        Creator(), "Loaded " + std::to_string(loaded.size()) + " unreported playthroughs from disk",
        engine::LogLevel::Message));
    for (const Ptr& p : loaded) {
      // The list being searched grows during the loop, so a play that stands twice in the file is
      // added only once.
      const bool known = std::any_of(state.pending.begin(), state.pending.end(),
                                     [&](const Ptr& q) { return SameAs(*q, *p); });
      // One already pending here is the newer copy of the same play.
      if (!known) state.pending.push_back(p);
    }
  }
  for (const Ptr& p : state.pending) {
    for (const ActionPtr& action : p->pendingActions_) {
      engine::Debug::LogError("Playthrough " + std::to_string(p->id_));
      engine::Debug::LogError("Action " + EnumText(action->Type()));
      engine::Debug::LogError("Scores " + ScoresText(action->scores));
      engine::Debug::LogError("State " + EnumText(action->State()));
    }
  }

  // Rewritten instead of deleted: the file stays the record until each play is acknowledged.
  const bool anyUnsent = std::any_of(state.pending.begin(), state.pending.end(),
                                     [](const Ptr& p) { return p->HasUnfinishedActions(); });
  if (anyUnsent) {
    WriteFile(false);
  } else {
    // Reached when each remaining play has only acknowledged actions or none, so there is nothing
    // left that the file would have to keep.
    engine::Debug::LogWarning(BoldColored("---DELETE Local playthroughs!!!", C::Red));
    auto deleted = engine::Files::Delete(path);
    if (!deleted) engine::Debug::LogError("Cannot delete " + path + ": " + deleted.Error());
  }
  // Runs after the rewrite as well as after the deletion; the callback may be empty, as it is
  // optional.
  if (state.leaderboardRefresh) state.leaderboardRefresh(kLeaderboardRefreshDelaySeconds);
}

}  // namespace Core::Backend
