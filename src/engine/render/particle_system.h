#pragma once

#include "engine/core/component.h"

namespace engine {

// A particle emitter reduced to the state code can see: the main module's multipliers, looping,
// playing and how many particles are alive. Headless, particles are counted, not drawn: while
// emitting the system holds `maxParticles`; after emission ends (a non-looping system's
// `duration` passed, or Stop) they last one particle lifetime (`startLifetime` times its
// multiplier) and are then gone.
class ParticleSystem : public Component {
 public:
  float duration = 1;
  float startLifetime = 1;
  float startSizeMultiplier = 1;
  float startLifetimeMultiplier = 1;
  float startSpeedMultiplier = 1;
  bool loop = false;
  bool playOnAwake = true;
  int maxParticles = 10;

  void Play(bool withChildren = true);
  // Ends emission; the particles alive fade out over their lifetime.
  void Stop(bool withChildren = true);
  bool isPlaying() const { return emitting_; }
  int particleCount() const { return particles_; }
  // Emitting or holding particles, on this object or (withChildren) below it.
  bool IsAlive(bool withChildren = true) const;

  void Start() override;
  void Update() override;

 private:
  template <class F>
  void ForSystems(bool withChildren, F&& f);
  bool AliveSelf() const { return emitting_ || particles_ > 0; }

  bool emitting_ = false;
  float time_ = 0;       // since Play
  float fadeTime_ = -1;  // since emission ended; < 0 while emitting or idle
  int particles_ = 0;
};

}  // namespace engine
