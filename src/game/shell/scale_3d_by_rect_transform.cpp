/*
 * Sizes and turns a globe by tweens on its local rotation. Start fits the scale, sets the depth
 * offset and begins the idle spin; Update then repeats only the scaling. RotateTo replaces the
 * spin with a timed turn whose completion begins the float, and DoIdleRotation leads back to the
 * spin from any state. Each change of motion kills the earlier tweens first, because all three
 * write the same rotation.
 */
#include "game/shell/scale_3d_by_rect_transform.h"

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/animation_curve_json.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer_bounds.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/rect_transform.h"
#include "ui/panels/panel_supervisor.h"

namespace {

namespace Panels = Core::Gui::PanelSupervision;
using G = Scale3DByRectTransform;

constexpr const char* kChooseGamePanel = "ChooseGameScreen";
const engine::Vector3 kStartRotation{-90, -160, 0};

// {"ref": path} is the first tween animation on that object, {"ref": path, "index": n} the
// n-th, so one marker can carry both of its animations.
std::function<void(G&, const nlohmann::json&)> TweenAnimationField(
    engine::Ref<engine::TweenAnimation> G::*member) {
  // The link is emptied first, so a reference that cannot be resolved or an index out of range
  // leaves it empty instead of keeping an earlier target. Without "index" the first animation is
  // taken.
  return [member](G& globe, const nlohmann::json& j) {
    globe.*member = nullptr;
    engine::SceneObject* o = engine::SceneFile::ResolveRef(j);
    if (!o) return;
    auto all = o->GetComponents<engine::TweenAnimation>();
    size_t index = j.is_object() && j.contains("index") ? j["index"].get<size_t>() : 0;
    if (index < all.size())
      globe.*member = all[index];
    else
      engine::Debug::LogError(globe.Owner().Name() + ".Scale3DByRectTransform: " + o->Name() +
                              " has no tween animation " + std::to_string(index));
  };
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<G>("Scale3DByRectTransform")
      .Field("scaleFactor", &G::scaleFactor)
      .Field("foatingEaseCurve",
             [](G& g, const nlohmann::json& v) {
               g.foatingEaseCurve = engine::AnimationCurveFromJson(v);
             })
      .Field("blipImage",
             [](G& g, const nlohmann::json& v) { g.blipImage = engine::SceneFile::ResolveRef(v); })
      .Field("blipScaleTween", TweenAnimationField(&G::blipScaleTween))
      .Field("blipColorTween", TweenAnimationField(&G::blipColorTween))
      // [{"name": "NorthAtlantic", "eulerAngle": [x, y, z]}, ...]
      .Field("nameAndRotations", [](G& g, const nlohmann::json& v) {
        // Clearing first makes a second read replace the list instead of adding to it.
        g.nameAndRotations.clear();
        for (const auto& entry : v) {
          g.nameAndRotations.push_back(
              {entry.at("name").get<std::string>(),
               engine::SceneFile::ReadVector3(entry.value("eulerAngle", nlohmann::json::array()))});
        }
      });
  return true;
}();

}  // namespace

void Scale3DByRectTransform::Start() {
  StopBlip();
  // The search begins at the globe's own object and climbs, so the nearest rectangle wins.
  for (engine::SceneObject* o = &Owner(); o && !parentRectTransform_; o = o->Parent())
    parentRectTransform_ = o->GetComponent<engine::ui::RectTransform>();
  if (!parentRectTransform_)
    engine::Debug::LogWarning(Owner().Name() + ": no UI rectangle holds the globe; its size stays",
                              this);
  // The scale has to be set before the depth is measured below, because the renderer's bounds grow
  // with it.
  FollowRectangle();

  // A turn of no duration: the rotation is set at once, so the spin below starts from it.
  engine::Transform& transform = GetTransform();
  transform.SetLocalEulerAngles(kStartRotation);

  // Set back by its own depth, measured upright at the holder's origin.
  const engine::Quaternion remembered = transform.localRotation();
  transform.SetLocalPosition({0, 0, 0});
  // This is the identity rotation in world space. The bounds are measured along the axes, so a
  // tilted mesh would give a different depth.
  transform.SetRotation(engine::Quaternion(1, 0, 0, 0));
  float depth = 0;
  if (auto* renderer = Owner().GetComponent<engine::MeshRenderer>())
    depth = engine::RendererBounds(*renderer).size.z;
  else
    engine::Debug::LogWarning(Owner().Name() + ": the globe has no mesh renderer to measure", this);
  // With scale factor 0.5, a width of 400 and a mesh one unit deep, the depth is 200 and the globe
  // lands at z -200.
  transform.SetLocalPosition({0, 0, -depth});
  transform.SetLocalRotation(remembered);

  DoIdleRotation();
}

