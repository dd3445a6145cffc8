#include "ui/widgets/combat_text_spawner.h"

#include "app/brisdal_sim.h"
#include "dialogs/dialog_manager.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<CombatTextSpawner>("Core.CombatTextSpawner")
      .Field("spawnCooldown", &CombatTextSpawner::spawnCooldown)
      .Field("onlyUseCooldownInDialogs", &CombatTextSpawner::onlyUseCooldownInDialogs)
      .Field("fadeOutTime", &CombatTextSpawner::fadeOutTime);
  return true;
}();

bool InConversation() {
  return BrisdalSim::Exists() && Dialogs::DialogManager::Exists() &&
         Dialogs::DialogManager::Instance().IsInDialog();
}

}  // namespace

void CombatTextSpawner::SpawnText(const std::string& text) {
  pendingCombatTexts_.emplace_back(text, 0, spawnPos);
}

void CombatTextSpawner::SpawnText(const std::string& text, int score) {
  pendingCombatTexts_.emplace_back(text, score, spawnPos);
}

void CombatTextSpawner::SpawnText(const std::string& text, int score, engine::Color overrideColor) {
  pendingCombatTexts_.emplace_back(text, score, TextSpawnLocation::CenterScreen, overrideColor);
}

void CombatTextSpawner::SpawnTextAt(const std::string& text, int score,
                                    TextSpawnLocation location) {
  pendingCombatTexts_.emplace_back(text, score, location);
}

void CombatTextSpawner::SpawnTextAt(const std::string& text, int score,
                                    engine::Vector2 screenPosition) {
  pendingCombatTexts_.emplace_back(text, score, screenPosition);
}

void CombatTextSpawner::SpawnTextAt(const std::string& text, int score, TextSpawnLocation location,
                                    engine::Color overrideColor) {
  pendingCombatTexts_.emplace_back(text, score, location, overrideColor);
}

void CombatTextSpawner::HideAll() {
  for (auto& shown : spawnedCombatTexts_)
    if (shown.clone) engine::Destroy(shown.clone.Get());
  spawnedCombatTexts_.clear();
}

void CombatTextSpawner::Update() {
  const float dt = engine::Time::deltaTime();
  // All texts live equally long, so the finished ones are the oldest.
  for (auto& shown : spawnedCombatTexts_) shown.timeLeft -= fadeOutTime > 0 ? dt / fadeOutTime : 1;
  while (!spawnedCombatTexts_.empty() && spawnedCombatTexts_.front().timeLeft < 0) {
    if (spawnedCombatTexts_.front().clone) engine::Destroy(spawnedCombatTexts_.front().clone.Get());
    spawnedCombatTexts_.pop_front();
  }

  if (currentSpawnCooldown_ > 0) {
    currentSpawnCooldown_ -= dt;
  } else if (!pendingCombatTexts_.empty() && combatTextTemplate) {
    SpawnNext();
  }
}

void CombatTextSpawner::SpawnNext() {
  if (!combatTextPanel && !combatTextPanel.IsNull()) {
    // The panel went while the request waited: a clone would land at the scene root for good.
    engine::Debug::LogWarning(
        "Combat text panel is gone! Not showing: " + pendingCombatTexts_.front().DisplayText(),
        this);
    pendingCombatTexts_.pop_front();
    return;
  }
  CombatTextUI shown{nullptr, pendingCombatTexts_.front(), pendingCombatTexts_.front().Value() < 0,
                     1};
  pendingCombatTexts_.pop_front();
  engine::SceneObject* clone =
      engine::Instantiate(*combatTextTemplate, combatTextPanel.Get(), false);
  if (auto* label = clone->GetComponentInChildren<engine::ui::Text>(true)) {
    label->SetText(shown.info.DisplayText());
    if (shown.info.OverrideColor()) label->SetColor(*shown.info.OverrideColor());
  }
  clone->SetActive(true);
  shown.clone = clone;
  spawnedCombatTexts_.push_back(std::move(shown));
  currentSpawnCooldown_ = onlyUseCooldownInDialogs && !InConversation() ? 0 : spawnCooldown;
}

}  // namespace Core
