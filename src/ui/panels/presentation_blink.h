#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class CanvasGroup;
}

namespace Core::Gui {

// Blinks a supervised panel right after each completed show by dipping its opacity `loops`
// times within `totalTime`; the opacity ends where it started.
class PresentationBlink : public engine::Component {
 public:
  float alphaAmount = 0.8f;
  int loops = 3;
  float totalTime = 0.4f;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;

  void Awake() override;
  void Blink();
};

}  // namespace Core::Gui
