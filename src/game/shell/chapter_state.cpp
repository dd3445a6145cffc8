/*
 * Moves a chapter's tag and score lists between two homes: the state's own vectors and the
 * matching savegame entry. Every access goes through one lookup that yields the savegame's list
 * when the status is Finished, the weak pointer is still alive and the savegame has an entry, and
 * otherwise falls back to the own list. FinishFrom sets up the sharing; leaving Finished, Init and
 * ClearTagsAndScores end it. Because the lookup tests status and pointer, the order in which those
 * two change matters.
 */
#include "game/shell/chapter_state.h"

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "game/shell/tolvan_savegame.h"

namespace {

using Lock = ScenarioMaster::ChapterLockStatus;

// Scenes give each state its chapter and starting lock status as numbers.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<ChapterState>("ChapterState")
      .Field("chapter", &ChapterState::chapter)
      .Field("chapterLockStatus", &ChapterState::chapterLockStatus)
      .Field("chapterTags", &ChapterState::chapterTags)
      .Field("captainRelation", &ChapterState::captainRelation)
      .Field("cORelation", &ChapterState::cORelation);
  return true;
}();

}  // namespace

namespace {

// The savegame entry whose lists a Finished state uses.
TolvanSavegame::ChapterScoreAndTags* SharedEntry(const std::weak_ptr<TolvanSavegame>& shared,
                                                 const ChapterState& state) {
  // The lock status is a plain field a scene or a tool may write: only a Finished state shares.
  if (state.chapterLockStatus != Lock::Finished) return nullptr;
  std::shared_ptr<TolvanSavegame> savegame = shared.lock();
  // The local owner ends with this call, so the returned pointer holds only while someone else
  // owns the savegame. Look it up again instead of keeping it.
  return savegame ? savegame->GetDataForChapter(state.chapter) : nullptr;
}

}  // namespace

std::vector<std::string>* ChapterState::SharedTags() const {
  auto* entry = SharedEntry(sharedSavegame_, *this);
  return entry ? &entry->tags : nullptr;
}

std::vector<ChapterState::ScoreAndName>* ChapterState::SharedScores() const {
  auto* entry = SharedEntry(sharedSavegame_, *this);
  return entry ? &entry->BehaviorScores : nullptr;
}

bool ChapterState::SharesListsWithSavegame() const { return SharedTags() != nullptr; }

std::vector<std::string>& ChapterState::ChapterTags() {
  if (auto* shared = SharedTags()) return *shared;
  return chapterTags;
}

std::vector<ChapterState::ScoreAndName>& ChapterState::ScoreAndNames() {
  if (auto* shared = SharedScores()) return *shared;
  return scoreAndNames;
}

void ChapterState::StopSharing(bool keepContent) {
  // The copies must be taken before the reset, since the lookup goes through the weak pointer.
  if (keepContent && SharesListsWithSavegame()) {
    chapterTags = *SharedTags();
    scoreAndNames = *SharedScores();
  }
  sharedSavegame_.reset();
}

void ChapterState::SetChapterLockStatus(ScenarioMaster::ChapterLockStatus value) {
  // This has to run while the status is still Finished; after the assignment the lookup would
  // return null and the copies would be skipped.
  if (value != Lock::Finished) StopSharing(true);
  chapterLockStatus = value;
}

void ChapterState::Init() {
  StopSharing(true);
  scoreAndNames.clear();
}

void ChapterState::AddToScore(const std::string& name, std::int32_t amount) {
  std::vector<ScoreAndName>& scores = ScoreAndNames();
  for (ScoreAndName& entry : scores) {
    if (entry.Name == name) {
      entry.Score += amount;
      return;
    }
  }
  scores.push_back(ScoreAndName{name, amount});
}

void ChapterState::FinishFrom(const std::shared_ptr<TolvanSavegame>& savegame) {
  // The status comes first because the sharing test below fails for any other status. The savegame
  // must not be null.
  chapterLockStatus = Lock::Finished;
  sharedSavegame_ = savegame;
  captainRelation = savegame->GetCaptainRelationForChapter(chapter);
  cORelation = savegame->GetCoRelationForChapter(chapter);
  if (!SharesListsWithSavegame()) {
    engine::Debug::LogError("ChapterState: the savegame has no entry for chapter " +
                            ScenarioMaster::NameOf(chapter));
    sharedSavegame_.reset();
    chapterTags.clear();
    scoreAndNames.clear();
  }
}

void ChapterState::ClearTagsAndScores() {
  StopSharing(false);
  chapterTags.clear();
  scoreAndNames.clear();
}
