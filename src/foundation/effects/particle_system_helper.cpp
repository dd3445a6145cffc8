/*
 * Starts and stops a particle system looked up once on waking, while a per-frame check destroys
 * the owning object when a one-shot play has ended.
 */
#include "foundation/effects/particle_system_helper.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::Effects {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ParticleSystemHelper>("Core.Effects.ParticleSystemHelper")
      .Field("dieWhenDonePlaying", &ParticleSystemHelper::dieWhenDonePlaying);
  return true;
}();

}  // namespace

void ParticleSystemHelper::Awake() { system_ = Owner().GetComponent<engine::ParticleSystem>(); }

void ParticleSystemHelper::PlayOnceAndDie(bool withChildren) {
  // Set before the null check, so an object without a particle system is still removed, at its
  // next update.
  dieWhenDonePlaying = true;
  if (!system_) return;
  system_->loop = false;
  system_->Play(withChildren);
}

void ParticleSystemHelper::PlayLoop(bool withChildren) {
  if (!system_) return;
  system_->loop = true;
  system_->Play(withChildren);
}

void ParticleSystemHelper::Stop(bool withChildren) {
  if (system_) system_->Stop(withChildren);
}

void ParticleSystemHelper::Update() {
  // Polled each frame; while the flag is false, a finished system leaves the object in place.
  if (dieWhenDonePlaying && (!system_ || !system_->IsAlive(true))) {
    engine::Engine::Destroy(&Owner());
  }
}

}  // namespace Core::Effects
