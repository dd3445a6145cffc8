#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/render/material.h"
#include "engine/tween/tweener_handle.h"

namespace engine {

class Renderer;

// Colour tweens of a material's named colour property ("_Color", "_EmissionColor"). The tween's
// target is the material, so Tweens::Kill(material.get()) stops it; it holds the material weakly
// and stops writing once the material is gone.
class MaterialTweens {
 public:
  using Blink = std::vector<TweenerHandle<Color>>;

  // From the property's colour when the tween starts to `endColor` over `duration` seconds. A
  // property the material lacks starts from what the material reads for it (black for the
  // emission, white otherwise).
  static TweenerHandle<Color> To(const MaterialPtr& material, const std::string& property,
                                 const Color& endColor, float duration);

  // Blinks the property of every material of the renderer (its own copies, so the shared assets
  // stay as they are) to `endColor` and back without end, easing in-exponentially; one tween per
  // material, `halfPeriod` seconds each way.
  static Blink StartBlink(Renderer& renderer, const std::string& property, const Color& endColor,
                          float halfPeriod);
  // Rewinds every tween of the blink to its start, so each material gets back the colour it had
  // before, kills them and empties the list.
  static void StopBlink(Blink& blink);
};

}  // namespace engine
