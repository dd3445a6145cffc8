#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
}

// Plays a footstep loop while its object walks: a step across of more than a centimetre in a
// frame starts the source, standing quite still stops it, anything between leaves it as it is.
class SimpleFootstepPlayer : public engine::Component {
 public:
  static constexpr float kMoveThreshold = 0.01f;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Vector2 previousPosition{0, 0};  // (x, z) of the last frame

  void Start() override;
  void Update() override;

 private:
  engine::Vector2 Ground() const;
};
