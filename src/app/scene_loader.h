#pragma once

#include <string>

#include "engine/core/component.h"

namespace Core {

// Places the bundles downloaded ahead of the game scene into it when it wakes, and loads a scene
// by name for the scene's load triggers (reached through the hub), clearing the info boxes first
// so no message of the old scene lingers over the new one.
class SceneLoader : public engine::Component {
 public:
  // When the session context holds the audio bundle, the character bundle and the list of extra
  // bundles, instantiates the main asset of each (audio, characters, then the extras in order),
  // names each new object by its name before the first "(", and clears the three entries so a
  // later loader makes nothing twice. With any of the three missing, nothing happens and the
  // context keeps them.
  void Awake() override;

  // Clears the hub's info boxes (when the scene has a hub with an info-box manager), then loads
  // the scene in single mode.
  void Load(const std::string& level);
};

}  // namespace Core
