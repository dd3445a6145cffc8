/*
 * Adds the view-model base to the type registry during static initialisation, with a loader that
 * turns the JSON of its propertyChanged field into persistent listeners labelled with the owner's
 * name.
 */
#include "foundation/observable_behaviour.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::PropertyBindingSystem {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ObservableBehaviour>(
      "Core.PropertyBindingSystem.ObservableBehaviour")
      .Field("propertyChanged", [](ObservableBehaviour& b, const nlohmann::json& j) {
        b.PropertyChanged()->SetPersistentListeners(j, b.Owner().Name() + ".propertyChanged");
      });
  return true;
}();

}  // namespace
}  // namespace Core::PropertyBindingSystem
