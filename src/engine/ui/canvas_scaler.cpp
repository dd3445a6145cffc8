/*
 * Works out a scale factor from the screen size and hands it to the canvas on the same object,
 * resizing only on a change.
 */
#include "engine/ui/canvas_scaler.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

float CanvasScaler::ComputeScaleFactor() const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Blend in log space, so halving and doubling weigh the same.
  float w = std::log2(Screen::width() / referenceResolution.x);
  float h = std::log2(Screen::height() / referenceResolution.y);
  float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // An 800 x 600 screen with reference 400 x 600 gives w = 1 and h = 0, so t = 0.5 yields 2^0.5,
  // about 1.41.
  return std::pow(2.0f, w + (h - w) * t);
}

void CanvasScaler::Update() {
  if (auto* canvas = GetComponent<Canvas>()) {
    float s = ComputeScaleFactor();
    if (canvas->scaleFactor != s) {
      canvas->scaleFactor = s;
      canvas->UpdateRootRect();
    }
  }
}

}  // namespace engine::ui
