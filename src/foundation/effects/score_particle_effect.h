#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/render/particle_system.h"

namespace Core::Effects {

// A tinted burst: plays for 3 s, then stops and removes its object once the particles are gone
// (at the latest 10 s after the stop).
class ScoreParticleEffect : public engine::Component {
 public:
  static constexpr float c_timeToLive = 3.0f;
  static constexpr float kFadeOutLimit = 10.0f;

  // Tints the material of the renderer on the same object ("_TintColor").
  void Initialize(const engine::Color& aColor);

  void Start() override;
  void Update() override;

  bool Stopped() const { return stopped_; }

 private:
  float dt_ = 0;
  bool stopped_ = false;
  engine::ParticleSystem* system_ = nullptr;
};

}  // namespace Core::Effects
