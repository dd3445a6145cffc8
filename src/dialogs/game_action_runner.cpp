#include "dialogs/game_action_runner.h"

#include "dialogs/game_action.h"
#include "dialogs/game_action_container.h"
#include "dialogs/game_action_set_character_portrait_text.h"
#include "dialogs/game_action_set_property.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "foundation/texts.h"
#include "game/scenarios/activity_character_setup.h"

namespace Core::Dialogs {

void GameActionRunner::Run(GameActionContainer& actions, engine::SceneObject& owner) {
  for (const std::unique_ptr<GameAction>& action : actions) {
    if (!action) continue;
    action->Owner = &owner;
    Run(*action);
  }
}

void GameActionRunner::Revert(GameActionContainer& actions) {
  for (const std::unique_ptr<GameAction>& action : actions) {
    if (action) action->Owner = nullptr;
  }
}

void GameActionRunner::Run(GameAction& action) {
  engine::SceneObject* owner = action.Owner.Get();
  if (!owner) return;
  if (auto* portrait = dynamic_cast<GameActionSetCharacterPortraitText*>(&action)) {
    const std::string text = Utilities::Texts::Exists()
                                 ? Utilities::Texts::Instance().GetText(portrait->Text)
                                 : portrait->Text;
    auto receivers = owner->GetComponents<ActivityCharacterSetup>();
    if (receivers.empty()) {
      engine::Debug::LogError("SetPortraitText has no receiver on " + owner->Name());
      return;
    }
    for (ActivityCharacterSetup* receiver : receivers) receiver->SetPortraitText(text);
  }
  // Property actions need the character's behaviour agent, which characters do not carry yet.
}

}  // namespace Core::Dialogs
