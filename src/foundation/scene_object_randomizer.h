#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "foundation/transform_state.h"

namespace Core::Utilities {

// Shuffles the placements of a set of scene objects among themselves; the
// objects keep their identity and hierarchy.
class SceneObjectRandomizer : public engine::Component {
 public:
  enum class TransformGroups { Position = 0, PositionAndRotation = 1, All = 2 };

  // Wired to a scene event; nothing in code calls it.
  void Randomize();

  std::vector<engine::Ref<engine::SceneObject>> objectsToRandomize;
  TransformGroups parametersToRandomize = TransformGroups::Position;
};

}  // namespace Core::Utilities
