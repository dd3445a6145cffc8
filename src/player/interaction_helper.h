#pragma once

#include "app/bool_event.h"
#include "app/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"

namespace Core {

class PointerInteractionListenerBase;

// Splits a listener's enter, exit and click into "can interact" and "cannot interact" events by a
// flag that others switch, and announces every change of the flag.
class InteractionHelper : public engine::Component,
                          public engine::ui::IPointerEnterHandler,
                          public engine::ui::IPointerExitHandler {
 public:
  struct CanInteractChangedEvents {
    BoolEvent onCanInteractChanged;
    SceneEvent<> onCanInteractTrue;
    SceneEvent<> onCanInteractFalse;
    BoolEvent& OnCanInteractChanged() { return onCanInteractChanged; }
    SceneEvent<>& OnCanInteractTrue() { return onCanInteractTrue; }
    SceneEvent<>& OnCanInteractFalse() { return onCanInteractFalse; }
    // The true or false event, then the changed event with the value.
    void HandleOnCanInteractChanged(bool value);
  };
  struct PointerEnterExitEvents {
    SceneEvent<> onPointerOverCanInteract;
    SceneEvent<> onPointerOverCannotInteract;
    SceneEvent<> onPointerExited;
    SceneEvent<>& OnPointerOverCanInteract() { return onPointerOverCanInteract; }
    SceneEvent<>& OnPointerOverCannotInteract() { return onPointerOverCannotInteract; }
    SceneEvent<>& OnPointerExited() { return onPointerExited; }
  };
  struct ClickEvents {
    SceneEvent<> onClickedWhenCanInteract;
    SceneEvent<> onClickedWhenCannotInteract;
    SceneEvent<>& OnClickedWhenCanInteract() { return onClickedWhenCanInteract; }
    SceneEvent<>& OnClickedWhenCannotInteract() { return onClickedWhenCannotInteract; }
  };
  using ClickEventsRecord = ClickEvents;
  struct InteractableHelperEvents {
    ClickEventsRecord clickEvents;
    PointerEnterExitEvents enterExitEvents;
    ClickEventsRecord& ClickEvents() { return clickEvents; }
    PointerEnterExitEvents& EnterExitEvents() { return enterExitEvents; }
  };

  static constexpr engine::Color DebugColor{1, 0, 1, 1};

  // Scene settings.
  engine::Ref<PointerInteractionListenerBase> eventSource;
  bool canInteract = true;
  CanInteractChangedEvents canInteractChangedEvents;
  InteractableHelperEvents interactionEvents;
  bool isDebugEnabled = false;
  bool isDebugClicksEnabled = false;

  bool CanInteract() const { return canInteract; }
  void SetCanInteract(bool value);
  InteractableHelperEvents& InteractionEvents() { return interactionEvents; }
  bool IsEventSourceValidAndActive() const;

  void HandleOnPointerEnter();
  void HandleOnPointerExit();
  void HandleOnPointerClick();

  void OnPointerEnter(engine::ui::PointerEventData& data) override;
  void OnPointerExit(engine::ui::PointerEventData& data) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnCanInteractChangedWhileHovered(bool value);

  bool isPointerOverInternal_ = false;
  // The source it subscribed to, so that it can leave again when it goes.
  engine::Ref<PointerInteractionListenerBase> subscribedSource_;
};

}  // namespace Core
