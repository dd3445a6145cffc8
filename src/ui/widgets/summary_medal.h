#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sprite.h"
#include "engine/ui/copy_tracker.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace Core {

// One medal of the summary: a picture and a title.
class SummaryMedal : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> medalImage;
  engine::Ref<engine::ui::Text> medalText;

  engine::ui::RectTransform& RectTransform();
  // Shows the medal with that picture and text.
  void Setup(engine::SpritePtr medalSprite, const std::string& medalString);

  void Awake() override;

 private:
  engine::ui::CopyTracker copy_{this};
};

}  // namespace Core
