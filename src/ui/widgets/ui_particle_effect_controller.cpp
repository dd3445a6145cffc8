/*
 * Turns requests given as screen points, rectangles or a burst radius into calls of one routine,
 * which clones a template, places the clone in the controller's local coordinates and hands it to
 * a tween sequence. The shorter overloads only fill in defaults or rectangle centres before
 * passing on. No list of flying particles is kept: each sequence carries its own clone and
 * destroys it on completion. Predefined particle systems take no part in this and are simply
 * played by name. The scene settings are bound to their fields by a registration that runs during
 * static initialisation.
 */
#include "ui/widgets/ui_particle_effect_controller.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "foundation/rect_transform_extensions.h"
#include "ui/widgets/scene_field_readers.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  using C = UIParticleEffectController;
  engine::TypeRegistry::Register<C>("Core.UIParticleEffectController")
      .Field("_particleTemplate",
             [](C& c, const nlohmann::json& j) {
               c._particleTemplate = engine::SceneFile::ResolveRef(j);
             })
      .Field("_defaultNumParticles", &C::_defaultNumParticles)
      .Field("_defaultTime", &C::_defaultTime)
      .Field("_defaultRandomOffset", &C::_defaultRandomOffset)
      .Field("predefinedParticles",
             [](C& c, const nlohmann::json& j) {
               // Cleared first, so that reading the field again replaces the list instead of
               // adding to it.
               c.predefinedParticles.clear();
               for (const nlohmann::json& entry : j) {
                 engine::SceneObject* o = engine::SceneFile::ResolveRef(entry);
                 // An entry that resolves to no object, or to one without a particle system, is
                 // left out, so the list can be shorter than the data.
                 if (auto* system = o ? o->GetComponent<engine::ParticleSystem>() : nullptr)
                   c.predefinedParticles.emplace_back(system);
               }
             })
      .Field("_origin", Gui::ComponentRefField(&C::_origin))
      .Field("_targetDestination", Gui::ComponentRefField(&C::_targetDestination));
  return true;
}();

engine::Vector2 ScreenCentre(const engine::ui::RectTransform& rect) {
  return Extension::RectTransformExtensions::GetScreenRect(rect).center();
}

// Reads the current colour on each call, so a fade leaves red, green and blue as they are at that
// moment.
void SetAlpha(engine::ui::Graphic& graphic, float alpha) {
  engine::Color c = graphic.color();
  c.a = alpha;
  graphic.SetColor(c);
}

// Both lambdas hold the raw pointer, so the graphic must exist for as long as the tween runs.
engine::TweenerHandle<float> Fade(engine::ui::Graphic* graphic, float to, float duration) {
  return engine::Tweens::To<float>([graphic] { return graphic->color().a; },
                                   [graphic](float a) { SetAlpha(*graphic, a); }, to, duration);
}

}  // namespace

// Looked up on first use, and again whenever the cached reference tests empty.
engine::ui::RectTransform& UIParticleEffectController::RectTransform() {
  if (!rectTransform_) rectTransform_ = &engine::ui::RectTransform::Of(Owner());
  return *rectTransform_;
}

bool UIParticleEffectController::ScreenPointToLocalRectPoint(engine::Vector2 screenPoint,
                                                             engine::Vector2& rectPoint) {
  return engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
      RectTransform(), screenPoint, nullptr, rectPoint);
}

