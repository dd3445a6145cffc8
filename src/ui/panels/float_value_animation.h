#pragma once

#include <functional>
#include <memory>

#include "app/float_event.h"
#include "app/scene_event.h"
#include "ui/panels/value_animation.h"

namespace Core::Gui {

class FloatValueAnimation : public ValueAnimation<float, FloatEvent> {
 public:
  // Fetches the initial value once, on its first read: through the wired event when asked to,
  // else the stored number. After that first read the value is fixed for good.
  class FloatInitializer {
   public:
    // A wired listener answers by calling the callback with its value.
    using FloatActionEvent = SceneEvent<std::function<void(float)>>;

    float initialValue = 0;
    bool useDelegate = false;
    FloatActionEvent floatDelegate;
    bool isValueLocked = false;

    float GetValue();
    void SetValue(float value) { initialValue = value; }
  };

  std::shared_ptr<FloatInitializer> initializer;

  float InitialValue() override;
  void SetInitialValue(float value) override;
  using ValueAnimation::SetTargetValue;
  void SetTargetValue(float target) override { ValueAnimation::SetTargetValue(target); }

 private:
  FloatInitializer& Initializer();
};

}  // namespace Core::Gui
