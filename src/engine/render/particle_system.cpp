#include "engine/render/particle_system.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {

const bool kRegistered = [] {
  TypeRegistry::Register<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("maxParticles", &ParticleSystem::maxParticles);
  return true;
}();

void Visit(SceneObject& object, bool withChildren, void (*f)(ParticleSystem&, void*), void* data) {
  for (ParticleSystem* system : object.GetComponents<ParticleSystem>()) f(*system, data);
  if (!withChildren) return;
  for (int i = 0; i < object.ChildCount(); ++i) Visit(*object.GetChild(i), true, f, data);
}

}  // namespace

template <class F>
void ParticleSystem::ForSystems(bool withChildren, F&& f) {
  Visit(
      Owner(), withChildren,
      [](ParticleSystem& system, void* data) { (*static_cast<F*>(data))(system); }, &f);
}

void ParticleSystem::Play(bool withChildren) {
  ForSystems(withChildren, [](ParticleSystem& system) {
    system.emitting_ = true;
    system.time_ = 0;
    system.fadeTime_ = -1;
    system.particles_ = system.maxParticles;
  });
}

void ParticleSystem::Stop(bool withChildren) {
  ForSystems(withChildren, [](ParticleSystem& system) {
    if (!system.emitting_) return;
    system.emitting_ = false;
    system.fadeTime_ = 0;
  });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  bool alive = false;
  const_cast<ParticleSystem*>(this)->ForSystems(
      withChildren, [&alive](ParticleSystem& system) { alive = alive || system.AliveSelf(); });
  return alive;
}

void ParticleSystem::Start() {
  if (playOnAwake && !emitting_ && particles_ == 0) Play(false);
}

void ParticleSystem::Update() {
  const float dt = Time::deltaTime();
  if (emitting_) {
    time_ += dt;
    if (!loop && time_ >= duration) {
      emitting_ = false;
      fadeTime_ = 0;
    }
    return;
  }
  if (fadeTime_ >= 0) {
    fadeTime_ += dt;
    if (fadeTime_ >= startLifetime * startLifetimeMultiplier) {
      particles_ = 0;
      fadeTime_ = -1;
    }
  }
}

}  // namespace engine
