#pragma once

#include <string>

#include "engine/core/component.h"

namespace Core {

// Loads a scene by name for the scene's load triggers (reached through the hub), clearing the
// info boxes first so no message of the old scene lingers over the new one.
class SceneLoader : public engine::Component {
 public:
  // Clears the hub's info boxes (when the scene has a hub with an info-box manager), then loads
  // the scene in single mode.
  void Load(const std::string& level);
};

}  // namespace Core
