#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/scenarios/scenario_master.h"

class TolvanSavegame;

// One chapter's progress in the game scene: its lock status and what the learner earned in it.
// The chapter state manager keeps one per chapter below its own scene object.
//
// A Finished state shares its tag list and score list with its chapter's entry in the savegame,
// so the two see each other's changes. Any other state holds lists of its own: a state that is
// played again, or cleared for a new start, must never touch the stored results.
class ChapterState : public engine::Component {
 public:
  // One behaviour-score total; savegames store the same record.
  struct ScoreAndName {
    std::string Name;
    std::int32_t Score = 0;
    bool operator==(const ScoreAndName&) const = default;
  };

  ScenarioMaster::Chapters chapter = ScenarioMaster::Chapters::None;
  ScenarioMaster::ChapterLockStatus chapterLockStatus = ScenarioMaster::ChapterLockStatus::None;
  // The state's own lists; read them through ChapterTags() and ScoreAndNames(), which give the
  // savegame's lists while they are shared.
  std::vector<std::string> chapterTags;
  std::int32_t captainRelation = 0;
  std::int32_t cORelation = 0;
  std::vector<ScoreAndName> scoreAndNames;

  ScenarioMaster::Chapters Chapter() const { return chapter; }
  void SetChapter(ScenarioMaster::Chapters value) { chapter = value; }
  ScenarioMaster::ChapterLockStatus ChapterLockStatus() const { return chapterLockStatus; }
  // Leaving Finished ends the sharing: the state keeps copies of what it showed.
  void SetChapterLockStatus(ScenarioMaster::ChapterLockStatus value);
  std::vector<std::string>& ChapterTags();
  std::int32_t CaptainRelation() const { return captainRelation; }
  void SetCaptainRelation(std::int32_t value) { captainRelation = value; }
  std::int32_t CORelation() const { return cORelation; }
  void SetCORelation(std::int32_t value) { cORelation = value; }
  std::vector<ScoreAndName>& ScoreAndNames();

  // A new, empty score list of the state's own.
  void Init();
  // Adds to the entry named `name` (exact), appending {name, 0} first when there is none.
  void AddToScore(const std::string& name, std::int32_t amount);

  // Finished, with the tag and score lists of this chapter's entry in `savegame` (the same lists,
  // not copies) and its two relation changes.
  void FinishFrom(const std::shared_ptr<TolvanSavegame>& savegame);
  // Empties the tag and score lists. A shared list is never emptied: the state gets empty lists
  // of its own instead, so the savegame keeps its results.
  void ClearTagsAndScores();
  // Whether the lists are the savegame's at the moment.
  bool SharesListsWithSavegame() const;

 private:
  // The lists of the savegame entry a Finished state uses; null when the state uses its own.
  std::vector<std::string>* SharedTags() const;
  std::vector<ScoreAndName>* SharedScores() const;
  void StopSharing(bool keepContent);

  std::weak_ptr<TolvanSavegame> sharedSavegame_;
};
