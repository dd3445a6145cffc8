/*
 * Turns a single elevation value into three shadow layers, one ambient and two key lights, each a
 * child object stretched over its owner. The setters store a clamped value and, if it changed,
 * call UpdateShadows, which derives offset, blur, spread and colour per layer and applies them.
 * Missing layers are first looked up among the children by name and created only if absent. Box
 * and circle layers have separate slots but share the same child names, so changing the kind means
 * destroying the old layers first.
 */
#include "ui/widgets/material_shadow_coordinator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "foundation/argument_exception.h"
#include "foundation/shadow_tween_extensions.h"
#include "ui/panels/animation_enum_converter.h"
#include "ui/widgets/box_shadow.h"
#include "ui/widgets/circle_shadow.h"

namespace Core::Gui {
namespace {

// Loaded values are clamped like in the setters but written straight to the fields, so loading
// alone neither creates nor redraws a layer.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<MaterialShadowCoordinator>("Core.Gui.MaterialShadowCoordinator")
      .Field("elevation",
             [](MaterialShadowCoordinator& c, const nlohmann::json& j) {
               c.elevation =
                   std::clamp(j.get<float>(), 0.0f, MaterialShadowCoordinator::kMaxElevation);
             })
      .Field("alphaMultiplier",
             [](MaterialShadowCoordinator& c, const nlohmann::json& j) {
               c.alphaMultiplier =
                   std::clamp(j.get<float>(), 0.0f, MaterialShadowCoordinator::kMaxAlphaMultiplier);
             })
      .Field("isCircleShadow", &MaterialShadowCoordinator::isCircleShadow);
  return true;
}();

// t is held between 0 and 1, so the curves below stay at their end values outside their range.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
// Callers pass alpha with the multiplier already applied, so the product is limited here.
engine::Color Black(float alpha) { return engine::Color(0, 0, 0, std::clamp(alpha, 0.0f, 1.0f)); }

// The settings every layer gets, whatever its kind.
void ApplyLayerValues(SoftShadow& shadow, const engine::Vector2& offset, float blur, float spread,
                      const engine::Color& shadowColor) {
  shadow.SetOffset(offset);
  shadow.SetBlur(blur);
  shadow.SetSpread(spread);
  shadow.SetColor(shadowColor);
  shadow.SetFillCenter(true);
}

}  // namespace

// These names are how existing layers are found again, so after a rename old children would be
// missed and new ones created beside them. The order matches the value arrays in UpdateShadows.
const std::array<std::string, 3> MaterialShadowCoordinator::kShadowNames{
    "AmbientLightShadow", "KeyLight1Shadow", "KeyLight2Shadow"};

// Near zero the layers are hidden but kept, and storing 0 makes the next real elevation count as a
// change.
void MaterialShadowCoordinator::SetElevation(float value) {
  if (std::fabs(value) < kOffThreshold) {
    SetShadowsActive(false);
    elevation = 0.0f;
    return;
  }
  // Comes before the comparison below, so hidden layers reappear even when the elevation equals
  // the stored one.
  SetShadowsActive(true);
  const float clamped = std::clamp(value, 0.0f, kMaxElevation);
  if (clamped == elevation) return;
  elevation = clamped;
  UpdateShadows(false);
}

void MaterialShadowCoordinator::SetIsCircleShadow(bool value) {
  if (value == isCircleShadow) return;
  isCircleShadow = value;
  // Respawning is needed because a box child has the name a circle layer is looked up by; it would
  // be found, lack the wanted component and leave the slot empty.
  UpdateShadows(true);
}

void MaterialShadowCoordinator::SetAlphaMultiplier(float value) {
  // Clamped before comparing, so repeating an out-of-range value does not redraw.
  value = std::clamp(value, 0.0f, kMaxAlphaMultiplier);
  if (value == alphaMultiplier) return;
  alphaMultiplier = value;
  UpdateShadows(false);
}