// With the default time of 0.5 s, a clone fades in from 0 to 0.3 s and out from 0.3 to 0.5 s. Its
// move starts somewhere between 0 and 0.2 s and so ends between 0.5 and 0.7 s; a late one finishes
// its way unseen. The sequence completes with its longest part, and only then is the clone
// destroyed.
void UIParticleEffectController::SpawnFromTo(engine::Vector2 screenCoordinatesFrom,
                                             engine::Vector2 screenCoordinatesTo,
                                             engine::SceneObject* particleTemplate,
                                             int numParticles, float time) {
  if (!particleTemplate) {
    engine::Debug::LogError("UIParticleEffectController: no particle template to spawn from", this);
    return;
  }
  const float o = _defaultRandomOffset;
  for (int i = 0; i < numParticles; ++i) {
    // Cloned under the controller's own object, because the start and end below are points in its
    // rectangle.
    engine::SceneObject* particle = engine::Instantiate(*particleTemplate, &Owner(), false);
    auto* graphic = particle ? particle->GetComponent<engine::ui::Graphic>() : nullptr;
    if (!graphic) {
      engine::Debug::LogError(
          "UIParticleEffectController: the particle template has no graphic to fly", this);
      if (particle) engine::Engine::Destroy(particle);
      // Ends the whole call, since each further clone of the same template would fail the same way
      // and log again.
      return;
    }
    // Hidden before it is placed, so the clone is not seen at the template's position or at full
    // strength.
    SetAlpha(*graphic, 0);
    engine::Vector2 start, end;
    // Added in screen pixels and to the start only: with an offset of 16 the clones leave from a
    // 32 by 32 pixel square and all meet at the same end.
    const engine::Vector2 scatter(engine::Random::Range(-o, o), engine::Random::Range(-o, o));
    if (!ScreenPointToLocalRectPoint(screenCoordinatesFrom + scatter, start) ||
        !ScreenPointToLocalRectPoint(screenCoordinatesTo, end)) {
      // An invisible clone nobody would remove: drop it rather than let them pile up.
      engine::Engine::Destroy(particle);
      continue;
    }
    engine::ui::RectTransform* rect = &engine::ui::RectTransform::Of(*particle);
    rect->SetAnchoredPosition(start);

    engine::SequenceHandle flight = engine::Tweens::Sequence();
    flight.SetTarget(graphic);
    auto move = engine::Tweens::To<engine::Vector2>(
        [rect] { return rect->anchoredPosition(); },
        [rect](engine::Vector2 p) { rect->SetAnchoredPosition(p); }, end, time);
    move.SetEase(engine::Ease::OutQuad);
    // The random delay staggers the moves, so clones of one call do not travel as a single clump.
    flight.Insert(engine::Random::Range(0.0f, kMaxStartDelay), move);
    flight.Insert(0, Fade(graphic, 1, kFadeInTime));
    // Clamped for flights shorter than the fade out: a time of 0.1 s would otherwise give an
    // insert position of -0.1 s.
    flight.Insert(std::max(0.0f, time - kFadeOutTime), Fade(graphic, 0, kFadeOutTime));
    // Held as a reference that can be tested, because the clone may already be gone when the
    // sequence completes, for instance along with its parent.
    engine::Ref<engine::SceneObject> doomed(particle);
    flight.OnComplete([doomed] {
      if (doomed) engine::Engine::Destroy(doomed.Get());
    });
  }
}

void UIParticleEffectController::SpawnFromTo(engine::Vector2 from, engine::Vector2 to) {
  SpawnFromTo(from, to, _particleTemplate.Get(), _defaultNumParticles, _defaultTime);
}

void UIParticleEffectController::SpawnFromTo(const engine::ui::RectTransform& from,
                                             const engine::ui::RectTransform& to,
                                             engine::SceneObject* particleTemplate,
                                             int numParticles, float time) {
  // The centres are taken once, here; rectangles that move later do not redirect particles in
  // flight.
  SpawnFromTo(ScreenCentre(from), ScreenCentre(to), particleTemplate, numParticles, time);
}

void UIParticleEffectController::SpawnFromTo(const engine::ui::RectTransform& from,
                                             const engine::ui::RectTransform& to) {
  SpawnFromTo(from, to, _particleTemplate.Get(), _defaultNumParticles, _defaultTime);
}

void UIParticleEffectController::SpawnExplosion(engine::SceneObject* particleTemplate,
                                                engine::Vector2 at, float radius) {
  // One call per particle, so that each gets its own end point and duration. The cap works on each
  // axis separately, so a corner particle can travel about 70 pixels. It also clips after the
  // draw: with a radius of 200, about three draws in four end up at exactly 50.
  for (int i = 0; i < kBurstParticles; ++i) {
    // Draws in this order: dx, its sign, dy, its sign.
    float dx = std::min(kBurstReach, engine::Random::Range(0.0f, radius));
    if (engine::Random::value() > 0.5f) dx = -dx;
    float dy = std::min(kBurstReach, engine::Random::Range(0.0f, radius));
    if (engine::Random::value() > 0.5f) dy = -dy;
    SpawnFromTo(at, at + engine::Vector2(dx, dy), particleTemplate, 1,
                engine::Random::Range(0.3f, 0.4f));
  }
}

void UIParticleEffectController::SpawnExplosion(engine::SceneObject* particleTemplate,
                                                const engine::ui::RectTransform& at, float radius) {
  SpawnExplosion(particleTemplate, ScreenCentre(at), radius);
}

void UIParticleEffectController::SpawnPredefined(const std::string& name) {
  // Goes on after a match, since several systems may share a name; a name that matches none is
  // ignored without a log.
  for (auto& system : predefinedParticles)
    if (system && system->Owner().Name() == name) system->Play();
}

void UIParticleEffectController::Test() {
  // Checked here because the call below dereferences both.
  if (!_origin || !_targetDestination) {
    engine::Debug::LogError("UIParticleEffectController: the test needs an origin and a target",
                            this);
    return;
  }
  SpawnFromTo(*_origin, *_targetDestination);
}

}  // namespace Core
