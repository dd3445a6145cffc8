#pragma once

#include <string>

#include "engine/core/component.h"

namespace Core {

// The minimap of a scene. It registers itself as the hub's minimap when it wakes and holds the
// icon textures (by name) that other subsystems choose from.
class MapBase : public engine::Component {
 public:
  // Icon textures set in the scene.
  std::string defaultIcon;
  std::string altenativeMapIcon;
  std::string minimapGreyShopper;
  std::string minimapYellowDark;
  std::string minimapYellowShopper;
  std::string minimapGreenDark;
  std::string minimapGreenShopper;
  std::string minimapRedDark;
  std::string minimapRedShopper;

 protected:
  void Awake() override;
};

}  // namespace Core
