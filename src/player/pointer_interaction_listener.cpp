/*
 * Makes the listener types and the event proxy known to the type registry, with setters that copy
 * JSON values from a scene into a listener's fields. One template gives both listener types the
 * same fields, and three small lambdas build the setters for settings members, wired events and
 * the listener's own flags. All of it runs during static initialization.
 */
#include "player/pointer_interaction_listener.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/scene_file.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

// The scene fields shared by every listener type.
template <class T>
void RegisterListener(const char* name) {
  // The generic parameter takes a pointer to a settings member of whatever type, so one lambda
  // serves switches, distances and names alike.
  auto settings = [](auto member) {
    return [member](T& listener, const nlohmann::json& j) {
      using V = std::remove_reference_t<decltype(listener.pointerEventSettings.*member)>;
      // The JSON is converted to the member's own type. The reference is stripped above because
      // decltype of this member access yields an lvalue reference.
      listener.pointerEventSettings.*member = j.get<V>();
    };
  };
  // The five events wired in the scene to members of other components (see PersistentCall).
  auto wired = [](PointerEvent PointerEventHandlers::*member, const char* field) {
    // The setter keeps the raw field pointer, so the name must outlive it, as the string literals
    // below do. For an object "Lamp" the label reads "Lamp.onPointerExit".
    return [member, field](T& listener, const nlohmann::json& j) {
      (listener.events.*member).SetPersistentListeners(j, listener.Owner().Name() + "." + field);
    };
  };
  // The conversion to bool is strict: a JSON number such as 1 throws a type error instead of
  // counting as true.
  auto own = [](bool PointerInteractionListenerBase::*member) {
    return [member](T& listener, const nlohmann::json& j) { listener.*member = j.get<bool>(); };
  };
  engine::TypeRegistry::Register<T>(name)
      .Field("isInteractable", own(&PointerInteractionListenerBase::isInteractable))
      .Field("isDebugCallbacks", own(&PointerInteractionListenerBase::isDebugCallbacks))
      .Field("isTargetCachingEnabled", own(&PointerInteractionListenerBase::isTargetCachingEnabled))
      .Field("overrideTarget",
             [](T& listener, const nlohmann::json& j) {
               // Stored without SetTarget, so no proxy is built here; that happens when Start runs
               // Initialize.
               listener.overrideTarget = engine::SceneFile::ResolveRef(j);
             })
      .Field("traceLevel",
             [](T& listener, const nlohmann::json& j) {
               // The scene holds the level as a number, which has to match the enum's values.
               listener.traceLevel = static_cast<InteractionTraceLevel>(j.get<int>());
             })
      .Field("enabled", settings(&PointerInteractionSettings::enabled))
      .Field("pointerEnter", settings(&PointerInteractionSettings::pointerEnter))
      .Field("pointerExit", settings(&PointerInteractionSettings::pointerExit))
      .Field("pointerUp", settings(&PointerInteractionSettings::pointerUp))
      .Field("pointerDown", settings(&PointerInteractionSettings::pointerDown))
      .Field("pointerClick", settings(&PointerInteractionSettings::pointerClick))
      .Field("useInteractionDistance",
             settings(&PointerInteractionSettings::useInteractionDistance))
      .Field("interactionDistance", settings(&PointerInteractionSettings::interactionDistance))
      .Field("groupingName", settings(&PointerInteractionSettings::groupingName))
      .Field("registerGroupingName", settings(&PointerInteractionSettings::registerGroupingName))
      .Field("groupRegistrationState",
             settings(&PointerInteractionSettings::groupRegistrationState))
      .Field("ignoreGrouping", settings(&PointerInteractionSettings::ignoreGrouping))
      .Field("onPointerEnter", wired(&PointerEventHandlers::onPointerEnter, "onPointerEnter"))
      .Field("onPointerExit", wired(&PointerEventHandlers::onPointerExit, "onPointerExit"))
      .Field("onPointerDown", wired(&PointerEventHandlers::onPointerDown, "onPointerDown"))
      .Field("onPointerUp", wired(&PointerEventHandlers::onPointerUp, "onPointerUp"))
      .Field("onPointerClick", wired(&PointerEventHandlers::onPointerClick, "onPointerClick"));
}

// Exists so that the lambda runs at static initialization. Nothing here refers to it, so the
// object file must be linked in for the names to be registered.
const bool kRegistered = [] {
  RegisterListener<PointerInteractionListener>("Core.PointerInteractionListener");
  RegisterListener<TargetablePointerInteractionListener>(
      "Core.TargetablePointerInteractionListener");
  // Has no scene fields, since a proxy gets its module from a listener at run time.
  engine::TypeRegistry::Register<PointerInteractionEventProxy>("Core.PointerInteractionEventProxy");
  return true;
}();

}  // namespace
}  // namespace Core
