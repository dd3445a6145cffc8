#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine::ui {

// Scales a canvas with the screen: constant pixel size, or relative to a
// reference resolution matched on width (0) to height (1).
class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;

  // The canvas scale factor this scaler asks for at the current screen size.
  float ComputeScaleFactor() const;
  void Update() override;
  void OnEnable() override { Update(); }
};

}  // namespace engine::ui
