#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Core::Utilities {

// A white- or blacklist of scene objects.
class SerializableSceneObjectFilter {
 public:
  enum class ObjectFilterMode { Whitelisting = 0, Blacklisting = 1 };

  ObjectFilterMode filteringMode = ObjectFilterMode::Blacklisting;
  std::vector<engine::Ref<engine::SceneObject>> filterList;

  // Whitelisting: only listed objects pass. Blacklisting: everything passes an empty list,
  // otherwise only unlisted objects. Any other mode lets nothing pass.
  bool Allows(const engine::SceneObject* other) const;
  void Add(engine::SceneObject* object);
  void Remove(engine::SceneObject* object);

 private:
  bool Contains(const engine::SceneObject* object) const;
};

}  // namespace Core::Utilities
