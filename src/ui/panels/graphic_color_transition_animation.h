#pragma once

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "ui/panels/tween_transition_animation.h"

namespace engine::ui {
class Graphic;
}

namespace Core::Gui {

// Tints a UI graphic between two colours.
class GraphicColorTransitionAnimation : public TweenTransitionAnimation<engine::Color> {
 public:
  engine::Ref<engine::ui::Graphic> graphic;
  // The two colours as they were when the component woke.
  engine::Color startValueCached;
  engine::Color endValueCached;

  GraphicColorTransitionAnimation() { _startValue = _endValue = engine::Color(0, 0, 0, 0); }

  void StopAnimating() override;
  void ResetToEditorDefaults() override { SetEndValue(engine::Color(0, 0, 0, 1)); }
  // Back to the colours found at wake-up; the image on this object takes the end colour.
  void ResetColors();

 protected:
  std::vector<engine::TweenHandle> StartTweens(const std::optional<engine::Color>& from,
                                               const engine::Color& to, float duration) override;
  const void* TweenTarget() override { return Graphic(); }
  void AssignValue(const engine::Color& value) override;
  engine::Color GetValue() override;
  std::string ValueText(const engine::Color& value) override;
  void OnAwake() override;
  void OnAnimatedHandler() override {}
  void OnCompletedHandler() override {}
  void OnCompletedToPrimaryStateHandler() override {}
  void OnCompletedToSecondaryStateHandler() override {}

 private:
  engine::ui::Graphic* Graphic();
};

}  // namespace Core::Gui
