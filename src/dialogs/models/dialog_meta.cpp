/*
 * Filters the spawn actions by dynamic type: one method collects each match, the other stops at
 * the first and looks its text up at call time.
 */
#include "dialogs/models/dialog_meta.h"

#include "dialogs/game_action_set_character_portrait_text.h"
#include "foundation/texts.h"

namespace Core::Dialogs::Models {

// The pointers own nothing and are good only while SpawnGameActions keeps its actions.
std::vector<GameActionSetProperty*> DialogMeta::GetAllGameActionSetproperties() const {
  std::vector<GameActionSetProperty*> result;
  for (const auto& action : SpawnGameActions) {
    if (auto* property = dynamic_cast<GameActionSetProperty*>(action.get())) {
      result.push_back(property);
    }
  }
  return result;
}

std::optional<std::string> DialogMeta::GetCharacterPortraitText() const {
  for (const auto& action : SpawnGameActions) {
    if (auto* portrait = dynamic_cast<GameActionSetCharacterPortraitText*>(action.get())) {
      return Utilities::Texts::Instance().GetText(portrait->Text);
    }
  }
  return std::nullopt;
}

}  // namespace Core::Dialogs::Models
