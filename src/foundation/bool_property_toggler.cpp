/*
 * Keeps a boolean for scene wiring and fires events when it changes. SetValue stores, logs and
 * fires; Awake can announce the initial state without a change.
 */
#include "foundation/bool_property_toggler.h"

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::Utilities {

namespace {

// The value goes through SetValue, so a scene value of true differs from the initial false and
// fires the events while loading; false fires nothing.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<BoolPropertyToggler>("Core.Utilities.BoolPropertyToggler")
      .Field("internalName", &BoolPropertyToggler::internalName)
      .Field("fireEventsOnInit", &BoolPropertyToggler::fireEventsOnInit)
      .Field("isDebugEnabled", &BoolPropertyToggler::isDebugEnabled)
      .Field("value",
             [](BoolPropertyToggler& t, const nlohmann::json& v) { t.SetValue(v.get<bool>()); });
  return true;
}();

}  // namespace

void BoolPropertyToggler::SetValue(bool value) {
  if (value == value_) return;
  // Stored before firing, so listeners that read Value() see the new state.
  value_ = value;
  if (isDebugEnabled) {
    engine::Debug::Log(Owner().Name() + "." + internalName + " = " + (value ? "True" : "False"),
                       this);
  }
  FireEvents();
}

void BoolPropertyToggler::FireEvents() {
  events.onFlipped.Invoke(value_);
  if (value_) {
    events.onBecameTrue.Invoke();
  } else {
    events.onBecameFalse.Invoke();
  }
}

void BoolPropertyToggler::Awake() {
  if (fireEventsOnInit) FireEvents();
}

}  // namespace Core::Utilities
