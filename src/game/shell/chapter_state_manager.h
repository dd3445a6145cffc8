#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/message.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/sprite.h"
#include "foundation/highlander.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/chapter_state.h"

class TolvanSavegame;

// The game scene's keeper of chapter progression: one ChapterState per chapter below its own
// object, their lock states derived from the current savegame, the behaviour scores and relation
// changes that dialogs hand out while a chapter is played, the finished chapter written into the
// savegame, and the playthrough report with its score rows. It also pumps the playthrough queue
// every 2 s of game time while it lives.
class ChapterStateManager : public Core::Utilities::Highlander<ChapterStateManager> {
 public:
  using Chapters = ScenarioMaster::Chapters;
  using LockStatus = ScenarioMaster::ChapterLockStatus;
  using TimePoint = std::chrono::system_clock::time_point;

  // One behaviour score as the score screens show it; all but the sum are scene data.
  struct TolvanScore {
    engine::Color scoreColor{1, 1, 1, 1};
    std::int32_t currentScoreSum = 0;
    std::int32_t maxScore = 0;
    // Shown on pop-ups and bars; also the key of the report's sub-value.
    std::string displayName;
    // The score key (Score.Name) this behaviour score sums.
    std::string scoreNameToAccountFor;
    engine::SpritePtr ribbonImg;
  };

  static constexpr float kPumpSeconds = 2.0f;
  static constexpr float kFeedbackVolume = 0.1f;
  static constexpr const char* kOpenNextWeekPanel = "OpenNextWeekPanel";
  static constexpr const char* kAllScoresPanel = "AllScores";
  static constexpr const char* kStarsPanel = "MyStars";
  static constexpr const char* kChapterMenu = "MainMenuPanel";

  // --- scene data
  std::vector<TolvanScore> tolvanScoresSums;
  // The token of the developer's test playthrough; distinct from the chapters' token.
  std::string debugScenarioToken = "d3b9a7";

  // --- state
  // Built at start from the states below the manager's object, in hierarchy order; this is the
  // chapter order of every walk.
  std::vector<engine::Ref<ChapterState>> chapterStates;

  std::int32_t TotalScore() const { return totalScore_; }
  // Also mirrored into the scenario driver, when there is one.
  void SetTotalScore(std::int32_t value);
  std::vector<TolvanScore>& TolvanScoresSums() { return tolvanScoresSums; }
  const std::vector<TolvanScore>& TolvanScoresSums() const { return tolvanScoresSums; }
  bool UseFakeScores() const { return useFakeScores_; }
  void SetUseFakeScores(bool value) { useFakeScores_ = value; }

  // The first state of that chapter; null when there is none.
  ChapterState* GetStateForChapter(Chapters chapter) const;
  // The chapter of the first Open state; None when no state is Open.
  Chapters GetOpenChapter() const;

  // Rebuilds every state's lock status, tags, scores and relations from the current savegame,
  // then the tracker's game tags and relations from the finished chapters, then the sums.
  void UpdateStateFromSaveGame();
  // Empties the tags and scores of every state that is not Finished (relations stay), then the
  // sums. The chapter is not used.
  void ClearScoresAndTagsForUnfinishedChapters(Chapters chapter);
  // Every behaviour score's sum over all states, and the total.
  void UpdateTolvanScoreSums();
  // Stores the played (Open) chapter into the savegame and opens the next one.
  void OpenNextChapter();
  // Finishes the current playthrough with the two score rows and writes the offline file.
  void SavePlaythrough();
  // Reports, then fills the score bars of "AllScores" and the stars of "MyStars".
  void PopulateScoreScreen();
  // The first behaviour score of the highest sum above 0; an empty record when none is above 0.
  TolvanScore GetMostProminentBehaviorScore() const;
  // The first behaviour score of the lowest sum below 50000; an empty record otherwise.
  TolvanScore GetLeastProminentBehaviorScore() const;

  // --- debug
  // Every state Open, then the chapter menu on "MainMenuPanel" refreshes its buttons.
  void OpenAll();
  // Random sums below each maximum, their total, and three game tags, for a chapter "SignOn".
  void SetFakeScores();
  // Starts a playthrough with the debug token and reports fake scores for it 5 s later.
  void SendFakePlaythrough();

  // SCORE on the bus: a behaviour score's change goes to the total and the played chapter's
  // state, a relation score to the tracker's relation; either plays the feedback sound.
  void ScoreHandler(const Core::MessageSystem::MessageData& payload);

  // New chapters are held back for a non-test learner from 7 July 2017, 00:00 to 14 July 2017,
  // 00:00, both included, on the local clock.
  static bool InReleaseWindow(TimePoint localTime);

  void OnStart() override;
  void OnOnDestroy() override;

 private:
  bool InDemoMode() const;
  // Whether a new chapter is held back now for the current learner.
  bool HoldsNextChapterBack() const;
  // The current user's current savegame as the list entry that owns it; null without one.
  std::shared_ptr<TolvanSavegame> CurrentSavegame() const;
  std::vector<ChapterState*> States() const;
  // What the Finished states hold together: their tags state by state, and their relations summed.
  struct FinishedResults {
    std::vector<std::string> tags;
    std::int32_t captain = 0;
    std::int32_t co = 0;
  };
  FinishedResults Finished() const;
  // The first behaviour score that sums the score key; null when none does.
  TolvanScore* FindScore(const std::string& key);
  engine::Routine PumpPlaythroughs();

  std::int32_t totalScore_ = 0;
  bool useFakeScores_ = false;
  bool registered_ = false;
};
