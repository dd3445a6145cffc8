#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "ui/panels/easing.h"
#include "ui/panels/material_easing.h"

namespace engine {
class SceneObject;
}

namespace Core::Gui {

class BoxShadow;
class CircleShadow;

// Gives a UI element an elevation shadow from one number, 0 to 24: an ambient layer and two
// key-light layers, each a shadow graphic on a child object ("AmbientLightShadow",
// "KeyLight1Shadow", "KeyLight2Shadow"), box shadows for rectangular elements and circle shadows
// for round ones. The layers are recomputed whenever the stored elevation changes, so an
// elevation tween steps through SetElevation.
class MaterialShadowCoordinator : public engine::Component {
 public:
  static constexpr float kMaxElevation = 24.0f;
  static constexpr float kMaxAlphaMultiplier = 10.0f;
  // Values closer to 0 than this switch the shadow off.
  static constexpr float kOffThreshold = 0.0001f;
  static constexpr int kUiLayer = 5;
  // The layers' child objects, by slot.
  static const std::array<std::string, 3> kShadowNames;

  // Scene settings.
  std::array<engine::Ref<BoxShadow>, 3> boxShadows;
  std::array<engine::Ref<CircleShadow>, 3> circleShadows;
  float elevation = 2.0f;
  float alphaMultiplier = 1.0f;
  bool isCircleShadow = false;

  float Elevation() const { return elevation; }
  // Near 0: the layers go off and 0 is stored, without recomputing. Otherwise the layers go on
  // and the value is stored clamped to 0..24, recomputing when the stored value changes.
  void SetElevation(float value);
  bool IsCircleShadow() const { return isCircleShadow; }
  // A change replaces the layers by the other kind.
  void SetIsCircleShadow(bool value);
  float AlphaMultiplier() const { return alphaMultiplier; }
  void SetAlphaMultiplier(float value);  // clamped to 0..10

  // The layers' settings derived from the elevation and the alpha multiplier.
  float AmbientOffsetY() const;
  float AmbientBlur() const;
  float AmbientSpread() const;
  engine::Color AmbientColor() const;
  float Key1OffsetY() const;
  float Key1Blur() const;
  float Key1Spread() const;
  engine::Color Key1Color() const;
  float Key2OffsetY() const;
  float Key2Blur() const;
  float Key2Spread() const;
  engine::Color Key2Color() const;

  // Animates the elevation; a negative target or duration is an ArgumentOutOfRangeException.
  // Nothing starts when the elevation is already at the target.
  void TweenElevation(float elevationTarget, float duration, Animation::Easing easing);
  void TweenElevation(float elevationTarget, float duration, Animation::MaterialEasing easing);

  // Switches the layers of the current kind on or off.
  void SetShadowsActive(bool active);
  bool ShadowsActive() const { return shadowsActive_; }
  void UpdateShadows(bool forceRespawn);
  void DestroyShadows();
  void PopulateBoxShadowList();
  void PopulateCircleShadowList();
  BoxShadow* GetBoxShadow(const std::string& objectName);
  CircleShadow* GetCircleShadow(const std::string& objectName);
  BoxShadow* CreateBoxShadow(const std::string& objectName);
  CircleShadow* CreateCircleShadow(const std::string& objectName);
  // Puts a layer under the coordinator, stretched over its rectangle.
  void SetParentAndAlign(engine::SceneObject& child);
  void SetBoxShadowValues(BoxShadow& shadow, const engine::Vector2& offset, float blur,
                          float spread, const engine::Color& shadowColor);
  static void SetCircleShadowValues(CircleShadow& shadow, const engine::Vector2& offset, float blur,
                                    float spread, const engine::Color& shadowColor);

  // How often the layers were recomputed from the elevation.
  int RedrawCount() const { return redrawCount_; }

 protected:
  void OnEnable() override { UpdateShadows(false); }

 private:
  // A live direct child of that name: one waiting to be destroyed counts as gone, so switching
  // the kind makes fresh layers at once instead of reusing the doomed ones.
  engine::SceneObject* LiveChild(const std::string& name) const;
  engine::SceneObject& NewLayerObject(const std::string& name);
  template <class Ease>
  void StartElevationTween(float elevationTarget, float duration, const Ease& ease);

  bool shadowsActive_ = true;
  int redrawCount_ = 0;
};

}  // namespace Core::Gui