// Stays at 1 below 8, then grows in proportion: 3 at 8 and 9 at 24.
float MaterialShadowCoordinator::AmbientOffsetY() const {
  return elevation >= 8 ? elevation / 2.6666667f : 1.0f;
}
// Gives 15 at 6 and 16 at 8.
float MaterialShadowCoordinator::AmbientBlur() const {
  return elevation <= 6 ? elevation * 2.5f : elevation * 2.0f;
}
// The divisor slides from 4 at elevation 8 to 3 at 24, so the spread grows from 2 to 8, faster
// than the elevation itself.
float MaterialShadowCoordinator::AmbientSpread() const {
  return elevation >= 8 ? elevation / Lerp(4, 3, (elevation - 8) * 0.0625f) : 1.0f;
}
// Before the multiplier, alpha runs from 0.05 at elevation 1 to 0.1 at 24; at 12.5 it is 0.075.
engine::Color MaterialShadowCoordinator::AmbientColor() const {
  return Black(Lerp(0.05f, 0.1f, (elevation - 1) / 23) * alphaMultiplier);
}
// Zero up to 2, then a ramp that gives 2.5 at 4 and would reach 5 at 8, where elevation / 1.6 also
// gives 5, so the two parts join without a jump.
float MaterialShadowCoordinator::Key1OffsetY() const {
  if (elevation >= 8) return elevation / 1.6f;
  if (elevation > 2) return Lerp(0, 5, elevation * 0.125f);
  return 0;
}
float MaterialShadowCoordinator::Key1Blur() const { return elevation * 1.5f; }
float MaterialShadowCoordinator::Key1Spread() const { return std::max(0.0f, elevation * 0.125f); }
// The floor of 0.1 holds up to elevation 12.5; at 24 alpha is 0.192 before the multiplier.
engine::Color MaterialShadowCoordinator::Key1Color() const {
  return Black(std::max(0.1f, elevation / 125) * alphaMultiplier);
}
// Starts at 1 instead of 0, passes 3 at elevation 4 and meets the linear part at 5 when the
// elevation is 8.
float MaterialShadowCoordinator::Key2OffsetY() const {
  return elevation >= 8 ? elevation / 1.6f : Lerp(1, 5, elevation * 0.125f);
}
// The minimum of 3 applies up to elevation 4; at 24 the blur is 18.
float MaterialShadowCoordinator::Key2Blur() const { return std::max(3.0f, elevation / 1.3333334f); }
// Goes negative from 8 on: -1 at 8, -4 at 16 and -7 at 24.
float MaterialShadowCoordinator::Key2Spread() const {
  return elevation < 8 ? 0.0f : Lerp(-1, -7, (elevation - 8) * 0.0625f);
}
// The one layer colour that does not depend on the elevation.
engine::Color MaterialShadowCoordinator::Key2Color() const {
  return Black(alphaMultiplier * 0.32f);
}

template <class Ease>
void MaterialShadowCoordinator::StartElevationTween(float elevationTarget, float duration,
                                                    const Ease& ease) {
  // Bad arguments throw before any tween exists. A target within the off threshold of the current
  // elevation starts none, while a duration of zero is accepted.
  if (elevationTarget < 0)
    throw ArgumentOutOfRangeException("elevationTarget", "The elevation cannot be negative");
  if (duration < 0)
    throw ArgumentOutOfRangeException("duration", "The duration cannot be negative");
  if (std::fabs(elevation - elevationTarget) < kOffThreshold) return;
  Extension::ShadowTweenExtensions::DOElevation(*this, elevationTarget, duration).SetEase(ease);
}

// The two overloads differ only in the converter, whose results have different types; that is why
// the shared part is a template.
void MaterialShadowCoordinator::TweenElevation(float elevationTarget, float duration,
                                               Animation::Easing easing) {
  StartElevationTween(elevationTarget, duration,
                      Animation::AnimationEnumConverter::AsTweenEase(easing));
}

void MaterialShadowCoordinator::TweenElevation(float elevationTarget, float duration,
                                               Animation::MaterialEasing easing) {
  StartElevationTween(elevationTarget, duration,
                      Animation::AnimationEnumConverter::AsEaseFunction(easing));
}

// Touches only the slots of the current kind and skips empty ones, so layers not created yet are
// unaffected. Checking the state first avoids redundant activation calls.
void MaterialShadowCoordinator::SetShadowsActive(bool active) {
  shadowsActive_ = active;
  auto apply = [active](auto& slots) {
    for (auto& shadow : slots) {
      if (shadow && shadow->Owner().activeSelf() != active) shadow->Owner().SetActive(active);
    }
  };
  if (isCircleShadow) {
    apply(circleShadows);
  } else {
    apply(boxShadows);
  }
}

void MaterialShadowCoordinator::UpdateShadows(bool forceRespawn) {
  // With an inactive owner nothing is drawn, created or destroyed; the fields already hold the new
  // values for a later redraw.
  if (!Owner().activeInHierarchy()) return;
  if (forceRespawn) DestroyShadows();
  ++redrawCount_;
  // Index 0 is the ambient layer, 1 and 2 the key lights, here and in the slots and names.
  const engine::Vector2 offsets[3] = {
      {0, AmbientOffsetY()}, {0, Key1OffsetY()}, {0, Key2OffsetY()}};
  const float blurs[3] = {AmbientBlur(), Key1Blur(), Key2Blur()};
  const float spreads[3] = {AmbientSpread(), Key1Spread(), Key2Spread()};
  const engine::Color colors[3] = {AmbientColor(), Key1Color(), Key2Color()};
  if (isCircleShadow) {
    PopulateCircleShadowList();
    // A slot can still be empty after populating, when a child of that name exists without the
    // shadow component.
    for (int k = 0; k < 3; ++k)
      if (circleShadows[k])
        SetCircleShadowValues(*circleShadows[k], offsets[k], blurs[k], spreads[k], colors[k]);
  } else {
    PopulateBoxShadowList();
    for (int k = 0; k < 3; ++k)
      if (boxShadows[k])
        SetBoxShadowValues(*boxShadows[k], offsets[k], blurs[k], spreads[k], colors[k]);
  }
}

