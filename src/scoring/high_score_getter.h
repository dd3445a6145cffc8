#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/scene_event.h"
#include "engine/core/debug.h"
#include "engine/core/routine.h"
#include "foundation/highlander.h"
#include "foundation/string_observable.h"

namespace Core {

// One leaderboard row.
class CoWorkerAndScore {
 public:
  CoWorkerAndScore(std::string name, int score, std::string department, std::string firstName,
                   std::string lastName)
      : name(std::move(name)),
        score(score),
        department(std::move(department)),
        firstName(std::move(firstName)),
        lastName(std::move(lastName)) {}

  std::string name;
  int score = 0;
  std::string department;
  std::string firstName;
  std::string lastName;
};

// Fetches the learner's company leaderboard (overall, national and department lists) from the
// platform and keeps the learner's own high score for bound views. Each list is requested with
// its own scope; a failed request leaves every list and the known high score as they were and
// raises onScoresRequestFailed instead of that list's updated event.
class HighScoreGetter : public Utilities::Highlander<HighScoreGetter> {
 public:
  // The request scope of each list.
  static constexpr const char* kCompanyScope = "company";
  static constexpr const char* kNationalScope = "national";
  static constexpr const char* kDepartmentScope = "department";
  static constexpr const char* kResource = "/api/v1/leaderboards/high_score/";

  // Scene settings.
  int numberOfEntries = 10;
  bool updatehighScoreList = false;
  bool updateNationalHighscoreList = false;
  bool updateDepartmentHighscoreList = false;
  bool debugEnabled = true;
  bool testMode = false;
  // The platform's product whose board is asked for.
  std::string productId = "7913";
  // The platform's API host; empty: the session's API root.
  std::string apiHost;

  SceneEvent<> onHighScoresUpdated;
  SceneEvent<> onNationalScoresUpdated;
  SceneEvent<> onDepartmentScoresUpdated;
  // Once for every list whose request failed (no connection, an error status).
  SceneEvent<> onScoresRequestFailed;

  // Installs the refresh that the playthrough queue asks for once it has restored pending plays.
  void OnAwake() override;
  void OnStart() override;

  // Waits `delay` seconds of game time, then requests the enabled lists one after another.
  void UpdateScoresFromServer(float delay);

  std::vector<CoWorkerAndScore>& HighScoreList() { return highScoreList_; }
  std::vector<CoWorkerAndScore>& NationalHighScoreList() { return nationalHighscoreList_; }
  std::vector<CoWorkerAndScore>& DepartmentHighscoreList() { return departmentHighscoreList_; }

  const std::string& CurrentPlayerHighscore() const { return currentPlayerHighscore_.Value(); }
  void SetCurrentPlayerHighscore(const std::string& value);
  int CurrentPlayerHighscoreAsNumber() const { return currentPlayerHighscoreAsNumber_; }
  void SetCurrentPlayerHighscoreAsNumber(int value);
  const std::string& CurrentPlayerName() const { return currentPlayerName_; }
  float DelayToLoad() const { return delayToLoad_; }

  // The address of one list's request.
  std::string RequestUrl(const std::string& scope) const;

  static std::string UsernameFromUserJSON(const nlohmann::json& user);
  static std::optional<std::string> FirstNameFromUserJSON(const nlohmann::json& user);
  static std::optional<std::string> LastNameFromUserJSON(const nlohmann::json& user);

 private:
  struct Outcome {
    bool failed = false;
  };

  engine::Routine Fetch();
  engine::Routine RefreshList(std::vector<CoWorkerAndScore>* list, std::string scope,
                              std::shared_ptr<Outcome> outcome);
  // A list's updated event, or the failure event when its request failed.
  void Tell(const Outcome& outcome, const SceneEvent<>& updated) const;
  void ReadReply(const nlohmann::json& reply, std::vector<CoWorkerAndScore>& list);
  std::string ApiHostName() const;
  void Write(engine::LogLevel level, const std::string& text) const;

  std::vector<CoWorkerAndScore> highScoreList_;
  std::vector<CoWorkerAndScore> nationalHighscoreList_;
  std::vector<CoWorkerAndScore> departmentHighscoreList_;
  PropertyBindingSystem::StringObservable currentPlayerHighscore_{"CurrentPlayerHighscore"};
  int currentPlayerHighscoreAsNumber_ = -1;
  std::string currentPlayerName_;
  float delayToLoad_ = 0;
};

}  // namespace Core
