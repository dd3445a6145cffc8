#include "game/shell/tolvan_score_and_tag_tracker.h"

#include <algorithm>

#include "characters/character.h"
#include "dialogs/text_case.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TolvanScoreAndTagTracker>("TolvanScoreAndTagTracker");
  return true;
}();

}  // namespace

bool TolvanScoreAndTagTracker::HasGameTag(const std::string& tagString) const {
  if (recordedGameTags.empty()) return false;
  const std::string lower = Core::Dialogs::ToLowerInvariant(tagString);
  return std::find(recordedGameTags.begin(), recordedGameTags.end(), lower) !=
         recordedGameTags.end();
}

TolvanScoreAndTagTracker::CharacterAndRealtion* TolvanScoreAndTagTracker::GetCharacterAndRealtion(
    const std::string& characterName) {
  for (auto& entry : charactersAndRealtions) {
    if (const Core::Character* character = entry.Character.Get();
        character && character->Owner().Name() == characterName) {
      return &entry;
    }
  }
  engine::Debug::LogError("Charcter " + characterName + " not found");
  return nullptr;
}

std::optional<std::int32_t> TolvanScoreAndTagTracker::GetCharacterRelation(
    const std::string& characterName) {
  if (const CharacterAndRealtion* entry = GetCharacterAndRealtion(characterName)) {
    return entry->Relation;
  }
  return std::nullopt;
}
