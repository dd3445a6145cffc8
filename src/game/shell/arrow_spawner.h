#pragma once

#include "engine/core/component.h"
#include "engine/render/texture_2d.h"

namespace Tolvan::Pilot {

// The score arrows: five child images that fly up one after another, each faded out from wherever
// it was placed, showing the built-in picture "PositiveArrow" or "NegativeArrow".
class ArrowSpawner : public engine::Component {
 public:
  static constexpr int kArrowCount = 5;
  // When each arrow goes up after the spawn request, in seconds.
  static constexpr float kArrowDelays[kArrowCount] = {0.1f, 0.3f, 0.7f, 1.0f, 1.3f};

  // `duration` is not used: each arrow fades over a second. Without the picture nothing is shown.
  void SpawnArrows(bool positive, float duration);
  // Puts the picture on child `index` at a random point about the spawner and fades it out.
  void SpawnArrow(const engine::Texture2DPtr& texture, int index);
};

}  // namespace Tolvan::Pilot
