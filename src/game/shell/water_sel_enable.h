#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class SceneObject;
}

// After every scene load, switches the water object off for a second and on again a second
// later, so the water takes up the new scene's settings. Loads close together overlap.
class WaterSelEnable : public engine::Component {
 public:
  static constexpr float kStepSeconds = 1.0f;
  engine::Ref<engine::SceneObject> Water;
  int turn = 0;  // kept for the scene editor; nothing reads it

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine Blink();
  int subscription_ = 0;
};
