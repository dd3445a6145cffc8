/*
 * Decodes one of two built-in pictures and schedules five delayed calls, which put that picture on
 * the spawner's children, place them at random near the spawner and start their fades. The loop
 * index picks both the delay and the child, so the order of the children is the order of
 * appearance. The calls share the one decoded texture and look the spawner up again when they
 * fire.
 */
#include "game/shell/arrow_spawner.h"

#include <string>

#include "backend/content/versioned_sprite.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "foundation/timer.h"
#include "game/shell/alpha_tween.h"

namespace Tolvan::Pilot {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ArrowSpawner>("Tolvan.Pilot.ArrowSpawner");
  return true;
}();

engine::Texture2DPtr BuiltInTexture(const std::string& name) {
  const auto bytes = engine::Resources::LoadBytes(name, {".png", ".jpg", ".jpeg"});
  return bytes ? engine::Texture2D::Decode(name, *bytes) : nullptr;
}

}  // namespace

void ArrowSpawner::SpawnArrows(bool positive, float /*duration*/) {
  const engine::Texture2DPtr texture = BuiltInTexture(positive ? "PositiveArrow" : "NegativeArrow");
  if (!texture) return;
  for (int i = 0; i < kArrowCount; ++i) {
    engine::Ref<ArrowSpawner> self(this);
    Core::Timer::Invoke(
        [self, texture, i] {
          if (ArrowSpawner* live = self.Get()) live->SpawnArrow(texture, i);
        },
        kArrowDelays[i], this);
  }
}

void ArrowSpawner::SpawnArrow(const engine::Texture2DPtr& texture, int index) {
  // A negative index never reaches GetChild; a missing child and a child without an image end in
  // the same warning.
  engine::SceneObject* child = index >= 0 ? Owner().GetChild(index) : nullptr;
  engine::ui::Image* image = child ? child->GetComponent<engine::ui::Image>() : nullptr;
  if (!image || !texture) {
    engine::Debug::LogWarning("ArrowSpawner: no arrow image at child " + std::to_string(index),
                              this);
    return;
  }
  engine::Vector3 target = Owner().GetTransform().position();
  // Range leaves out its upper end, so the offsets run from -110 to 29 in x and from -30 to 29 in
  // y. A spawner at x 400 places arrows between 290 and 429.
  target.x += -110.0f + static_cast<float>(engine::Random::Range(0, 140));
  target.y += -30.0f + static_cast<float>(engine::Random::Range(0, 60));
  target.z = 0;
  image->SetSprite(Core::Utilities::VersionedSprite::FromTexture(*texture));
  TweenAlpha(*image, 0.0f, 1.0f);
  child->GetTransform().SetPosition(target);
}

}  // namespace Tolvan::Pilot
