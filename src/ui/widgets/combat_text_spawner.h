#pragma once

#include <deque>
#include <optional>
#include <string>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "foundation/highlander.h"
#include "ui/widgets/floating_text_spawner.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {
class Text;
}

namespace Core {

class CombatTextPanelUI;

// The older pop-up score texts, used only where a scene has no floating-text spawner. Every
// request waits in a queue; outside conversations one is shown per frame, inside them one per
// cooldown. A shown text is a clone of the template under the panel object that lives for the
// fade-out time. Without a template (a spawner nobody configured) requests stay queued, since
// there is nothing to show them on. Main thread only.
class CombatTextSpawner : public Utilities::Highlander<CombatTextSpawner> {
 public:
  // One shown text.
  struct CombatTextUI {
    engine::Ref<engine::SceneObject> clone;
    FloatingTextInfo info;
    bool negativeScore = false;
    // Runs from 1 to 0 over the fade-out time.
    float timeLeft = 1;
    float padding = 20;
  };

  // Settings, copied in by the panel that configures the spawner.
  engine::Ref<engine::SceneObject> combatTextTemplate;
  engine::Ref<engine::SceneObject> combatTextPanel;
  float spawnCooldown = 0;
  bool onlyUseCooldownInDialogs = true;
  engine::Ease fadeOutEase = engine::Ease::InQuint;
  // The panel's default location and text lifetime.
  TextSpawnLocation spawnPos = TextSpawnLocation::OnMouse;
  float fadeOutTime = 3;

  void SpawnText(const std::string& text);
  void SpawnText(const std::string& text, int score);
  // With a colour the text appears at the screen centre.
  void SpawnText(const std::string& text, int score, engine::Color overrideColor);
  void SpawnTextAt(const std::string& text, int score, TextSpawnLocation location);
  void SpawnTextAt(const std::string& text, int score, engine::Vector2 screenPosition);
  void SpawnTextAt(const std::string& text, int score, TextSpawnLocation location,
                   engine::Color overrideColor);
  // Removes every shown text; waiting requests stay queued.
  void HideAll();

  const std::deque<FloatingTextInfo>& PendingCombatTexts() const { return pendingCombatTexts_; }
  const std::deque<CombatTextUI>& SpawnedCombatTexts() const { return spawnedCombatTexts_; }
  float CurrentSpawnCooldown() const { return currentSpawnCooldown_; }

 protected:
  void Update() override;

 private:
  void SpawnNext();
  // Position, colour and fade by the panel's settings.
  void Place(const CombatTextUI& shown, engine::SceneObject& clone, CombatTextPanelUI& panelUi,
             engine::ui::Text* label);

  std::deque<CombatTextUI> spawnedCombatTexts_;
  std::deque<FloatingTextInfo> pendingCombatTexts_;
  float currentSpawnCooldown_ = 0;
};

}  // namespace Core
