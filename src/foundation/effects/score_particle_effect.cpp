/*
 * Runs a burst through two timed phases, playing and fading out, and then destroys its object; one
 * clock serves both phases and restarts between them.
 */
#include "foundation/effects/score_particle_effect.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"

namespace Core::Effects {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ScoreParticleEffect>("Core.Effects.ScoreParticleEffect");
  return true;
}();

}  // namespace

void ScoreParticleEffect::Initialize(const engine::Color& aColor) {
  // Looks the renderer up itself, so tinting does not depend on Start having run.
  auto* renderer = Owner().GetComponent<engine::Renderer>();
  if (!renderer) return;
  if (engine::MaterialPtr material = renderer->material()) material->SetColor("_TintColor", aColor);
}

void ScoreParticleEffect::Start() {
  system_ = Owner().GetComponent<engine::ParticleSystem>();
  // A burst at the origin was spawned without a real position: not worth showing.
  if (engine::ApproximatelyEqual(GetTransform().position(), engine::Vector3(0, 0, 0))) {
    engine::Engine::Destroy(&Owner());
  }
}

void ScoreParticleEffect::Update() {
  dt_ += engine::Time::deltaTime();
  if (!stopped_) {
    if (dt_ >= c_timeToLive) {
      stopped_ = true;
      // From here the clock measures the fade-out. With 0.5 s frames, the sixth update reaches 3.0
      // and stops the system; particles that linger are cut off at the 21st update after that,
      // when 10.5 exceeds 10.
      dt_ = 0;
      if (system_) system_->Stop(true);
    }
    return;
  }
  if (!system_ || system_->particleCount() == 0 || dt_ > kFadeOutLimit) {
    engine::Engine::Destroy(&Owner());
  }
}

}  // namespace Core::Effects
