#pragma once

#include <string>
#include <vector>

#include "engine/core/sprite.h"

namespace engine {
class Object;
}

namespace Core::Gui {

// The picture of a level from a list given by the scene, one per level. Scene data may hold
// fewer pictures than an achievement has levels (a certified one stands at level 3): then the
// highest picture there is stands in, and null when the list is empty. The first such miss of an
// owner logs a warning naming `what` and the level, so a short list shows up once, not each frame.
engine::SpritePtr LevelPicture(const std::vector<engine::SpritePtr>& pictures, int level,
                               const std::string& what, const engine::Object* owner, bool& warned);

}  // namespace Core::Gui
