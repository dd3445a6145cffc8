#pragma once

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/result.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/chapter_state.h"

namespace engine {
class JsonWriter;
}

// One run through the four chapters: per chapter its lock status, game tags, behaviour-score
// totals and the changes of the Captain's and the CO's relations. Operations that change the
// stored result renew SaveDate and save the current user through the user handler, when one
// exists; the savegame is taken to belong to that user.
class TolvanSavegame {
 public:
  using Chapters = ScenarioMaster::Chapters;
  using LockStatus = ScenarioMaster::ChapterLockStatus;
  using TimePoint = std::chrono::system_clock::time_point;

  class ChapterScoreAndTags {
   public:
    ChapterScoreAndTags() = default;
    explicit ChapterScoreAndTags(Chapters chapter) : BelongToChapter(chapter) {}

    Chapters BelongToChapter = Chapters::None;
    ScenarioMaster::ChapterLockStatus LockStatus = ScenarioMaster::ChapterLockStatus::None;
    std::vector<ChapterState::ScoreAndName> BehaviorScores;
    std::vector<std::string> tags;
    std::int32_t CaptainRelation = 0;
    std::int32_t CORelation = 0;

    std::vector<std::string>& Tags() { return tags; }
    const std::vector<std::string>& Tags() const { return tags; }
    void SetTags(std::vector<std::string> value) { tags = std::move(value); }

    std::int32_t GetTotalBehaviorScore() const;
    // Empty lists, relations 0, Closed: the entry of a chapter that is to be played again.
    void ResetTagsAndScores();

    bool operator==(const ChapterScoreAndTags&) const = default;
  };

  // A new savegame: Id and SaveDate from the local clock, "SignOn" Open and the other three
  // chapters Closed.
  TolvanSavegame();

  std::string Id;
  TimePoint SaveDate;
  std::vector<ChapterScoreAndTags> ChapterData;

  ChapterScoreAndTags* GetDataForChapter(Chapters chapter);
  ChapterScoreAndTags* GetOpenChapterData();
  // None when no entry is Open (every chapter finished).
  Chapters GetOpenChapter() const;
  // The entry's own lists; an empty list for a chapter without an entry.
  std::vector<std::string>& GetTagsForChapter(Chapters chapter);
  std::vector<ChapterState::ScoreAndName>& GetScoresForChapter(Chapters chapter);
  // 0 for a chapter without an entry.
  std::int32_t GetCaptainRelationForChapter(Chapters chapter) const;
  std::int32_t GetCoRelationForChapter(Chapters chapter) const;
  // Without an entry for the chapter these log an error and change nothing.
  void SetCaptainRelationForChapter(std::int32_t relation, Chapters chapter);
  void SetCoRelationForChapter(std::int32_t relation, Chapters chapter);
  // Appends every tag (no duplicate test), then saves.
  void SetTagsForChapter(const std::vector<std::string>& tagList, Chapters chapter);
  // Appends each entry whose name the chapter lacks; a name already there keeps its value.
  void SetBehaviorScoresForChapter(const std::vector<ChapterState::ScoreAndName>& scoreList,
                                   Chapters chapter);
  // The Open entry becomes Finished and `chapterToOpen` Open, then saves.
  void OpenNextChapter(Chapters chapterToOpen);
  // The Open entry becomes Finished, then saves.
  void CloseLastChapter();
  std::int32_t GetTotalScore() const;

  // The stored form: "Id", "SaveDate" (invariant date and time), "ChapterData". Written
  // straight as text, as the user record is saved after every change; ToJson reads that text.
  void Write(engine::JsonWriter& out) const;
  nlohmann::ordered_json ToJson() const;
  // A new savegame whose defaults the document's members replace; members of the wrong kind
  // are an error naming them.
  static engine::Result<TolvanSavegame> FromJson(const nlohmann::json& node);

  // The stored values: Id, SaveDate and ChapterData.
  bool operator==(const TolvanSavegame& other) const;

  // The identifier of a savegame made at `when`: the culture's short date, its short time and
  // the second of the minute, joined without separators.
  static std::string MakeId(TimePoint when);

 private:
  // SaveDate = now, then the user handler stores the current user.
  void Touch();
  // An entry that stands in for a missing chapter, so callers always get a list.
  ChapterScoreAndTags& MissingEntry(Chapters chapter, const char* operation);

  ChapterScoreAndTags missing_;
};
