#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/message.h"
#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace Core {
class Character;
}

// The game-wide story state that dialogs and scenarios test: recorded game tags (always lower
// case, in the order of recording) and one relation value per character towards the learner.
// Dialog tags holding "addgametag" or "removegametag" record or remove a tag through the bus.
class TolvanScoreAndTagTracker : public Core::Utilities::Highlander<TolvanScoreAndTagTracker> {
 public:
  struct CharacterAndRealtion {
    engine::Ref<Core::Character> Character;
    std::int32_t Relation = 0;
  };

  std::vector<std::string> recordedGameTags;
  // One entry per character of the scene, added by the character registry with relation 0.
  std::vector<CharacterAndRealtion> charactersAndRealtions;
  // Scene data: the game tags belonging to each chapter, for the developer tools.
  std::vector<std::string> boardingTags;
  std::vector<std::string> preInspectionsTags;
  std::vector<std::string> jobPlanningTags;
  std::vector<std::string> auditTags;

  const std::vector<std::string>& RecordedGameTags() const { return recordedGameTags; }
  // Replaces the list whole, as given (the chapter logic restores saved tags this way).
  void SetRecordedGameTags(std::vector<std::string> tags) { recordedGameTags = std::move(tags); }
  std::vector<CharacterAndRealtion>& CharactersAndRealtions() { return charactersAndRealtions; }
  const std::vector<std::string>& BoardingTags() const { return boardingTags; }
  const std::vector<std::string>& PreInspectionsTags() const { return preInspectionsTags; }
  const std::vector<std::string>& JobPlanningTags() const { return jobPlanningTags; }
  const std::vector<std::string>& AuditTags() const { return auditTags; }

  // Whether the lower-cased tag is recorded; false when nothing is recorded.
  bool HasGameTag(const std::string& tagString) const;
  // Appends the lower-cased tag unless it is already recorded.
  void SetGameTag(const std::string& tagString);
  // Removes the first occurrence of the lower-cased tag; nothing when absent.
  void RemoveGameTag(const std::string& tagString);
  // The text after the last ":" of `tag`, or the whole tag without one (case kept).
  static std::string GetSubTag(const std::string& tag);

  // The first entry whose character's object is named `characterName` (exact); null, with an
  // error line, when there is none.
  CharacterAndRealtion* GetCharacterAndRealtion(const std::string& characterName);
  // No value for a character without an entry.
  std::optional<std::int32_t> GetCharacterRelation(const std::string& characterName);
  // Both change nothing for a character without an entry (beyond the lookup's error line).
  void ChangeCharacterRelationBy(const std::string& characterName, std::int32_t change);
  void SetCharacterRelation(const std::string& characterName, std::int32_t newValue);

  // DIALOG_TAG: the marker may stand anywhere in the tag, in any case.
  void DialogTagHandler(const Core::MessageSystem::MessageData& payload);

  void OnStart() override;
  void OnOnDestroy() override;
};
