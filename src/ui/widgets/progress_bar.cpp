/*
 * Turns a value within a range into a fill share from 0 to 1 and moves the image towards it. The
 * setters for the value and both ends clamp their input and go through UpdateValue, which sets the
 * share at once or runs a tween. Both ways end in SetProgress, which updates the observable and
 * the image together.
 */
#include "ui/widgets/progress_bar.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ProgressBar>("Core.Gui.ProgressBar")
      .Field("isAnimated", &ProgressBar::isAnimated)
      .Field("animationDuration", &ProgressBar::animationDuration)
      .Field("max", [](ProgressBar& b, const nlohmann::json& j) { b.SetMax(j.get<float>()); })
      .Field("min", [](ProgressBar& b, const nlohmann::json& j) { b.SetMin(j.get<float>()); });
  return true;
}();

}  // namespace

// The tween handle and the observable are not copied, so a copy does not steer the original's
// running animation.
ProgressBar::ProgressBar(const ProgressBar& other)
    : PropertyBindingSystem::ObservableBehaviour(other),
      isAnimated(other.isAnimated),
      animationDuration(other.animationDuration),
      animationEasing(other.animationEasing),
      value_(other.value_),
      image_(other.image_),
      max_(other.max_),
      min_(other.min_) {}

void ProgressBar::SetValue(float value) {
  value_ = std::clamp(value, min_, max_);
  UpdateValue();
}

// The setters keep 0 <= min <= max, which std::clamp relies on: with a maximum of 1000,
// SetMin(5000) gives 1000.
void ProgressBar::SetMax(float value) {
  max_ = std::clamp(value, min_, std::numeric_limits<float>::max());
  UpdateValue();
}

void ProgressBar::SetMin(float value) {
  min_ = std::clamp(value, 0.0f, max_);
  UpdateValue();
}

void ProgressBar::SetProgress(float value) {
  // Also cuts off an elastic overshoot: 1.1 is shown as a full bar.
  value = std::clamp(value, 0.0f, 1.0f);
  if (progress_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {})) {
    if (engine::ui::Image* image = Image()) image->SetFillAmount(value);
  }
}

engine::ui::Image* ProgressBar::Image() {
  // The found image is remembered; while there is none, each call searches again.
  if (image_) return image_.Get();
  for (auto* image : Owner().GetComponentsInChildren<engine::ui::Image>(true)) {
    if (image->type() == engine::ui::Image::Type::Filled) {
      image_ = image;
      break;
    }
  }
  return image_.Get();
}

void ProgressBar::UpdateValue() {
  // In a range of 0 to 1000, 250 gives 0.25. An empty range gives 0 instead of dividing by zero.
  const float target = max_ == min_ ? 0 : (value_ - min_) / (max_ - min_);
  if (!isAnimated || !engine::Application::isPlaying()) {
    SetProgress(target);
    return;
  }
  // Retargeting the running tween avoids a second one writing the same share.
  if (tweener_.IsActive()) {
    tweener_.ChangeEndValue(target, animationDuration);
    tweener_.Restart();
    return;
  }
  const engine::Ref<ProgressBar> self(this);
  tweener_ = engine::Tweens::To<float>([self] { return self ? self->Progress() : 0.0f; },
                                       [self](float p) {
                                         if (self) self->SetProgress(p);
                                       },
                                       target, animationDuration);
  tweener_.SetEase(Animation::AnimationEnumConverter::AsTweenEase(animationEasing));
  tweener_.SetTarget(this);
  // Clearing the handle makes the next change start a new tween.
  tweener_.OnKill([self] {
    if (self) self->tweener_ = {};
  });
}

}  // namespace Core::Gui
