#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/scenarios/scenario_master.h"

// One chapter's progress in the game scene: its lock status and what the learner earned in it.
// The chapter state manager keeps one per chapter below its own scene object.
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
  std::vector<std::string> chapterTags;
  std::int32_t captainRelation = 0;
  std::int32_t cORelation = 0;
  std::vector<ScoreAndName> scoreAndNames;

  ScenarioMaster::Chapters Chapter() const { return chapter; }
  void SetChapter(ScenarioMaster::Chapters value) { chapter = value; }
  ScenarioMaster::ChapterLockStatus ChapterLockStatus() const { return chapterLockStatus; }
  void SetChapterLockStatus(ScenarioMaster::ChapterLockStatus value) { chapterLockStatus = value; }
  std::vector<std::string>& ChapterTags() { return chapterTags; }
  std::int32_t CaptainRelation() const { return captainRelation; }
  void SetCaptainRelation(std::int32_t value) { captainRelation = value; }
  std::int32_t CORelation() const { return cORelation; }
  void SetCORelation(std::int32_t value) { cORelation = value; }
  std::vector<ScoreAndName>& ScoreAndNames() { return scoreAndNames; }

  // A new, empty score list.
  void Init();
  // Adds to the entry named `name` (exact), appending {name, 0} first when there is none.
  void AddToScore(const std::string& name, std::int32_t amount);
};
