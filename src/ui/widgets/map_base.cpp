#include "ui/widgets/map_base.h"

#include "app/brisdal_sim.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  using M = MapBase;
  engine::TypeRegistry::Register<MapBase>("Core.MapBase")
      .Field("defaultIcon", &M::defaultIcon)
      .Field("altenativeMapIcon", &M::altenativeMapIcon)
      .Field("minimapGreyShopper", &M::minimapGreyShopper)
      .Field("minimapYellowDark", &M::minimapYellowDark)
      .Field("minimapYellowShopper", &M::minimapYellowShopper)
      .Field("minimapGreenDark", &M::minimapGreenDark)
      .Field("minimapGreenShopper", &M::minimapGreenShopper)
      .Field("minimapRedDark", &M::minimapRedDark)
      .Field("minimapRedShopper", &M::minimapRedShopper);
  return true;
}();

}  // namespace

void MapBase::Awake() {
  if (BrisdalSim* hub = BrisdalSim::Instance()) hub->SetMiniMap(this);
}

}  // namespace Core
