/*
 * Decides whether a scene object passes by looking for its raw pointer in the list, with the mode
 * read at each query.
 */
#include "foundation/serializable_scene_object_filter.h"

#include <algorithm>

namespace Core::Utilities {

bool SerializableSceneObjectFilter::Contains(const engine::SceneObject* object) const {
  return std::any_of(
      filterList.begin(), filterList.end(),
      [object](const engine::Ref<engine::SceneObject>& entry) { return entry.Raw() == object; });
}

bool SerializableSceneObjectFilter::Allows(const engine::SceneObject* other) const {
  switch (filteringMode) {
    case ObjectFilterMode::Whitelisting:
      return Contains(other);
    case ObjectFilterMode::Blacklisting:
      return filterList.empty() || !Contains(other);
  }
  // Reached only by a mode value outside the enum, such as one cast from another number.
  return false;
}

void SerializableSceneObjectFilter::Add(engine::SceneObject* object) {
  if (!Contains(object)) filterList.emplace_back(object);
}

// Erases the first match only. Add lets no repeats in, but the public list can hold them if it is
// filled directly.
void SerializableSceneObjectFilter::Remove(engine::SceneObject* object) {
  auto it = std::find_if(
      filterList.begin(), filterList.end(),
      [object](const engine::Ref<engine::SceneObject>& entry) { return entry.Raw() == object; });
  if (it != filterList.end()) filterList.erase(it);
}

}  // namespace Core::Utilities
