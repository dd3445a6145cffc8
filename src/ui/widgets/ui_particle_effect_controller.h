#pragma once

#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace engine {
class ParticleSystem;
class SceneObject;
}  // namespace engine
namespace engine::ui {
class RectTransform;
}

namespace Core {

// Flies small graphic particles across the interface (from a button to a score counter, say),
// bursts them out of a point, or plays named particle systems of the scene. Particles are clones
// of a template graphic under the controller's rectangle, moved by tweens; each goes when its
// animation ends.
class UIParticleEffectController : public Utilities::Highlander<UIParticleEffectController> {
 public:
  static constexpr int kBurstParticles = 15;
  static constexpr float kBurstReach = 50;
  static constexpr float kMaxStartDelay = 0.2f;
  static constexpr float kFadeInTime = 0.3f;
  static constexpr float kFadeOutTime = 0.2f;

  // Scene settings.
  engine::Ref<engine::SceneObject> _particleTemplate;
  int _defaultNumParticles = 5;
  float _defaultTime = 0.5f;
  float _defaultRandomOffset = 16;  // pixels of start scatter in x and y
  std::vector<engine::Ref<engine::ParticleSystem>> predefinedParticles;
  engine::Ref<engine::ui::RectTransform> _origin;
  engine::Ref<engine::ui::RectTransform> _targetDestination;

  engine::ui::RectTransform& RectTransform();

  void SpawnFromTo(engine::Vector2 screenCoordinatesFrom, engine::Vector2 screenCoordinatesTo,
                   engine::SceneObject* particleTemplate, int numParticles, float time);
  void SpawnFromTo(engine::Vector2 from, engine::Vector2 to);
  void SpawnFromTo(const engine::ui::RectTransform& from, const engine::ui::RectTransform& to,
                   engine::SceneObject* particleTemplate, int numParticles, float time);
  void SpawnFromTo(const engine::ui::RectTransform& from, const engine::ui::RectTransform& to);
  void SpawnExplosion(engine::SceneObject* particleTemplate, engine::Vector2 at, float radius);
  void SpawnExplosion(engine::SceneObject* particleTemplate, const engine::ui::RectTransform& at,
                      float radius);
  // Plays every predefined system whose object has that name.
  void SpawnPredefined(const std::string& name);
  void Test();
  // A screen point in the controller's rectangle (no camera).
  bool ScreenPointToLocalRectPoint(engine::Vector2 screenPoint, engine::Vector2& rectPoint);

 private:
  engine::Ref<engine::ui::RectTransform> rectTransform_;
};

}  // namespace Core
