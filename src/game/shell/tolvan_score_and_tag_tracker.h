#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace Core {
class Character;
}

// The game-wide story state that dialogs and scenarios test: recorded game tags (always lower
// case) and one relation value per character towards the learner.
class TolvanScoreAndTagTracker : public Core::Utilities::Highlander<TolvanScoreAndTagTracker> {
 public:
  struct CharacterAndRealtion {
    engine::Ref<Core::Character> Character;
    std::int32_t Relation = 0;
  };

  std::vector<std::string> recordedGameTags;
  std::vector<CharacterAndRealtion> charactersAndRealtions;

  // Whether the lower-cased tag is recorded; false when nothing is recorded.
  bool HasGameTag(const std::string& tagString) const;
  // The first entry whose character's object is named `characterName` (exact); null, with an
  // error line, when there is none.
  CharacterAndRealtion* GetCharacterAndRealtion(const std::string& characterName);
  // No value for a character without an entry.
  std::optional<std::int32_t> GetCharacterRelation(const std::string& characterName);
};
