#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class LayoutElement;
class Text;
}  // namespace engine::ui

namespace Core::Gui {

// Keeps a layout element's minimum or preferred height at the text's font size plus an offset.
class TextSizeLayoutElementLink : public engine::Component {
 public:
  enum class LayoutElementTarget { MinimumHeight = 0, PreferredHeight = 1 };

  // Scene settings; the text element and the layout element default to the object's own.
  int offset = 0;
  engine::Ref<engine::ui::Text> _textComponent;
  LayoutElementTarget binding = LayoutElementTarget::MinimumHeight;
  engine::Ref<engine::ui::LayoutElement> layoutElement;

  // One update of the chosen height.
  void MinHeight();
  void PreferredHeight();
  engine::ui::LayoutElement* LayoutElement();
  // A missing text element is an error.
  engine::ui::Text* TextComponent();

 protected:
  void Update() override;

 private:
  // The font size plus the offset; false without a text element.
  bool TargetHeight(float& height);
};

}  // namespace Core::Gui
