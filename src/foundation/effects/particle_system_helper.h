#pragma once

#include "engine/core/component.h"
#include "engine/render/particle_system.h"

namespace Core::Effects {

// Plays the particle system on its object, and removes the object once a one-shot play is over.
class ParticleSystemHelper : public engine::Component {
 public:
  bool dieWhenDonePlaying = false;

  void PlayOnceAndDie(bool withChildren);
  void PlayLoop(bool withChildren);
  void Stop(bool withChildren);

  void Awake() override;
  void Update() override;

 private:
  engine::ParticleSystem* system_ = nullptr;
};

}  // namespace Core::Effects
