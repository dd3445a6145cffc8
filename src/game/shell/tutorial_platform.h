#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

// Shows the touch or the mouse picture of a tutorial, and its instruction, for the device.
class TutorialPlatform : public engine::Component {
 public:
  static constexpr const char* kTouchText = "TutorialInfo_touch";
  static constexpr const char* kMouseText = "TutorialInfo_mouse";
  engine::Ref<engine::SceneObject> touchImage, mouseImage;
  engine::Ref<engine::ui::Text> instructionText;
  void Start() override;
};
