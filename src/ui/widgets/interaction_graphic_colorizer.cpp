/*
 * Turns presses and a selectable's interactable state into colour fades on one graphic. The
 * pointer handlers and the check made in Update choose a state, DoStateTransition works out its
 * colour from the settings record, and StartColorTween fades the graphic to it. The record is made
 * on first use unless SetData supplied one, and it may be shared with whoever supplied it.
 * Enabling saves the graphic's colour and disabling fades back to it.
 */
#include "ui/widgets/interaction_graphic_colorizer.h"

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<InteractionGraphicColorizer>(
      "Core.Gui.InteractionGraphicColorizer")
      .Field("respectInteractable", &InteractionGraphicColorizer::respectInteractable);
  return true;
}();

}  // namespace

// The selectable, the saved colour and the pointer flag are not carried over: a copy follows no
// selectable until one is set, and saves its own colour when enabled.
InteractionGraphicColorizer::InteractionGraphicColorizer(const InteractionGraphicColorizer& other)
    : InteractionGraphicColorizerBase(other),
      respectInteractable(other.respectInteractable),
      colorizerData_(other.colorizerData_ ? std::make_shared<Data>(*other.colorizerData_)
                                          : nullptr),
      ignoreEvents_(other.ignoreEvents_) {}

// Creates the record on demand, which is why the pointer is mutable and even const getters may
// allocate. After SetData with null, the next access makes a record with default settings.
InteractionGraphicColorizer::Data& InteractionGraphicColorizer::Record() const {
  if (!colorizerData_) colorizerData_ = std::make_shared<Data>();
  return *colorizerData_;
}

engine::ui::Graphic* InteractionGraphicColorizer::TargetGraphic() const {
  if (engine::ui::Graphic* own = Record().TargetGraphic()) return own;
  return GetComponent<engine::ui::Graphic>();
}

// Without a selectable, or with respectInteractable off, this is false and presses are accepted.
bool InteractionGraphicColorizer::TargetSelectableIsNotInteractable() const {
  return respectInteractable && targetSelectable_ && !targetSelectable_->IsInteractable();
}

bool InteractionGraphicColorizer::Interactable() const {
  return !TargetSelectableIsNotInteractable();
}

void InteractionGraphicColorizer::SetHoverEnabled(bool value) {
  engine::Debug::Log(Extension::Log::Method(this, "HoverEnabled",
                                            "Hover is not supported on a touch-only platorm"),
                     this);
  Record().SetIsHoverEnabled(value);
}

// The record is shared, not copied, so later changes made through the caller's pointer count from
// the next transition on. On an inactive object the record is stored but no colour is applied.
void InteractionGraphicColorizer::SetData(std::shared_ptr<Data> data) {
  colorizerData_ = std::move(data);
  DoStateTransition(SelectionState::Normal, true);
}

void InteractionGraphicColorizer::SetColor(const engine::Color& targetColor) {
  if (engine::ui::Graphic* graphic = Record().TargetGraphic())
    graphic->CrossFadeColor(targetColor, 0, true, true);
}

void InteractionGraphicColorizer::DoStateTransition(SelectionState state, bool instant) {
  if (!Owner().activeInHierarchy()) return;
  const engine::ui::ColorBlock& colors = Record().colors;
  // A multiplier of 0 would make every state black and invisible; it counts as 1 here.
  const float multiplier = colors.colorMultiplier == 0 ? 1 : colors.colorMultiplier;
  StartColorTween(StateColor(colors, state, multiplier), instant);
}

void InteractionGraphicColorizer::StartColorTween(const engine::Color& targetColor, bool instant) {
  engine::ui::Graphic* graphic = Record().TargetGraphic();
  if (!graphic) return;
  graphic->CrossFadeColor(targetColor, instant ? 0 : Record().colors.fadeDuration, true, true);
}

// Acts only when the state differs from the one last seen, so a change starts one fade instead of
// a new one in every frame. It looks at neither ignoreEvents_ nor respectInteractable.
void InteractionGraphicColorizer::UpdateInteractable() {
  if (!targetSelectable_) return;
  const bool interactable = targetSelectable_->IsInteractable();
  if (interactable == wasTargetPreviouslySelectable_) return;
  DoStateTransition(interactable ? SelectionState::Normal : SelectionState::Disabled, false);
  wasTargetPreviouslySelectable_ = interactable;
}

void InteractionGraphicColorizer::OnPointerEnter(engine::ui::PointerEventData&) {
  isPointerInside_ = true;
}

void InteractionGraphicColorizer::OnPointerExit(engine::ui::PointerEventData&) {
  isPointerInside_ = false;
}

void InteractionGraphicColorizer::OnPointerDown(engine::ui::PointerEventData&) {
  if (ignoreEvents_ || !Interactable() || !TargetGraphic() || !Record().isPressedEnabled) return;
  DoStateTransition(SelectionState::Pressed, false);
}

void InteractionGraphicColorizer::OnPointerUp(engine::ui::PointerEventData&) {
  // A release on a refusing selectable is dropped, so it cannot replace the disabled colour with
  // the normal one. isPressedEnabled is not asked here, as going back to normal is right either
  // way.
  if (ignoreEvents_ || !Interactable()) return;
  DoStateTransition(SelectionState::Normal, false);
}

void InteractionGraphicColorizer::OnEnable() {
  Record();
  // Must come before the transition below, so that the colour saved is the one the graphic had
  // before this component tinted it.
  if (engine::ui::Graphic* graphic = TargetGraphic()) originalGraphicColor_ = graphic->color();
  if (!ignoreEvents_ && Interactable()) DoStateTransition(SelectionState::Normal, true);
  // Takes the current state as the starting point, so the first Update reports no change; a
  // missing selectable counts as interactable.
  wasTargetPreviouslySelectable_ = !targetSelectable_ || targetSelectable_->IsInteractable();
}

void InteractionGraphicColorizer::OnDisable() {
  if (engine::ui::Graphic* graphic = TargetGraphic())
    graphic->CrossFadeColor(originalGraphicColor_, 0, true, true);
}

void InteractionGraphicColorizer::Update() { UpdateInteractable(); }

}  // namespace Core::Gui
