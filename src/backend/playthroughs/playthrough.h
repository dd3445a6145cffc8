#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/api/playthrough_score.h"
#include "engine/promise/promise.h"

namespace Core::Backend {

// Reports each play of a scenario to the backend: created on the server when it starts, stopped
// with the final scores when it ends. Every server call is an action queued per playthrough and
// sent strictly in order, waiting after a call in flight (20 s) and after a failure (10 s), with
// no limit on retries. Playthroughs with unsent actions are kept, encrypted, in "gamedata.json"
// in the persistent data folder and sent again after a restart. The caller pumps
// ProcessActions() every second or two. Main thread only.
//
// The offline file mirrors the pending list: it is rewritten whenever an action is acknowledged
// (and deleted once nothing is left to send), and loading it merges its playthroughs into the
// pending ones (by server id, else by a local id kept in the file) and rewrites it, instead of
// deleting it before anything was re-sent. The file keeps each action's state and the server id,
// so an acknowledged action is never sent again after a restart; an action that was in flight or
// failed comes back pending. A playthrough of the file that cannot be read is left out with an
// error, and the file is copied aside first so that it is not lost.
class Playthrough : public std::enable_shared_from_this<Playthrough> {
 public:
  enum class ActionType { Start = 0, Update = 1, Stop = 2 };
  enum class ActionState { Pending = 0, Processing = 1, Failed = 2, Finished = 3 };

  using Clock = std::chrono::system_clock;
  using Scores = std::optional<std::vector<Api::PlaythroughScore>>;
  using Ptr = std::shared_ptr<Playthrough>;

  static constexpr const char* kOfflineFileName = "gamedata.json";

  // One queued server call.
  class PlaythroughAction : public std::enable_shared_from_this<PlaythroughAction> {
   public:
    static constexpr int c_processingStateTimeoutSeconds = 20;
    static constexpr int c_failedStateTimeoutSeconds = 10;

    explicit PlaythroughAction(ActionType type);

    ActionType Type() const { return type_; }
    ActionState State() const { return state_; }
    // UTC: the construction time, then the time of every state change.
    Clock::time_point StateUpdatedTime() const { return stateUpdatedTime_; }

    // Sends the action unless it is finished or still waiting (see the class comment).
    void Update(Playthrough& playthrough);

    Scores scores;

   private:
    // The offline file restores acknowledged actions as such.
    friend class Playthrough;

    void SetState(ActionState state);
    void Settle(bool success);

    ActionType type_;
    ActionState state_ = ActionState::Pending;
    Clock::time_point stateUpdatedTime_;
  };
  using ActionPtr = std::shared_ptr<PlaythroughAction>;

  // A play of the scenario with that token (ArgumentNullException for an empty one); id -1, the
  // session's schedule id and access token.
  explicit Playthrough(std::string scenarioToken);

  // Starts and returns a new playthrough, which becomes Current; an unfinished previous one stays
  // pending (with a warning).
  static Ptr Start(const std::string& scenarioToken);
  static const Ptr& Current();

  // Queues an update (ArgumentNullException for none; InvalidOperationException after Finish).
  void Update(Scores scores);
  // Queues the stop; a second call only warns.
  void Finish(Scores scores);
  // Resolves once the server gave the playthrough its id.
  engine::Promise<void> WhenStarted();

  // One step for every pending playthrough, in start order.
  static void ProcessActions();
  static void Init() { LoadUnreportedPlaythroughsFromDisk(); }
  static void SaveUnreportedPlaythroughsToDisk();
  static void LoadUnreportedPlaythroughsFromDisk();
  // A quit handler; nothing connects it, since the file already follows every acknowledgement.
  static void SaveUnreportedPlaythroughsOnExit();

  struct ScoreInfo {
    std::string ScenarioToken;
    int TotalScore = 0;
    int TotalPercentageScore = 0;
  };
  // Per playthrough of the signed-in user: the high-score sum and the percentage of its unsent
  // stop (0, 0 without one).
  static std::vector<ScoreInfo> GetUnreportedPlaythroughScoreInfos();
  // The pending playthroughs of the signed-in user.
  static std::vector<Ptr> UserPlaythroughs();
  static const std::vector<Ptr>& PendingPlaythroughs();
  static std::string OfflineFilePath();

  // Called with a delay of 2 s once pending playthroughs were restored, so the leaderboard can
  // reload after that delay; the score subsystem installs its refresh here.
  static void SetLeaderboardRefresh(std::function<void(float delaySeconds)> refresh);

  // Forgets every pending playthrough and the loaded state (tests, a full restart).
  static void ResetState();

  const std::string& ScenarioToken() const { return scenarioToken_; }
  std::int32_t Id() const { return id_; }
  std::int32_t ScheduleId() const { return scheduleId_; }
  std::int32_t UserId() const { return userId_; }
  const std::string& AccessToken() const { return accessToken_; }
  const std::vector<ActionPtr>& PendingActions() const { return pendingActions_; }
  bool IsStartedLocally() const { return isStartedLocally_; }
  bool IsFinishedLocally() const { return isFinishedLocally_; }

 private:
  void StartInternal();
  void Enqueue(ActionType type, Scores scores);
  // Drops finished actions, then steps the first one left.
  void ProcessPendingActions();
  bool HasUnfinishedActions() const;

  nlohmann::ordered_json ToJson() const;
  static Ptr FromJson(const nlohmann::json& json);
  static bool SameAs(const Playthrough& a, const Playthrough& b);

  // Writes the pending list to the file (the part of saving after the checks). With nothing left
  // to send the file is emptied, or deleted when `deleteWhenDone`.
  static void WriteFile(bool deleteWhenDone);
  // Rewrites the file after an acknowledgement, once it is in use.
  static void AfterAcknowledgement();

  bool isStartedLocally_ = false;
  bool isFinishedLocally_ = false;
  std::vector<ActionPtr> pendingActions_;
  std::string scenarioToken_;
  std::int32_t id_ = -1;
  std::int32_t scheduleId_ = 0;
  std::int32_t userId_ = 0;
  std::string accessToken_;
  // Tells a playthrough apart before the server gave it an id; kept in the file.
  std::string localId_;
};

}  // namespace Core::Backend
