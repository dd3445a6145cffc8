#pragma once

#include <string>

#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
}

namespace Core {

class Character;

// One entry of the minimap: a named icon (an objective, a mission item) or a character shown on
// the map. Whoever adds it keeps filling it; the map reads the position.
struct MapIcon {
  // The key among the map's icons.
  std::string Name;
  // The character it stands for; empty for an icon.
  engine::Ref<::Core::Character> Character;
  // The icon texture's name; empty for none.
  std::string IconTexture;
  engine::Ref<engine::ui::Image> IconSprite;
  // Seconds since the scene loaded when the map took it.
  float StartTime = 0;
  engine::Vector3 WorldPos{0, 0, 0};
  // Stored only.
  std::string Requirement;
  // The object whose world position the icon follows every frame; empty for a fixed icon.
  engine::Ref<engine::SceneObject> TrackTransform;
};

}  // namespace Core
