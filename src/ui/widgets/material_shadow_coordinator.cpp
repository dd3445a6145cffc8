#include "ui/widgets/material_shadow_coordinator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<MaterialShadowCoordinator>("Core.Gui.MaterialShadowCoordinator")
      .Field("elevation", [](MaterialShadowCoordinator& c, const nlohmann::json& j) {
        c.elevation = std::clamp(j.get<float>(), 0.0f, MaterialShadowCoordinator::kMaxElevation);
      });
  return true;
}();

}  // namespace

void MaterialShadowCoordinator::SetElevation(float value) {
  if (std::fabs(value) < kOffThreshold) {
    shadowsActive_ = false;
    elevation = 0.0f;
    return;
  }
  shadowsActive_ = true;
  const float clamped = std::clamp(value, 0.0f, kMaxElevation);
  if (clamped == elevation) return;
  elevation = clamped;
  UpdateShadows();
}

}  // namespace Core::Gui