void Scale3DByRectTransform::Update() { FollowRectangle(); }

void Scale3DByRectTransform::OnDestroy() { KillTweens(); }

void Scale3DByRectTransform::FollowRectangle() {
  if (engine::ui::RectTransform* rect = parentRectTransform_.Get())
    GetTransform().SetLocalScale(engine::Vector3(scaleFactor * rect->rect().width));
}

void Scale3DByRectTransform::KillTweens() {
  defualtRotateTween_.Kill();
  locationRotateTween_.Kill();
  floatingTween_.Kill();
}

void Scale3DByRectTransform::DoIdleRotation() {
  KillTweens();
  // A plain turn to -360 degrees would end where it began and could be shortened to nothing, so
  // the mode keeps the full angle. Linear easing and a restart after exactly one turn make the
  // loop's joint invisible.
  defualtRotateTween_ = engine::TransformTweens::LocalRotate(Owner(), {0, -360, 0}, 20,
                                                             engine::RotateMode::FastBeyond360)
                            .SetRelative(true)
                            .SetEase(engine::Ease::Linear)
                            .SetLoops(-1, engine::LoopType::Restart);
  StopBlip();
}

void Scale3DByRectTransform::RotateTo(const std::string& name) {
  // Marker and tweens are stopped before the lookup, so an unknown name also leaves the globe
  // still and the marker hidden.
  StopBlip();
  KillTweens();
  const NameAndLocalRotation* target = nullptr;
  // When two entries share a name, the first one counts.
  for (const NameAndLocalRotation& entry : nameAndRotations) {
    if (entry.name == name) {
      target = &entry;
      break;
    }
  }
  if (!target) {
    engine::Debug::LogWarning(
        Owner().Name() + ": no location named '" + name + "'; the globe stops", this);
    return;
  }
  // The callback holds a reference it can test, not a bare pointer, so it does nothing once the
  // globe is gone.
  engine::Ref<Scale3DByRectTransform> self(this);
  locationRotateTween_ =
      engine::TransformTweens::LocalRotate(Owner(), target->eulerAngle, 2, engine::RotateMode::Fast)
          .SetEase(engine::Ease::OutExpo)
          .OnComplete([self] {
            if (self) self.Get()->DoFloatingTween();
          });
}

void Scale3DByRectTransform::StopBlip() {
  if (engine::SceneObject* blip = blipImage.Get()) blip->SetActive(false);
}

void Scale3DByRectTransform::DoFloatingTween() {
  KillTweens();
  // The 10 degrees are added to the rotation reached: from y 30 the float goes to y 40 where the
  // curve is 1. Each loop restarts at the curve's beginning, so a curve that ends at 0 avoids a
  // jump.
  floatingTween_ =
      engine::TransformTweens::LocalRotate(Owner(), {0, 10, 0}, 10, engine::RotateMode::Fast)
          .SetRelative(true)
          .SetEase(foatingEaseCurve)
          .SetLoops(-1, engine::LoopType::Restart);
  Panels::ISupervisedPanel* panel =
      Panels::PanelSupervisor::Exists()
          ? Panels::PanelSupervisor::Instance().GetPanel(kChooseGamePanel)
          : nullptr;
  // The panel's state is read once, as the float begins; later loops do not come back here.
  if (!panel || panel->State() != Panels::TransitionState::Shown) {
    StopBlip();
    return;
  }
  if (engine::SceneObject* blip = blipImage.Get()) blip->SetActive(true);
  // Restarting sets both animations to their beginning, so the marker does not resume in the
  // middle of a blink.
  if (engine::TweenAnimation* color = blipColorTween.Get()) color->Restart();
  if (engine::TweenAnimation* scale = blipScaleTween.Get()) scale->Restart();
}
