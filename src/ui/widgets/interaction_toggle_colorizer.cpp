/*
 * Tints a list of graphics from a toggle's value and from presses. Value changes arrive through a
 * subscription made on enabling and dropped on disabling or destruction; presses come through the
 * pointer handlers. Both end in DoStateTransition, where a toggle that is on overrides the
 * requested state with its own colour. Outside play mode the colours are set at once instead of
 * fading.
 */
#include "ui/widgets/interaction_toggle_colorizer.h"

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<InteractionToggleColorizer>("Core.Gui.InteractionToggleColorizer")
      .Field("IgnoreEvents", &InteractionToggleColorizer::IgnoreEvents);
  return true;
}();

}  // namespace

// The subscription is left out on purpose: its id belongs to the source component, and the copy
// makes its own when enabled.
InteractionToggleColorizer::InteractionToggleColorizer(const InteractionToggleColorizer& other)
    : InteractionGraphicColorizerBase(other),
      toggle(other.toggle),
      graphicTargets(other.graphicTargets),
      IgnoreEvents(other.IgnoreEvents),
      colorizerData_(std::make_shared<Data>(*other.colorizerData_)),
      onColor_(other.onColor_) {}

void InteractionToggleColorizer::SetOnColor(const engine::Color& color) {
  onColor_ = color;
  // Repaints with the state last recorded by a press or release; the new colour is visible only if
  // the toggle is on.
  DoStateTransition(currentSelectionState, !engine::Application::isPlaying());
}

// A toggle that is on counts as ignoring, so presses cannot disturb its on colour. Value changes
// do not go through this check, else switching on would never be shown.
bool InteractionToggleColorizer::IgnoreEvent() const {
  return IgnoreEvents || !toggle || !toggle->IsInteractable() || toggle->isOn() ||
         graphicTargets.empty();
}

void InteractionToggleColorizer::DoStateTransition(SelectionState state, bool instant) {
  const engine::ui::ColorBlock& colors = colorizerData_->colors;
  engine::Color color = StateColor(colors, state, colors.colorMultiplier);
  if (toggle && toggle->isOn()) {
    engine::Color on = onColor_;
    // Halved before the multiplier is applied: an alpha of 1 becomes 0.5, and a multiplier of 2
    // brings it back to 1.
    if (!toggle->IsInteractable()) on.a *= 0.5f;
    const float m = colors.colorMultiplier;
    color = {on.r * m, on.g * m, on.b * m, on.a * m};
  }
  for (auto& graphic : graphicTargets) {
    if (graphic && graphic->Owner().activeInHierarchy())
      StartColorTween(graphic.Get(), color, instant);
  }
}

void InteractionToggleColorizer::StartColorTween(engine::ui::Graphic* targetGraphic,
                                                 const engine::Color& targetColor, bool instant) {
  if (!targetGraphic) return;
  // A toggle whose own transition is None switches without fading, and the graphics here follow
  // it.
  const bool atOnce = instant || !engine::Application::isPlaying() || !toggle ||
                      toggle->toggleTransition == engine::ui::Toggle::ToggleTransition::None;
  targetGraphic->CrossFadeColor(targetColor, atOnce ? 0 : colorizerData_->colors.fadeDuration, true,
                                true);
}

// The value passed in is not needed, as DoStateTransition reads the toggle itself. The state
// chosen here therefore matters only when the toggle is now off; if it is on, all three branches
// give the on colour.
void InteractionToggleColorizer::OnToggleValueChanged(bool /*value*/) {
  if (IgnoreEvents) return;
  const bool atOnce = !engine::Application::isPlaying();
  if (isPointerInside_) {
    DoStateTransition(SelectionState::Highlighted, atOnce);
  } else if (!toggle || toggle->IsInteractable()) {
    DoStateTransition(SelectionState::Normal, atOnce);
  } else {
    DoStateTransition(SelectionState::Disabled, atOnce);
  }
}

void InteractionToggleColorizer::OnPointerEnter(engine::ui::PointerEventData&) {
  isPointerInside_ = true;
}

void InteractionToggleColorizer::OnPointerExit(engine::ui::PointerEventData&) {
  isPointerInside_ = false;
}

void InteractionToggleColorizer::OnPointerDown(engine::ui::PointerEventData&) {
  if (IgnoreEvent()) return;
  // Recorded even when the pressed colour is switched off; SetOnColor reads it later.
  currentSelectionState = SelectionState::Pressed;
  if (colorizerData_->isPressedEnabled) DoStateTransition(SelectionState::Pressed, false);
}

void InteractionToggleColorizer::OnPointerUp(engine::ui::PointerEventData&) {
  if (IgnoreEvent()) return;
  currentSelectionState = SelectionState::Normal;
  DoStateTransition(SelectionState::Normal, false);
}

// Works on the toggle that was subscribed to, since the public toggle field may point to another
// one by now. Resetting both fields makes a repeated call do nothing.
void InteractionToggleColorizer::Unsubscribe() {
  if (subscribedToggle_ && subscription_ >= 0)
    subscribedToggle_->onValueChanged.Remove(subscription_);
  subscribedToggle_ = nullptr;
  subscription_ = -1;
}

void InteractionToggleColorizer::OnEnable() {
  // Drops an earlier subscription first, so that one value change never runs the handler twice.
  Unsubscribe();
  if (toggle) {
    subscribedToggle_ = toggle;
    // The callback holds a bare this, so it must be removed before the component is gone;
    // OnDisable and OnDestroy both see to that.
    subscription_ = toggle->onValueChanged.Add([this](bool value) { OnToggleValueChanged(value); });
  }
  if (!IgnoreEvents) DoStateTransition(SelectionState::Normal, !engine::Application::isPlaying());
}

void InteractionToggleColorizer::OnDisable() {
  Unsubscribe();
  // Goes back to the block's normal colour, without the multiplier, and not to a colour saved on
  // enabling.
  const engine::Color normal = colorizerData_->colors.normalColor;
  for (auto& graphic : graphicTargets)
    if (graphic) StartColorTween(graphic.Get(), normal, !engine::Application::isPlaying());
}

void InteractionToggleColorizer::OnDestroy() { Unsubscribe(); }

}  // namespace Core::Gui
