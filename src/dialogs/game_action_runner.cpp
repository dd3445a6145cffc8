#include "dialogs/game_action_runner.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "characters/ai_agent.h"
#include "dialogs/game_action.h"
#include "dialogs/game_action_container.h"
#include "dialogs/game_action_set_character_portrait_text.h"
#include "dialogs/game_action_set_property.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "foundation/texts.h"
#include "game/scenarios/activity_character_setup.h"

namespace Core::Dialogs {

namespace {

// Numbers in dialog files are written the invariant way: an optional sign, digits and for a
// decimal a "." point. Blanks around them are allowed; anything else makes the value a text.
std::string_view NumberText(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

// Out of the 32-bit range is no whole number here; it then counts as a decimal.
std::optional<int> ParseWholeNumber(const std::string& value) {
  const std::string_view text = NumberText(value);
  if (text.empty()) return std::nullopt;
  int number = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || at != end) return std::nullopt;
  return number;
}

std::optional<float> ParseDecimal(const std::string& value) {
  const std::string_view text = NumberText(value);
  if (text.empty()) return std::nullopt;
  float number = 0.0f;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, number, std::chars_format::fixed);
  // An infinite or not-a-number sum would poison the property for good; such a value is text.
  if (error != std::errc() || at != end || !std::isfinite(number)) return std::nullopt;
  return number;
}

}  // namespace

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
  if (auto* property = dynamic_cast<GameActionSetProperty*>(&action)) {
    AIAgent* agent = owner->GetComponent<AIAgent>();
    if (!agent) return;
    PropertyBag& bag = agent->Properties();
    if (const std::optional<int> whole = ParseWholeNumber(property->Value)) {
      bag.ModifyProperty(property->PropertyName, *whole);
    } else if (const std::optional<float> decimal = ParseDecimal(property->Value)) {
      bag.ModifyProperty(property->PropertyName, *decimal);
    } else {
      bag.ModifyProperty(property->PropertyName, property->Value);
    }
  }
}

}  // namespace Core::Dialogs
