#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace Core::Utilities {

// Forces the initialization of the IInitializable components on the active
// scene's root objects; a scene wires Initialize to one of its events.
class Initializer : public engine::Component {
 public:
  void Initialize();

  // The root objects of the active scene, in hierarchy order.
  static std::vector<engine::SceneObject*> RootObjects();
};

}  // namespace Core::Utilities
