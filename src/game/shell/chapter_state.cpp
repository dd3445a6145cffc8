#include "game/shell/chapter_state.h"

#include "engine/core/type_registry.h"

namespace {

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

void ChapterState::Init() { scoreAndNames.clear(); }

void ChapterState::AddToScore(const std::string& name, std::int32_t amount) {
  for (ScoreAndName& entry : scoreAndNames) {
    if (entry.Name == name) {
      entry.Score += amount;
      return;
    }
  }
  scoreAndNames.push_back(ScoreAndName{name, amount});
}
