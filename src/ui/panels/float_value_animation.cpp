/*
 * Supplies a float animation's starting number, either stored or fetched once through a wired
 * event. Reads and writes share one initializer, created on first use, whose lock stops further
 * fetching but not later writes through SetInitialValue.
 */
#include "ui/panels/float_value_animation.h"

#include "engine/core/debug.h"

namespace Core::Gui {

namespace {

const bool kRegistered = [] {
  auto builder =
      engine::TypeRegistry::Register<FloatValueAnimation>("Core.Gui.FloatValueAnimation");
  FloatValueAnimation::RegisterFields(builder);
  return true;
}();

}  // namespace

float FloatValueAnimation::FloatInitializer::GetValue() {
  if (isValueLocked) return initialValue;
  if (useDelegate) {
    // If no listener answers during the call, the stored number stays and is the one locked.
    floatDelegate.Invoke([this](float value) { initialValue = value; });
    engine::Debug::Log("VALUE FETCHED:" + engine::Value(initialValue).ToString());
  }
  isValueLocked = true;
  return initialValue;
}

FloatValueAnimation::FloatInitializer& FloatValueAnimation::Initializer() {
  if (!initializer) initializer = std::make_shared<FloatInitializer>();
  return *initializer;
}

float FloatValueAnimation::InitialValue() { return Initializer().GetValue(); }

void FloatValueAnimation::SetInitialValue(float value) {
  Initializer().initialValue = value;
  // Read back: an unlocked initializer that fetches through its event replaces the value now.
  if (!ActiveTween().IsActive()) SetCurrentValue(InitialValue());
}

}  // namespace Core::Gui
