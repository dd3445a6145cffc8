#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/event_handlers.h"
#include "player/i_pointer_event_providers.h"
#include "player/pointer_event.h"
#include "player/pointer_interaction_event_proxy.h"
#include "player/pointer_interaction_settings.h"

namespace Core {

class PointerInteractionListenerBase;

// The five events a listener passes on.
struct PointerEventHandlers {
  PointerEvent onPointerEnter;
  PointerEvent onPointerExit;
  PointerEvent onPointerDown;
  PointerEvent onPointerUp;
  PointerEvent onPointerClick;
};

// Lets a world object (with a collider) or a UI element (with a graphic) react to the pointer. It
// passes a callback on only while its settings allow that kind, the learner is within the
// interaction range and, for enter and exit, the listener is interactable. While the pointer rests
// on the target it watches range and enabled state every frame and raises enter and exit itself.
// With an override target it takes its callbacks from a forwarding proxy placed on that target.
class PointerInteractionListenerBase : public engine::Component,
                                       public engine::ui::IPointerEnterHandler,
                                       public engine::ui::IPointerExitHandler,
                                       public engine::ui::IPointerDownHandler,
                                       public engine::ui::IPointerUpHandler,
                                       public engine::ui::IPointerClickHandler,
                                       public IPointerEnterExitEventProvider,
                                       public IPointerClickEventProvider {
 public:
  using Data = engine::ui::PointerEventData;

  static const engine::Color RangeChangeDebugColor;

  // Scene settings.
  PointerEventHandlers events;
  PointerInteractionSettings pointerEventSettings;
  bool isInteractable = true;
  engine::Ref<engine::SceneObject> overrideTarget;  // its transform is the override target
  InteractionTraceLevel traceLevel = InteractionTraceLevel::Warning;
  bool isDebugCallbacks = false;
  bool isTargetCachingEnabled = true;

  PointerEvent& OnPointerEnter() { return events.onPointerEnter; }
  PointerEvent& OnPointerExit() { return events.onPointerExit; }
  PointerEvent& OnPointerDown() { return events.onPointerDown; }
  PointerEvent& OnPointerUp() { return events.onPointerUp; }
  PointerEvent& OnPointerClick() { return events.onPointerClick; }

  // The UI event system's callbacks on the listener's own object; ignored while a module is set.
  void OnPointerEnter(Data& data) override;
  void OnPointerExit(Data& data) override;
  void OnPointerDown(Data& data) override;
  void OnPointerUp(Data& data) override;
  void OnPointerClick(Data& data) override;

  void AddOnPointerEnterListener(const PointerEvent::DataAction& listener) override;
  void RemoveOnPointerEnterListener(const PointerEvent::DataAction& listener) override;
  void AddOnPointerExitListener(const PointerEvent::DataAction& listener) override;
  void RemoveOnPointerExitListener(const PointerEvent::DataAction& listener) override;
  void AddOnPointerClickListener(const PointerEvent::DataAction& listener) override;
  void RemoveOnPointerClickListener(const PointerEvent::DataAction& listener) override;

  // The resolved interaction target: the cached one, the own transform, a proxied subject's
  // target, or the override target.
  engine::Transform* Target();
  // Moves the listener to another target and re-initialises; clearing it stops all forwarding.
  void SetTarget(engine::Transform* value);
  engine::Transform* OverrideTarget() const;
  void SetOverrideTarget(engine::Transform* value);
  const std::shared_ptr<PointerInteractionListenerModule>& HandlerModule() const {
    return handlerModule_;
  }
  void SetHandlerModule(std::shared_ptr<PointerInteractionListenerModule> module) {
    handlerModule_ = std::move(module);
  }
  PointerInteractionEventProxy* EventProxy() const { return eventProxy_.Get(); }

  PointerInteractionSettings& PointerEventSettings() { return pointerEventSettings; }
  InteractionTraceLevel TraceLevel() const { return traceLevel; }
  bool IsDebugCallbacks() const { return isDebugCallbacks; }
  bool IsInteractable() const { return isInteractable; }
  void SetIsInteractable(bool value);
  bool IsInInteractionRange() { return IsInRangeToInteract(); }
  bool IsPointerOver() const { return isPointerOverInternal_; }

  bool EventsActive() { return pointerEventSettings.Enabled(); }
  void SetEventsActive(bool value) { pointerEventSettings.SetEnabled(value); }
  bool PointerEnterEventEnabled() { return pointerEventSettings.PointerEnterEventEnabled(); }
  bool PointerExitEventEnabled() { return pointerEventSettings.PointerExitEventEnabled(); }
  bool PointerDownEventEnabled() { return pointerEventSettings.PointerDownEventEnabled(); }
  bool PointerUpEventEnabled() { return pointerEventSettings.PointerUpEventEnabled(); }
  bool PointerClickEventEnabled() { return pointerEventSettings.PointerClickEventEnabled(); }
  void SetPointerEnterEventEnabled(bool v) { pointerEventSettings.SetPointerEnterEventEnabled(v); }
  void SetPointerExitEventEnabled(bool v) { pointerEventSettings.SetPointerExitEventEnabled(v); }
  void SetPointerDownEventEnabled(bool v) { pointerEventSettings.SetPointerDownEventEnabled(v); }
  void SetPointerUpEventEnabled(bool v) { pointerEventSettings.SetPointerUpEventEnabled(v); }
  void SetPointerClickEventEnabled(bool v) { pointerEventSettings.SetPointerClickEventEnabled(v); }

  // The handlers behind the callbacks and the proxies; null data when raised by the listener.
  void HandleOnPointerEnter(Data* data);
  void HandleOnPointerExit(Data* data);
  void HandleOnPointerDown(Data* data);
  void HandleOnPointerUp(Data* data);
  void HandleOnPointerClick(Data* data);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Hook at the end of creation.
  virtual void OnAwake() {}
  virtual float GetDistanceBetweenSelfAndTargetSquared();

  bool Traces(InteractionTraceLevel level) const { return traceLevel >= level; }
  void Initialize();

 private:
  bool IsInRangeToInteract();
  void ExecuteOnPointerEnter(Data* data);
  void ExecuteOnPointerExit(Data* data);
  void ExecuteOnPointer(PointerEvent& event, const char* method, Data* data);
  void Trace(const char* method, const char* suffix = "") const;

  std::shared_ptr<PointerInteractionListenerModule> handlerModule_;
  engine::Ref<engine::SceneObject> playerTransform_;
  engine::Ref<PointerInteractionEventProxy> eventProxy_;
  engine::Ref<engine::SceneObject> cachedTarget_;
  bool isPointerOverInternal_ = false;
  bool wasPointerEventSettingsEnabled_ = false;
  bool didInRangeToInteractChange_ = false;
  bool wasInRangePreviously_ = false;
  // An enter was passed on and its exit not yet: lets a listener that is switched off while
  // hovered close what it opened.
  bool enterOutstanding_ = false;
};

}  // namespace Core
