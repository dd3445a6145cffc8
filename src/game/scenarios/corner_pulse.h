#pragma once

#include "engine/core/object.h"
#include "engine/tween/tweener_handle.h"

namespace engine {
class SceneObject;
}

// The pulse of a big corner button: out to twice its size and back in 0.5 s. It is built once and
// kept, so that news restarts it; a pulse under way is left to finish, so a burst pulses once.
class CornerPulse {
 public:
  static constexpr float kScale = 2.0f;
  static constexpr float kHalfSeconds = 0.25f;

  // Builds the pulse on `button` and plays it once.
  void Build(engine::SceneObject& button);
  // From normal size again, unless a pulse is under way or none was built.
  void Restart();
  void Kill() { tween_.Kill(); }
  bool IsPlaying() const { return tween_.IsPlaying(); }
  int Starts() const { return starts_; }

 private:
  engine::Ref<engine::SceneObject> button_;
  engine::TweenerHandle<engine::Vector3> tween_;
  int starts_ = 0;
};
