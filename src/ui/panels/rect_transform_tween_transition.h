#pragma once

#include "engine/core/object.h"
#include "ui/panels/tween_transition_animation.h"

namespace engine::ui {
class RectTransform;
}

namespace Core::Gui {

// Moves and resizes a UI rectangle to the anchored position and size of one of two reference
// rectangles.
class RectTransformTweenTransition
    : public TweenTransitionAnimation<engine::Ref<engine::ui::RectTransform>> {
 public:
  using RectRef = engine::Ref<engine::ui::RectTransform>;

  bool syncStart = false;  // kept for the scene data; nothing reads it
  RectRef rectTransform;

  void StopAnimating() override;
  void ResetToEditorDefaults() override {}
  // Puts the rectangle onto the start reference at once (nothing without one).
  void SyncStart();

 protected:
  std::vector<engine::TweenHandle> StartTweens(const std::optional<RectRef>& from,
                                               const RectRef& to, float duration) override;
  const void* TweenTarget() override { return RectTransform(); }
  void AssignValue(const RectRef& value) override;
  // Not supported: the rectangle's pose is no reference rectangle.
  RectRef GetValue() override;
  std::string ValueText(const RectRef& value) override;
  void OnAwake() override;
  void OnTweensKilled(int count) override;
  void OnAnimatedHandler() override {}
  void OnCompletedHandler() override {}
  void OnCompletedToPrimaryStateHandler() override {}
  void OnCompletedToSecondaryStateHandler() override {}

 private:
  engine::ui::RectTransform* RectTransform();
};

}  // namespace Core::Gui
