/*
 * Relays a listener's enter, exit and click to scene-wired events, choosing by canInteract, and
 * raises further events when that flag flips. Start subscribes to the source and then announces
 * the initial flag; OnDestroy takes the same three subscriptions off again. The engine's own
 * pointer callbacks just record whether the pointer is over the object, which lets a flag change
 * during a hover raise the hover event again for the new state.
 */
#include "player/interaction_helper.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/extensions.h"
#include "player/pointer_interaction_listener_base.h"

namespace Core {
namespace {

using Extension::Extensions;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<InteractionHelper>("Core.InteractionHelper")
      .Field("canInteract", &InteractionHelper::canInteract)
      .Field("isDebugEnabled", &InteractionHelper::isDebugEnabled)
      .Field("isDebugClicksEnabled", &InteractionHelper::isDebugClicksEnabled);
  return true;
}();

}  // namespace

void InteractionHelper::CanInteractChangedEvents::HandleOnCanInteractChanged(bool value) {
  Extensions::SafeInvoke(value ? &onCanInteractTrue : &onCanInteractFalse);
  Extensions::SafeInvoke(static_cast<const SceneEvent<bool>*>(&onCanInteractChanged), value);
}

// Setting the present value again is silent. The flag is stored before the events go out, because
// OnCanInteractChangedWhileHovered runs inside them and picks the hover event by the new value.
void InteractionHelper::SetCanInteract(bool value) {
  if (value == canInteract) return;
  canInteract = value;
  canInteractChangedEvents.HandleOnCanInteractChanged(value);
}

bool InteractionHelper::IsEventSourceValidAndActive() const {
  PointerInteractionListenerBase* source = eventSource.Get();
  return source && source->enabled() && source->IsInteractable();
}

// Runs for the source's enter event and again for a flag change under the pointer, so one hover
// can raise both over events with no exit between them.
void InteractionHelper::HandleOnPointerEnter() {
  if (isDebugEnabled)
    engine::Debug::Log(TypeName() + ".HandleOnPointerEnter()->" +
                           (canInteract ? " Can Interact" : " Cannot Interact"),
                       this);
  auto& events = interactionEvents.enterExitEvents;
  Extensions::SafeInvoke(canInteract ? &events.onPointerOverCanInteract
                                     : &events.onPointerOverCannotInteract);
}

void InteractionHelper::HandleOnPointerExit() {
  if (isDebugEnabled) engine::Debug::Log(TypeName() + ".HandleOnPointerExit()", this);
  Extensions::SafeInvoke(&interactionEvents.enterExitEvents.onPointerExited);
}

void InteractionHelper::HandleOnPointerClick() {
  if (isDebugEnabled || isDebugClicksEnabled)
    engine::Debug::Log(Owner().Name() + "::" + TypeName() + ".HandleOnPointerClick()->" +
                           (canInteract ? " Can Interact" : " Cannot Interact"),
                       this);
  auto& events = interactionEvents.clickEvents;
  Extensions::SafeInvoke(canInteract ? &events.onClickedWhenCanInteract
                                     : &events.onClickedWhenCannotInteract);
}

void InteractionHelper::OnPointerEnter(engine::ui::PointerEventData& /*data*/) {
  isPointerOverInternal_ = true;
}

void InteractionHelper::OnPointerExit(engine::ui::PointerEventData& /*data*/) {
  isPointerOverInternal_ = false;
}

// Ignores its argument, since HandleOnPointerEnter reads the flag already stored. The validity
// check must come before the range check, which dereferences the source.
void InteractionHelper::OnCanInteractChangedWhileHovered(bool /*value*/) {
  PointerInteractionListenerBase* source = eventSource.Get();
  if (isPointerOverInternal_ && IsEventSourceValidAndActive() && source->IsInInteractionRange())
    HandleOnPointerEnter();
}

void InteractionHelper::Start() {
  if (!eventSource) {
    engine::Debug::LogWarning("Missing event source!", this);
    eventSource = GetComponent<PointerInteractionListenerBase>();
    if (!eventSource) {
      engine::Debug::LogError(
          "Tried to automatically assign events source from same object but none found", this);
      // Leaves the helper without subscriptions and without a start announcement; SetCanInteract
      // still raises its events.
      return;
    }
  }
  PointerInteractionListenerBase& source = *eventSource;
  source.OnPointerEnter().AddListener(
      SceneAction<>(this, &InteractionHelper::HandleOnPointerEnter, "HandleOnPointerEnter"));
  source.OnPointerExit().AddListener(
      SceneAction<>(this, &InteractionHelper::HandleOnPointerExit, "HandleOnPointerExit"));
  source.OnPointerClick().AddListener(
      SceneAction<>(this, &InteractionHelper::HandleOnPointerClick, "HandleOnPointerClick"));
  // Kept apart from eventSource, which is public and may be reassigned before OnDestroy.
  subscribedSource_ = eventSource;
  canInteractChangedEvents.onCanInteractChanged.AddListener(
      SceneAction<bool>(this, &InteractionHelper::OnCanInteractChangedWhileHovered));
  // Comes after the subscription above, so a pointer already recorded as over gets its hover event
  // for the start state too.
  canInteractChangedEvents.HandleOnCanInteractChanged(canInteract);
}

void InteractionHelper::OnDestroy() {
  // The source may outlive this component: leave its events so nothing reaches a dead helper.
  if (PointerInteractionListenerBase* source = subscribedSource_.Get()) {
    // Each removal names the same object and method as the subscription in Start, so the two lists
    // must be changed together.
    source->OnPointerEnter().RemoveListener(
        SceneAction<>(this, &InteractionHelper::HandleOnPointerEnter));
    source->OnPointerExit().RemoveListener(
        SceneAction<>(this, &InteractionHelper::HandleOnPointerExit));
    source->OnPointerClick().RemoveListener(
        SceneAction<>(this, &InteractionHelper::HandleOnPointerClick));
  }
  subscribedSource_.Reset();
}

}  // namespace Core
