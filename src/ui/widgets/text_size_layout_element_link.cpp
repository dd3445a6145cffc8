/*
 * On each update, sets one height of a layout element to the text's font size plus an offset.
 * Update picks the height by the binding, and both paths get their value from TargetHeight.
 * References left empty are looked up on the object itself and then kept.
 */
#include "ui/widgets/text_size_layout_element_link.h"

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/text.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  using M = TextSizeLayoutElementLink;
  engine::TypeRegistry::Register<TextSizeLayoutElementLink>("Core.Gui.TextSizeLayoutElementLink")
      .Field("offset", &M::offset)
      .Field("binding",
             std::function<void(M&, const nlohmann::json&)>([](M& m, const nlohmann::json& j) {
               // A value that is not an integer leaves the default binding in place.
               if (j.is_number_integer())
                 m.binding = static_cast<M::LayoutElementTarget>(j.get<int>());
             }));
  return true;
}();

}  // namespace

engine::ui::LayoutElement* TextSizeLayoutElementLink::LayoutElement() {
  // While nothing is found the lookup is repeated on the next call, so an element added later is
  // still picked up.
  if (!layoutElement.Get())
    layoutElement =
        engine::Ref<engine::ui::LayoutElement>(Owner().GetComponent<engine::ui::LayoutElement>());
  return layoutElement.Get();
}

engine::ui::Text* TextSizeLayoutElementLink::TextComponent() {
  if (!_textComponent.Get())
    _textComponent = engine::Ref<engine::ui::Text>(Owner().GetComponent<engine::ui::Text>());
  engine::ui::Text* text = _textComponent.Get();
  if (!text)
    engine::Debug::LogError(
        "Text Component missing. Add Text Component to object or assign reference.", this);
  return text;
}

bool TextSizeLayoutElementLink::TargetHeight(float& height) {
  engine::ui::Text* text = TextComponent();
  if (!text) return false;
  // A negative offset shrinks the height: size 20 with offset -4 gives 16.
  height = static_cast<float>(text->fontSize() + offset);
  return true;
}

void TextSizeLayoutElementLink::MinHeight() {
  engine::ui::LayoutElement* element = LayoutElement();
  float height = 0;
  // The element is tested first, so the text is not looked up without one. The comparison avoids
  // calling the setter when the height already matches.
  if (element && TargetHeight(height) && element->minHeight() != height)
    element->SetMinHeight(height);
}

void TextSizeLayoutElementLink::PreferredHeight() {
  engine::ui::LayoutElement* element = LayoutElement();
  float height = 0;
  if (element && TargetHeight(height) && element->preferredHeight() != height)
    element->SetPreferredHeight(height);
}

void TextSizeLayoutElementLink::Update() {
  // Without a layout element there is nothing to set, and leaving here also avoids the error for a
  // missing text.
  if (!LayoutElement()) return;
  if (binding == LayoutElementTarget::MinimumHeight)
    MinHeight();
  else
    PreferredHeight();
}

}  // namespace Core::Gui
