#pragma once

#include "engine/core/object.h"
#include "ui/panels/tween_transition_animation.h"

namespace engine::ui {
class CanvasGroup;
}

namespace Core::Gui {

// Fades a canvas group's opacity; while the group is (nearly) invisible it neither blocks
// pointers nor takes input.
class AlphaTweenTransition : public TweenTransitionAnimation<float> {
 public:
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  // The group's own pointer blocking and interactivity, remembered when the component wakes.
  bool shouldBlockRayCasts = true;
  bool shouldBeInteractable = true;

  void StopAnimating() override;
  void ResetToEditorDefaults() override;

 protected:
  std::vector<engine::TweenHandle> StartTweens(const std::optional<float>& from, const float& to,
                                               float duration) override;
  const void* TweenTarget() override { return CanvasGroup(); }
  void AssignValue(const float& value) override;
  float GetValue() override;
  std::string ValueText(const float& value) override;
  void OnAwake() override;
  void OnAnimatedHandler() override {}
  void OnCompletedHandler() override {}
  void OnCompletedToPrimaryStateHandler() override { DoCanvasAlphaCheck(); }
  void OnCompletedToSecondaryStateHandler() override { DoCanvasAlphaCheck(); }

 private:
  engine::ui::CanvasGroup* CanvasGroup();
  void DoCanvasAlphaCheck();
};

}  // namespace Core::Gui
