#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/sprite.h"

namespace Core::Gui {

// Next to an image: shows one sprite of a list by index, as the image's override sprite.
class MultiImage : public engine::Component {
 public:
  // Scene settings.
  std::vector<engine::SpritePtr> sprites;
  int indexOffset = 1;

  // Shows sprites[index + indexOffset], clamped into the list; nothing without sprites or an
  // image.
  void SetActiveImage(int index);
};

}  // namespace Core::Gui