// Removes the whole child objects, not just their components, and clears the slots of both kinds
// so that the next populate step starts afresh.
void MaterialShadowCoordinator::DestroyShadows() {
  auto destroy = [](engine::Component* shadow) {
    if (!shadow) return;
    // While playing, destruction is deferred and the child stays listed for a while, which
    // LiveChild allows for; otherwise it happens at once.
    if (engine::Application::isPlaying()) {
      engine::Engine::Destroy(&shadow->Owner());
    } else {
      engine::Engine::DestroyImmediate(&shadow->Owner());
    }
  };
  for (int k = 0; k < 3; ++k) {
    destroy(boxShadows[k].Get());
    destroy(circleShadows[k].Get());
    boxShadows[k] = nullptr;
    circleShadows[k] = nullptr;
  }
}

// Fills only empty slots, so repeated redraws reuse the layers they have.
void MaterialShadowCoordinator::PopulateBoxShadowList() {
  for (int k = 0; k < 3; ++k)
    if (!boxShadows[k]) boxShadows[k] = GetBoxShadow(kShadowNames[k]);
}

void MaterialShadowCoordinator::PopulateCircleShadowList() {
  for (int k = 0; k < 3; ++k)
    if (!circleShadows[k]) circleShadows[k] = GetCircleShadow(kShadowNames[k]);
}

// Looks at direct children only and returns the first match. Skipping those about to be destroyed
// matters on a respawn: the old layers would otherwise be picked up again and then vanish.
engine::SceneObject* MaterialShadowCoordinator::LiveChild(const std::string& name) const {
  for (const auto& child : Owner().Children())
    if (child->Name() == name && !child->IsDestroyPending()) return child.get();
  return nullptr;
}

// A live child with this name is reused and never duplicated, even if it has no such component and
// the result is null.
BoxShadow* MaterialShadowCoordinator::GetBoxShadow(const std::string& objectName) {
  if (engine::SceneObject* child = LiveChild(objectName)) return child->GetComponent<BoxShadow>();
  return CreateBoxShadow(objectName);
}

CircleShadow* MaterialShadowCoordinator::GetCircleShadow(const std::string& objectName) {
  if (engine::SceneObject* child = LiveChild(objectName))
    return child->GetComponent<CircleShadow>();
  return CreateCircleShadow(objectName);
}

engine::SceneObject& MaterialShadowCoordinator::NewLayerObject(const std::string& name) {
  engine::SceneObject* child = engine::SceneObject::CreateChild(name, Owner());
  // Has to come before the alignment, which returns early on a child without this component.
  child->AddComponent<engine::ui::RectTransform>();
  child->SetLayer(kUiLayer);
  SetParentAndAlign(*child);
  return *child;
}

BoxShadow* MaterialShadowCoordinator::CreateBoxShadow(const std::string& objectName) {
  return NewLayerObject(objectName).AddComponent<BoxShadow>();
}

CircleShadow* MaterialShadowCoordinator::CreateCircleShadow(const std::string& objectName) {
  return NewLayerObject(objectName).AddComponent<CircleShadow>();
}

void MaterialShadowCoordinator::SetParentAndAlign(engine::SceneObject& child) {
  child.SetParent(&Owner(), false);
  auto* rect = child.GetComponent<engine::ui::RectTransform>();
  if (!rect) return;
  rect->SetAnchoredPosition({0, 0});
  engine::Transform& t = child.GetTransform();
  const engine::Vector3 local = t.localPosition();
  t.SetLocalPosition({local.x, local.y, 0});
  t.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
  t.SetLocalScale({1, 1, 1});
  // Anchors at opposite corners with no size difference make the layer cover its parent's
  // rectangle and follow its size.
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetSizeDelta({0, 0});
}

// Adds the setting only box layers have to the shared ones; the circle version below does the same
// with its segment count.
void MaterialShadowCoordinator::SetBoxShadowValues(BoxShadow& shadow, const engine::Vector2& offset,
                                                   float blur, float spread,
                                                   const engine::Color& shadowColor) {
  ApplyLayerValues(shadow, offset, blur, spread, shadowColor);
  shadow.SetCornerRounding(1);
}

void MaterialShadowCoordinator::SetCircleShadowValues(CircleShadow& shadow,
                                                      const engine::Vector2& offset, float blur,
                                                      float spread,
                                                      const engine::Color& shadowColor) {
  ApplyLayerValues(shadow, offset, blur, spread, shadowColor);
  shadow.SetSegments(50);
}

}  // namespace Core::Gui
