/*
 * Makes the scene filter loadable by registering its type name and its one field during static
 * initialization.
 */
#include "foundation/scene_object_filter.h"

#include "engine/core/type_registry.h"

namespace Core::Utilities {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SceneObjectFilter>("Core.Utilities.SceneObjectFilter")
      .Field("filteringMode", [](SceneObjectFilter& f, const nlohmann::json& v) {
        // The mode arrives as an integer and is cast unchecked, so saved numbers must match the
        // enumerator values.
        f.filter.filteringMode =
            static_cast<SerializableSceneObjectFilter::ObjectFilterMode>(v.get<int>());
      });
  return true;
}();

}  // namespace

}  // namespace Core::Utilities
