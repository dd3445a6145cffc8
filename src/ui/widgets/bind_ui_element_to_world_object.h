#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Core::Gui {

// Keeps a UI element over a scene object. Only the binding's settings live
// here: the target and whether the element may cover it.
class BindUIElementToWorldObject : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> Target;
  bool DontObscureObject = false;
};

}  // namespace Core::Gui
