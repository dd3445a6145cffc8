#pragma once

#include "app/int_event.h"
#include "ui/panels/value_animation.h"

namespace Core::Gui {

// Steps are whole numbers; the event is raised only when the number changes.
class IntValueAnimation : public ValueAnimation<int, IntEvent> {
 public:
  int initialValue = 0;
  // Raise the events with the current value when the component starts.
  bool invokeOnStart = false;

  int InitialValue() override { return initialValue; }
  void SetInitialValue(int value) override;
  using ValueAnimation::SetTargetValue;
  void SetTargetValue(int target) override { ValueAnimation::SetTargetValue(target); }

  void Start() override;
};

}  // namespace Core::Gui
