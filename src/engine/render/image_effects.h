#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {

// Image effects a camera carries. Data only: nothing is drawn; whether each is enabled (the
// component's flag) and its settings are what scenes switch and tests read.

// Darkens the screen's edges and splits the colours towards them.
class VignetteAndChromaticAberration : public Component {
 public:
  float intensity = 0.375f;          // vignette darkness at the corners, 0..1
  float chromaticAberration = 0.2f;  // colour split at the edges
  float blur = 0;                    // edge blur, 0..1
};

// Lays a texture over the whole screen.
class ScreenOverlay : public Component {
 public:
  enum class BlendMode { Additive, ScreenBlend, Multiply, Overlay, AlphaBlend };
  BlendMode blendMode = BlendMode::Overlay;
  float intensity = 1;
  std::string texture;  // the overlay's texture asset by name
};

}  // namespace engine
