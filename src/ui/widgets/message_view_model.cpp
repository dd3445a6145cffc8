/*
 * Holds a message's title and body, reports whether its panel is showing, and gives it a tooltip
 * stem that can be tied to a world object. Stem and binding are made on first use and cached. The
 * binding sits on the stem's object, so asking for it creates the stem too, and the arrow setters
 * can be called in any order.
 */
#include "ui/widgets/message_view_model.h"

#include "engine/core/type_registry.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "ui/panels/supervised_panel_base.h"

namespace Core::Gui {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<MessageViewModel>("Core.Gui.MessageViewModel");
  return true;
}();

}  // namespace

// The cached panel, stem and binding are not taken over, since they were found or made for the
// other message's scene object.
MessageViewModel::MessageViewModel(const MessageViewModel& other)
    : TransitionedView(other), IMessage(other), title_(other.title_), body_(other.body_) {}

void MessageViewModel::SetTitle(const std::string& value) {
  title_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

void MessageViewModel::SetBody(const std::string& value) {
  body_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

PanelSupervision::ISupervisedPanel* MessageViewModel::SupervisedPanel() {
  // The flag, not the pointer, marks the lookup as done, so the absence of a panel is remembered
  // too. A panel added after the first call is not found.
  if (!panelLookedUp_) {
    panel_ = Owner().GetComponent<PanelSupervision::SupervisedPanelBase>();
    panelLookedUp_ = true;
  }
  return panel_;
}

bool MessageViewModel::IsBeingShown() {
  PanelSupervision::ISupervisedPanel* panel = SupervisedPanel();
  return panel != nullptr && panel->IsShownOrInShowTransision();
}

TooltipStem& MessageViewModel::GetTooltipStem() {
  if (TooltipStem* stem = tooltipStem_.Get()) return *stem;
  engine::ui::RectTransform* rect =
      engine::ui::RectTransform::Create(Owner().Name() + "-TooltipStem", &Owner());
  engine::SceneObject& stemObject = rect->Owner();
  // The stem is a child of the message; ignoring layout keeps a layout group there from placing it
  // or reserving room for it.
  stemObject.AddComponent<engine::ui::LayoutElement>()->SetIgnoreLayout(true);
  TooltipStem* stem = stemObject.AddComponent<TooltipStem>();
  stem->SetStemSource(&engine::ui::RectTransform::Of(Owner()));
  tooltipStem_ = stem;
  return *stem;
}

BindUIElementToWorldObject& MessageViewModel::BindToWorldObject() {
  if (BindUIElementToWorldObject* binding = bindToWorld_.Get()) return *binding;
  engine::SceneObject& stemObject = GetTooltipStem().Owner();
  BindUIElementToWorldObject* binding = stemObject.GetComponent<BindUIElementToWorldObject>();
  if (!binding) binding = stemObject.AddComponent<BindUIElementToWorldObject>();
  bindToWorld_ = binding;
  return *binding;
}

void MessageViewModel::SetTooltipArrowActive(bool activeState) {
  // This switches the stem component, not its object, which also carries the world binding.
  // Passing false still creates the stem if there is none yet.
  GetTooltipStem().SetEnabled(activeState);
}

void MessageViewModel::SetWorldObjectBinding(engine::SceneObject* worldObject,
                                             bool dontObscureObject) {
  BindUIElementToWorldObject& binding = BindToWorldObject();
  binding.SetTarget(worldObject);
  binding.SetDontObscureObject(dontObscureObject);
}

void MessageViewModel::SetTooltipArrowPosition(const engine::Vector2& position) {
  engine::ui::RectTransform::Of(GetTooltipStem().Owner()).SetAnchoredPosition(position);
}

}  // namespace Core::Gui
