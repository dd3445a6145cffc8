#pragma once

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "foundation/highlander.h"

namespace Core::Effects {

// Spawns short particle bursts at a world position (score feedback and the like) by copying the
// particle system templates set in the scene.
class GeneratorParticleEffect : public Utilities::Highlander<GeneratorParticleEffect> {
 public:
  enum class EFFECT { TRASH = 0, MONEY = 1, SMILIES = 2, FLOWERS = 3, STARS = 4, StarBurst = 5 };

  engine::Ref<engine::SceneObject> particleTrashcan;
  engine::Ref<engine::SceneObject> particleMoney;
  engine::Ref<engine::SceneObject> particleSmiles;
  engine::Ref<engine::SceneObject> particleFlower;
  engine::Ref<engine::SceneObject> particleStars;
  engine::Ref<engine::SceneObject> starBurstSystem;

  void GenerateEffect(const engine::Vector3& position, EFFECT effect, float scale);
  void GenerateEffect(const engine::Vector3& position, EFFECT effect,
                      const engine::Color& particleColor, float scale);
  void GenerateEffect(const engine::Vector3& position, float aDesireToStealMod,
                      float aWantToShopMod, float aSatisfactionMod, float scale);

  static engine::Color GetColorByValue(float value);
  static engine::Color GetInverseColorByValue(float value);

  // A copy of `particles` at the position that plays once and removes itself.
  static engine::SceneObject* GenerateNewEffect(const engine::Vector3& position,
                                                const engine::SceneObject* particles, float scale);
  // A tinted copy that plays as its template is set up to and removes itself after a while.
  static engine::SceneObject* GenerateNewEffect(const engine::Vector3& aPosition,
                                                const engine::SceneObject* particles,
                                                const engine::Color& aColor, float scale);
};

}  // namespace Core::Effects
