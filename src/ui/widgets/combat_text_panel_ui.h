#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/ui/rect_transform.h"
#include "ui/widgets/floating_text_spawner.h"

namespace Core {

// Where and how the older pop-up texts appear: positions are in the panel's coordinates (origin
// at its centre), the screen mapped to the template canvas's reference resolution. It sets up the
// combat-text spawner on its own object when it starts.
class CombatTextPanelUI : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> combatTextTemplate;
  TextSpawnLocation spawnPos = TextSpawnLocation::OnMouse;
  engine::Color positiveScoreColor{0, 1, 0, 1};
  engine::Color negativeScoreColor{1, 0, 0, 1};
  engine::Color zeroScoreColor{0.5f, 0.5f, 0.5f, 1};
  engine::Ease fadeOutEase = engine::Ease::InQuint;
  float fadeOutTime = 3;
  // Units per 1/60 s.
  float riseSpeed = 0.5f;
  float spawnCooldown = 0.8f;
  bool onlyUseCooldownInDialogs = true;
  engine::Ref<engine::ui::RectTransform> centerScreen;
  engine::Ref<engine::ui::RectTransform> leftOnScreen;
  engine::Ref<engine::ui::RectTransform> leftAboveTarget;
  float randomPositionPadding = 100;
  bool forceOnScreen = true;
  bool useNegativeScoreFalling = false;
  float fallingScoreSpawnPadding = 50;

  engine::Event<engine::Vector3> TextSpawnedAtRandomLocation;
  engine::Event<engine::Vector3> TextSpawnedNearMouse;
  float ReferenceResolutionX = 800;
  float ReferenceResolutionY = 600;

  engine::ui::RectTransform& RectTransform() const;
  engine::Vector3 GetSpawnPos(TextSpawnLocation location);
  engine::Vector3 GetSpawnPos(engine::Vector2 screenPos) const;
  void EnsurePositionIsOnScreen(engine::Vector3& position) const;
  engine::Vector3 GetMouseToScreenPos();
  engine::Vector3 GetTargetToScreenPos();
  engine::Vector3 GetRandomScreenPos();
  engine::Color GetScoreColor(int score) const;

 protected:
  void Start() override;
};

}  // namespace Core
