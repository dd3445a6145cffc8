#pragma once

#include "engine/core/component.h"

namespace engine::ui {

// Per-subtree alpha and interaction switches, combined up the hierarchy
// until a group that ignores its parents.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static float EffectiveAlpha(const SceneObject& object);
  static bool AllowsInteraction(const SceneObject& object);
  static bool AllowsRaycasts(const SceneObject& object);
};

}  // namespace engine::ui
