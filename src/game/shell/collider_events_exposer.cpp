/*
 * Registers ColliderEventsExposer under its name during static initialisation, so that scene data
 * can attach persistent listeners to its press event.
 */
#include "game/shell/collider_events_exposer.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ColliderEventsExposer>("ColliderEventsExposer")
      .Field("onMouseDownHappened", [](ColliderEventsExposer& e, const nlohmann::json& v) {
        e.onMouseDownHappened.SetPersistentListeners(v, e.Owner().Name() + ".onMouseDownHappened");
      });
  return true;
}();

}  // namespace
