#include "ui/panels/int_value_animation.h"

namespace Core::Gui {

namespace {

const bool kRegistered = [] {
  auto builder = engine::TypeRegistry::Register<IntValueAnimation>("Core.Gui.IntValueAnimation");
  IntValueAnimation::RegisterFields(builder);
  builder.Field("initialValue", &IntValueAnimation::initialValue)
      .Field("invokeOnStart", &IntValueAnimation::invokeOnStart);
  return true;
}();

}  // namespace

void IntValueAnimation::SetInitialValue(int value) {
  initialValue = value;
  if (!ActiveTween().IsActive()) SetCurrentValue(value);
}

void IntValueAnimation::Start() {
  // The stored initial value is not applied here; the events carry the current value.
  if (invokeOnStart) InvokeEvents();
}

}  // namespace Core::Gui
