#pragma once

#include <limits>

#include "engine/core/object.h"
#include "engine/tween/tweener_handle.h"
#include "engine/ui/image.h"
#include "foundation/float_observable.h"
#include "foundation/observable_behaviour.h"
#include "ui/panels/easing.h"

namespace Core::Gui {

// A bar whose fill follows a value between a minimum and a maximum, animated. The fill share is
// the bindable "Progress".
class ProgressBar : public PropertyBindingSystem::ObservableBehaviour {
 public:
  using Easing = Animation::Easing;

  ProgressBar() = default;
  ProgressBar(const ProgressBar& other);

  bool isAnimated = true;
  float animationDuration = 0.5f;
  Easing animationEasing = Easing::OutElastic;

  float Value() const { return value_; }
  void SetValue(float value);
  float Max() const { return max_; }
  void SetMax(float value);
  float Min() const { return min_; }
  void SetMin(float value);
  float Progress() const { return progress_.Value(); }
  void SetProgress(float value);
  // The set image, else the first filled image below the bar (inactive ones included).
  engine::ui::Image* Image();
  void SetImage(engine::ui::Image* image) { image_ = image; }

 private:
  void UpdateValue();

  float value_ = 0;
  engine::TweenerHandle<float> tweener_;
  engine::Ref<engine::ui::Image> image_;
  float max_ = 1000;
  float min_ = 0;
  PropertyBindingSystem::FloatObservable progress_{"Progress"};
};

}  // namespace Core::Gui
