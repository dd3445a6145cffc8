#pragma once

#include "engine/core/component.h"

namespace Core::Gui {

// Gives a UI element an elevation shadow from one number, 0 to 24. This holds the elevation and
// whether the shadow layers are on; the layers are redrawn whenever the stored elevation changes,
// so an elevation tween steps through SetElevation.
class MaterialShadowCoordinator : public engine::Component {
 public:
  static constexpr float kMaxElevation = 24.0f;
  // Values closer to 0 than this switch the shadow off.
  static constexpr float kOffThreshold = 0.0001f;

  // Scene setting.
  float elevation = 2.0f;

  float Elevation() const { return elevation; }
  // Near 0: the layers go off and 0 is stored, without redrawing. Otherwise the layers go on and
  // the value is stored clamped to 0..24, redrawing when the stored value changes.
  void SetElevation(float value);

  bool ShadowsActive() const { return shadowsActive_; }
  // How often the layers were recomputed from the elevation.
  int RedrawCount() const { return redrawCount_; }

 protected:
  void OnEnable() override { UpdateShadows(); }

 private:
  void UpdateShadows() { ++redrawCount_; }

  bool shadowsActive_ = true;
  int redrawCount_ = 0;
};

}  // namespace Core::Gui
