/*
 * Turns an effect value or a set of score modifiers into scaled copies of scene templates. The
 * enum form without a colour picks a default colour and hands on to the coloured form, which picks
 * the template; star bursts bypass that step and stay untinted. Both GenerateNewEffect forms share
 * Copy and differ in the component they add, which from then on governs the copy's play and
 * removal. No pointer to a copy is kept here.
 */
#include "foundation/effects/generator_particle_effect.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/render/particle_system.h"
#include "foundation/effects/particle_system_helper.h"
#include "foundation/effects/score_particle_effect.h"

namespace Core::Effects {

namespace {

// The lambda runs during static initialization, so the type is registered without an explicit
// call; the bool only gives it a place to run.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<GeneratorParticleEffect>("Core.Effects.GeneratorParticleEffect");
  return true;
}();

engine::SceneObject* Copy(const engine::Vector3& position, const engine::SceneObject* particles,
                          float scale) {
  if (!particles || engine::IsAbsent(particles)) return nullptr;
  engine::SceneObject* copy =
      engine::Instantiate(*particles, position, engine::Quaternion(1, 0, 0, 0));
  if (!copy) return nullptr;
  // The multipliers are overwritten, not multiplied into the template's own. With scale 0.5,
  // particles with a start lifetime of 2 s live 1 s. If the copied object itself has no particle
  // system, the copy is kept unscaled.
  if (auto* system = copy->GetComponent<engine::ParticleSystem>()) {
    system->startSizeMultiplier = scale;
    system->startLifetimeMultiplier = scale;
    system->startSpeedMultiplier = scale;
  }
  return copy;
}

}  // namespace

void GeneratorParticleEffect::GenerateEffect(const engine::Vector3& position, EFFECT effect,
                                             float scale) {
  switch (effect) {
    case EFFECT::TRASH:
      GenerateEffect(position, effect, engine::Color(1, 0, 0, 1), scale);
      return;
    case EFFECT::MONEY:
    case EFFECT::SMILIES:
    case EFFECT::FLOWERS:
      GenerateEffect(position, effect, engine::Color(0, 1, 0, 1), scale);
      return;
    case EFFECT::STARS:
      GenerateEffect(position, effect, engine::Color(1, 1, 1, 1), scale);
      return;
    // Goes straight to the untinted form, which logs an error if the template is unset; the
    // coloured form would drop this value.
    case EFFECT::StarBurst:
      GenerateNewEffect(position, starBurstSystem.Get(), scale);
      return;
  }
  // Every case above returns, so only a value outside the enum gets here, such as 9 cast to
  // EFFECT.
  engine::Debug::LogWarning("Effect enum value " + std::to_string(static_cast<int>(effect)) +
                            " unhandled.");
}

void GeneratorParticleEffect::GenerateEffect(const engine::Vector3& position, EFFECT effect,
                                             const engine::Color& particleColor, float scale) {
  engine::SceneObject* particles = nullptr;
  switch (effect) {
    case EFFECT::TRASH:
      particles = particleTrashcan.Get();
      break;
    case EFFECT::MONEY:
      particles = particleMoney.Get();
      break;
    case EFFECT::SMILIES:
      particles = particleSmiles.Get();
      break;
    case EFFECT::FLOWERS:
      particles = particleFlower.Get();
      break;
    case EFFECT::STARS:
      particles = particleStars.Get();
      break;
    case EFFECT::StarBurst:
      return;
    default:
      engine::Debug::LogWarning("No particle renderer defined for enum value " +
                                std::to_string(static_cast<int>(effect)) + " unhandled.");
      return;
  }
  // An unset template is a quiet no-op, so a scene may leave out effects it does not use.
  if (!particles) return;
  GenerateNewEffect(position, particles, particleColor, scale);
}

void GeneratorParticleEffect::GenerateEffect(const engine::Vector3& position,
                                             float aDesireToStealMod, float aWantToShopMod,
                                             float aSatisfactionMod, float scale) {
  // Each modifier is judged on its own, so one call can leave up to three copies at the same
  // position. The wish to steal uses the inverse colour: -2 gives green and 2 gives red.
  if (aDesireToStealMod != 0 && particleTrashcan) {
    GenerateNewEffect(position, particleTrashcan.Get(), GetInverseColorByValue(aDesireToStealMod),
                      scale);
  }
  if (aWantToShopMod != 0 && particleMoney) {
    GenerateNewEffect(position, particleMoney.Get(), GetColorByValue(aWantToShopMod), scale);
  }
  if (aSatisfactionMod != 0 && particleSmiles) {
    GenerateNewEffect(position, particleSmiles.Get(), GetColorByValue(aSatisfactionMod), scale);
  }
}

engine::Color GeneratorParticleEffect::GetColorByValue(float value) {
  return value < 0 ? engine::Color(1, 0, 0, 0.5f) : engine::Color(0, 1, 0, 0.5f);
}

engine::Color GeneratorParticleEffect::GetInverseColorByValue(float value) {
  return value < 0 ? engine::Color(0, 1, 0, 0.5f) : engine::Color(1, 0, 0, 0.5f);
}

engine::SceneObject* GeneratorParticleEffect::GenerateNewEffect(
    const engine::Vector3& position, const engine::SceneObject* particles, float scale) {
  engine::SceneObject* copy = Copy(position, particles, scale);
  // Unlike the tinted form, which returns null silently, this one also logs the failed copy.
  if (!copy) {
    engine::Debug::LogError("particleObject is null!");
    return nullptr;
  }
  copy->AddComponent<ParticleSystemHelper>()->PlayOnceAndDie(true);
  return copy;
}

engine::SceneObject* GeneratorParticleEffect::GenerateNewEffect(
    const engine::Vector3& aPosition, const engine::SceneObject* particles,
    const engine::Color& aColor, float scale) {
  engine::SceneObject* copy = Copy(aPosition, particles, scale);
  if (!copy) return nullptr;
  copy->AddComponent<ScoreParticleEffect>()->Initialize(aColor);
  return copy;
}

}  // namespace Core::Effects
