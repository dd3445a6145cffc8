#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class RectTransform;
}

namespace Core {

// A plain reflection text view: shows the text handed in, holds the learner (time keeps running)
// while it is open and scrolls the text with the mouse wheel. Closing it tells the hub's
// reflection feedback that the reader is done, which lets a waiting conversation go on.
class ReflectionPanelUI : public engine::Component {
 public:
  static constexpr float kScrollStep = 15.0f;

  // Scene settings.
  engine::Ref<engine::ui::RectTransform> textObject;
  bool isActive = false;

  const std::string& Text() const { return text_; }
  void SetText(const std::string& value) { text_ = value; }

  void ShowReflection(const std::string& text);
  virtual void OnCloseReflection();
  void MoveTextUp();
  void MoveTextDown();

 protected:
  void Update() override;

 private:
  void SetTextY(float y);
  void MoveText(float deltaY);

  std::string text_;
};

}  // namespace Core
