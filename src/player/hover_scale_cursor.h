#pragma once

#include "engine/tween/tweener_handle.h"
#include "player/pointer_hover_behaviour.h"
#include "ui/panels/easing.h"

namespace Core {

// Grows the drawn (UI) cursor while the pointer is over the object.
class HoverScaleCursor : public PointerHoverBehaviour<engine::Transform> {
 public:
  using Easing = Gui::Animation::Easing;

  // Scene settings.
  float hoversScale = 2;
  engine::Vector2 scaleFactors{1, 1};
  float scaleUpDuration = 0.5f;
  float scaleDownDuration = 0.25f;
  Easing inEase = Easing::Linear;
  Easing outEase = Easing::Linear;

  // (x factor x scale, y factor x scale, scale).
  engine::Vector3 HoverScale() const {
    return {scaleFactors.x * hoversScale, scaleFactors.y * hoversScale, hoversScale};
  }
  engine::Vector3 DefaultScale() const { return defaultScale_; }

 protected:
  void OnStart() override;
  void OnHoverStart() override;
  void OnHoverEnd() override;

 private:
  void ScaleTo(const engine::Vector3& scale, float duration, Easing ease);

  engine::TweenerHandle<engine::Vector3> tween_;
  engine::Vector3 defaultScale_{1, 1, 1};
};

}  // namespace Core
