/*
 * Registers the scene-file fields of TweenAnimation and turns them into one reusable tween on the
 * owning object. Scene JSON fills the fields first; Create then reads them once to build a paused
 * tween, and tween() keeps its handle for Start and the control methods to share. Changing a field
 * afterwards therefore has no effect until the tween has been killed and is built again. The tween
 * reaches its object through Ref handles that are tested at every read and write, or through
 * TransformTweens.
 */
#include "engine/tween/tween_animation.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/math/animation_curve_json.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

using Kind = TweenAnimation::Kind;

// Accepts either a name or an integer index. The matching index is cast straight to E, so the
// names must stand in enumerator order starting at 0: for Kind, both "Color" and 4 give
// Kind::Color. A number written as 4.0 is not an integer in the JSON library and ends in the
// fallback.
template <typename E, size_t N>
E EnumFromJson(const nlohmann::json& v, const char* const (&names)[N], E fallback,
               const char* field) {
  for (size_t i = 0; i < N; ++i) {
    if ((v.is_string() && v.get<std::string>() == names[i]) ||
        (v.is_number_integer() && v.get<int>() == static_cast<int>(i)))
      return static_cast<E>(i);
  }
  Debug::LogError(std::string("TweenAnimation: unknown ") + field + " " + v.dump());
  return fallback;
}

// Tries the values from 0 up to InOutFlash, so an ease placed after InOutFlash in the enum would
// not be recognised here.
Ease EaseFromJson(const nlohmann::json& v) {
  for (int i = 0; i <= static_cast<int>(Ease::InOutFlash); ++i) {
    auto ease = static_cast<Ease>(i);
    if ((v.is_string() && v.get<std::string>() == Eases::Name(ease)) ||
        (v.is_number_integer() && v.get<int>() == i))
      return ease;
  }
  Debug::LogError("TweenAnimation: unknown ease " + v.dump());
  return Ease::OutQuad;
}

// The initialiser runs the registration during static initialisation, before any scene asks for
// the type by name.
const bool kRegistered = [] {
  // These tables are static so that the lambdas below can use them without capturing, and so that
  // they outlive this function.
  static const char* const kKinds[] = {"Move",  "LocalMove", "LocalRotate",
                                       "Scale", "Color",     "Fade"};
  static const char* const kLoops[] = {"Restart", "Yoyo", "Incremental"};
  static const char* const kModes[] = {"Fast", "FastBeyond360"};
  using T = TweenAnimation;
  TypeRegistry::Register<T>("TweenAnimation")
      .Field("animationType",
             [](T& t, const nlohmann::json& v) {
               t.animationType = EnumFromJson(v, kKinds, Kind::Scale, "animationType");
             })
      // A number (a fade's alpha, or the same on x, y and z), or 3 or 4 numbers.
      .Field("endValue",
             [](T& t, const nlohmann::json& v) {
               // A single 0.5 becomes (0.5, 0.5, 0.5, 1): a uniform scale of a half, a fade to
               // alpha 0.5, or an opaque grey.
               if (v.is_number()) {
                 float f = v.get<float>();
                 t.endValue = Vector4(f, f, f, 1);
               } else if (v.is_array() && v.size() >= 3) {
                 t.endValue = Vector4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                      v.size() > 3 ? v[3].get<float>() : 1.0f);
               } else {
                 // The earlier endValue stays in place after this error.
                 Debug::LogError("TweenAnimation: endValue is not a number or 3-4 numbers");
               }
             })
      .Field("duration", &T::duration)
      .Field("delay", &T::delay)
      .Field("easeType", [](T& t, const nlohmann::json& v) { t.easeType = EaseFromJson(v); })
      .Field("easeCurve",
             [](T& t, const nlohmann::json& v) { t.easeCurve = AnimationCurveFromJson(v); })
      .Field("loops", &T::loops)
      .Field("loopType",
             [](T& t, const nlohmann::json& v) {
               t.loopType = EnumFromJson(v, kLoops, LoopType::Restart, "loopType");
             })
      .Field("isRelative", &T::isRelative)
      .Field("rotateMode",
             [](T& t, const nlohmann::json& v) {
               t.rotateMode = EnumFromJson(v, kModes, RotateMode::Fast, "rotateMode");
             })
      .Field("autoPlay", &T::autoPlay);
  return true;
}();

// The colour a Color or Fade animation drives, read and written through the
// first of the object's graphic, text-mesh label and renderer material.
struct ColorAccess {
  std::function<Color()> get;
  std::function<void(Color)> set;
};

// Returns accessors for the first match, or empty functions when there is none; the caller must
// test get before using it. A renderer counts only if it has a material at this moment.
ColorAccess ColorOf(SceneObject& object) {
  if (auto* g = object.GetComponent<ui::Graphic>()) {
    Ref<ui::Graphic> r(g);
    return {[r] { return r ? r.Get()->color() : Color::White(); },
            [r](Color c) {
              if (r) r.Get()->SetColor(c);
            }};
  }
  if (auto* m = object.GetComponent<TextMesh>()) {
    Ref<TextMesh> r(m);
    return {[r] { return r ? r.Get()->color() : Color::White(); },
            [r](Color c) {
              if (r) r.Get()->SetColor(c);
            }};
  }
  if (auto* renderer = object.GetComponent<Renderer>(); renderer && renderer->material()) {
    Ref<Renderer> r(renderer);
    return {[r] {
              // The material is looked up on every call, so the tween follows a material swapped
              // while it runs.
              MaterialPtr m = r ? r.Get()->material() : nullptr;
              return m ? m->color() : Color::White();
            },
            [r](Color c) {
              if (MaterialPtr m = r ? r.Get()->material() : nullptr) m->SetColor(c);
            }};
  }
  return {};
}

}  // namespace

// The tween is built even without autoPlay, and then waits paused for a control call.
void TweenAnimation::Start() {
  TweenHandle t = tween();
  if (autoPlay) t.Play();
}

// Auto-kill is off, so completing never ends the tween and it has to be killed here. Using tween_
// directly avoids building a tween just to kill it.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

// Builds a tween when there is none yet or the last one was killed. Create needs Owner(), hence
// the owner test.
TweenHandle TweenAnimation::tween() {
  if (!tween_.IsActive() && HasOwner()) tween_ = Create();
  return tween_;
}

void TweenAnimation::Play() { tween().Play(); }
void TweenAnimation::Pause() { tween().Pause(); }
void TweenAnimation::PlayForward() { tween().PlayForward(); }
void TweenAnimation::PlayBackwards() { tween().PlayBackwards(); }
void TweenAnimation::Restart() { tween().Restart(); }
void TweenAnimation::Rewind() { tween().Rewind(); }

TweenHandle TweenAnimation::Create() {
  SceneObject& object = Owner();
  const Vector3 end3(endValue);
  // Applies the settings common to all kinds. It is generic because the tweens come with different
  // handle types, and it captures by reference, so it must not outlive Create.
  auto finish = [&](auto handle) {
    handle.SetDelay(delay).SetLoops(loops, loopType).SetAutoKill(false).SetRelative(isRelative);
    if (easeCurve)
      handle.SetEase(*easeCurve);
    else
      handle.SetEase(easeType);
    // A new tween starts out playing; pausing it leaves the decision to Start or to a control
    // call.
    handle.Pause();
    return TweenHandle(handle);
  };
  switch (animationType) {
    case Kind::Move: {
      Ref<SceneObject> r(&object);
      auto h =
          Tweens::To<Vector3>([r] { return r ? r.Get()->GetTransform().position() : Vector3(0); },
                              [r](Vector3 p) {
                                if (r) r.Get()->GetTransform().SetPosition(p);
                              },
                              end3, duration);
      h.SetTarget(&object);
      return finish(h);
    }
    case Kind::LocalMove:
      return finish(TransformTweens::LocalMove(object, end3, duration));
    case Kind::LocalRotate:
      return finish(TransformTweens::LocalRotate(object, end3, duration, rotateMode));
    case Kind::Scale:
      return finish(TransformTweens::Scale(object, end3, duration));
    // Both kinds leave the switch, since they share the colour lookup below.
    case Kind::Color:
    case Kind::Fade:
      break;
  }
  if (animationType == Kind::Fade) {
    // The group's own alpha is tweened here, so the object's graphic, label or material is left
    // untouched.
    if (auto* group = object.GetComponent<ui::CanvasGroup>()) {
      Ref<ui::CanvasGroup> r(group);
      auto h = Tweens::To<float>([r] { return r ? r.Get()->alpha : 0.0f; },
                                 [r](float a) {
                                   if (r) r.Get()->alpha = a;
                                 },
                                 endValue.x, duration);
      h.SetTarget(&object);
      return finish(h);
    }
  }
  ColorAccess access = ColorOf(object);
  if (!access.get) {
    Debug::LogWarning("TweenAnimation on " + object.Name() +
                          ": no graphic, text-mesh label or renderer to colour",
                      this);
    // The empty handle is not active, so the next control call searches again and succeeds if a
    // colour component has been added by then.
    return {};
  }
  // For a fade only the alpha of this colour is used: endValue.x of 0.25 gives end.a of 0.25, and
  // the zeros are never written.
  Color end = animationType == Kind::Color ? Color(endValue.x, endValue.y, endValue.z, endValue.w)
                                           : Color(0, 0, 0, endValue.x);
  if (animationType == Kind::Fade) {
    // Only the alpha moves; the colour keeps what it has when the fade runs.
    auto get = access.get;
    auto set = access.set;
    auto h = Tweens::To<float>([get] { return get().a; },
                               [get, set](float a) {
                                 // Reading the colour afresh at each step keeps red, green and
                                 // blue changes made elsewhere during the fade.
                                 Color c = get();
                                 c.a = a;
                                 set(c);
                               },
                               end.a, duration);
    h.SetTarget(&object);
    return finish(h);
  }
  auto h = Tweens::To<Color>(access.get, access.set, end, duration);
  h.SetTarget(&object);
  return finish(h);
}

}  // namespace engine
