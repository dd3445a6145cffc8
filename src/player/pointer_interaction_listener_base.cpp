/*
 * Turns raw pointer callbacks into listener events, gated by settings, interactability and the
 * distance to the player. Callbacks arrive on the own object or, with an override target, through
 * a proxy placed on the resolved target; both routes end in the same handlers. Start resolves
 * player and target and sets up the proxy. Update then raises enter or exit itself when range or
 * settings change under a resting pointer. Two flags carry the state between them: whether the
 * pointer is over, and whether an enter was raised without its exit.
 */
#include "player/pointer_interaction_listener_base.h"

#include <string>

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"
#include "foundation/color_utility.h"
#include "foundation/extensions.h"
#include "foundation/scene_object_proxy.h"
#include "player/player_entity.h"

namespace Core {

using engine::Debug;

const engine::Color PointerInteractionListenerBase::RangeChangeDebugColor =
    Utilities::ColorUtility::From8BitRgb(7, 146, 206);

engine::Transform* PointerInteractionListenerBase::OverrideTarget() const {
  engine::SceneObject* object = overrideTarget.Get();
  return object ? &object->GetTransform() : nullptr;
}

// Just stores the reference: unlike SetTarget, it neither clears the cached target nor rebuilds
// the proxy.
void PointerInteractionListenerBase::SetOverrideTarget(engine::Transform* value) {
  overrideTarget = value ? &value->Owner() : nullptr;
}

// ---- Callbacks on the own object.

namespace {
// Indexed by the number passed to POINTER_CALLBACK, so the order must match the uses below.
const char* const kCallbackNames[] = {"OnPointerEnter", "OnPointerExit", "OnPointerDown",
                                      "OnPointerUp", "OnPointerClick"};
}  // namespace

// While a handler module exists, events come from the target's proxy, and callbacks on the own
// object are ignored; otherwise pointing at the listener's own object would raise them too.
#define POINTER_CALLBACK(Callback, Index, Handler)                                              \
  void PointerInteractionListenerBase::Callback(Data& data) {                                   \
    if (handlerModule_) return;                                                                 \
    if (isDebugCallbacks)                                                                       \
      Debug::Log(Owner().Name() + "." + TypeName() + "." + kCallbackNames[Index] + "()", this); \
    Handler(&data);                                                                             \
  }
POINTER_CALLBACK(OnPointerEnter, 0, HandleOnPointerEnter)
POINTER_CALLBACK(OnPointerExit, 1, HandleOnPointerExit)
POINTER_CALLBACK(OnPointerDown, 2, HandleOnPointerDown)
POINTER_CALLBACK(OnPointerUp, 3, HandleOnPointerUp)
POINTER_CALLBACK(OnPointerClick, 4, HandleOnPointerClick)
#undef POINTER_CALLBACK

void PointerInteractionListenerBase::AddOnPointerEnterListener(
    const PointerEvent::DataAction& listener) {
  events.onPointerEnter.AddListener(listener);
}
void PointerInteractionListenerBase::RemoveOnPointerEnterListener(
    const PointerEvent::DataAction& listener) {
  events.onPointerEnter.RemoveListener(listener);
}
void PointerInteractionListenerBase::AddOnPointerExitListener(
    const PointerEvent::DataAction& listener) {
  events.onPointerExit.AddListener(listener);
}
void PointerInteractionListenerBase::RemoveOnPointerExitListener(
    const PointerEvent::DataAction& listener) {
  events.onPointerExit.RemoveListener(listener);
}
void PointerInteractionListenerBase::AddOnPointerClickListener(
    const PointerEvent::DataAction& listener) {
  events.onPointerClick.AddListener(listener);
}
void PointerInteractionListenerBase::RemoveOnPointerClickListener(
    const PointerEvent::DataAction& listener) {
  events.onPointerClick.RemoveListener(listener);
}

// ---- Handlers.

void PointerInteractionListenerBase::Trace(const char* method, const char* suffix) const {
  if (Traces(InteractionTraceLevel::Verbose))
    Debug::Log(TypeName() + "." + method + "() (" + Owner().Name() + ")" + suffix, this);
}

void PointerInteractionListenerBase::HandleOnPointerEnter(Data* data) {
  // Recorded before the gates, so a blocked enter can be made up later. With a limit of 3 and the
  // player at 5, nothing is raised now; when the player comes to 2, Update raises the enter.
  isPointerOverInternal_ = true;
  if (!pointerEventSettings.PointerEnterEventEnabled()) return;
  Trace("HandleOnPointerEnter");
  if (isInteractable && IsInRangeToInteract()) ExecuteOnPointerEnter(data);
}

void PointerInteractionListenerBase::HandleOnPointerExit(Data* data) {
  // Cleared even if the exit event is blocked, so Update raises no range events for a pointer that
  // has left.
  isPointerOverInternal_ = false;
  if (!pointerEventSettings.PointerExitEventEnabled()) return;
  Trace("HandleOnPointerExit");
  if (IsInRangeToInteract() && isInteractable) ExecuteOnPointerExit(data);
}

void PointerInteractionListenerBase::HandleOnPointerDown(Data* data) {
  if (pointerEventSettings.PointerDownEventEnabled()) {
    Trace("HandleOnPointerDown");
    ExecuteOnPointer(events.onPointerDown, "ExecuteOnPointerDown", data);
  } else if (Traces(InteractionTraceLevel::Verbose) && !pointerEventSettings.GroupEnabled()) {
    // Logged just when the group is disabled; a down event turned off for another reason is
    // dropped silently.
    Debug::Log(TypeName() + ".HandleOnPointerDown() not handled (" + Owner().Name() +
                   ") because grouping " + pointerEventSettings.GroupName() + " is disabled",
               this);
  }
}

void PointerInteractionListenerBase::HandleOnPointerUp(Data* data) {
  if (!pointerEventSettings.PointerUpEventEnabled()) return;
  Trace("HandleOnPointerUp");
  ExecuteOnPointer(events.onPointerUp, "ExecuteOnPointerUp", data);
}

void PointerInteractionListenerBase::HandleOnPointerClick(Data* data) {
  if (!pointerEventSettings.PointerClickEventEnabled()) return;
  Trace("HandleOnPointerClick");
  ExecuteOnPointer(events.onPointerClick, "ExecuteOnPointerClick", data);
}

void PointerInteractionListenerBase::ExecuteOnPointerEnter(Data* data) {
  if (Traces(InteractionTraceLevel::Info))
    Debug::Log(TypeName() + ".ExecuteOnPointerEnter() (" + Owner().Name() + ")", this);
  // Set before the listeners run: one of them may call SetIsInteractable(false), which raises the
  // exit and clears the flag. Setting it afterwards would leave it true with no enter open.
  enterOutstanding_ = true;
  Extension::Extensions::SafeInvoke(static_cast<const SceneEvent<Data*>*>(&events.onPointerEnter),
                                    data);
}

void PointerInteractionListenerBase::ExecuteOnPointerExit(Data* data) {
  if (Traces(InteractionTraceLevel::Info))
    Debug::Log(TypeName() + ".ExecuteOnPointerExit() (" + Owner().Name() + ")", this);
  // Once cleared, a later switch-off of the settings makes Update raise no second exit.
  enterOutstanding_ = false;
  Extension::Extensions::SafeInvoke(static_cast<const SceneEvent<Data*>*>(&events.onPointerExit),
                                    data);
}

// Common path of down, up and click. Each handler has already tested its own setting, so range is
// what remains to check.
void PointerInteractionListenerBase::ExecuteOnPointer(PointerEvent& event, const char* method,
                                                      Data* data) {
  if (!IsInRangeToInteract()) return;
  if (Traces(InteractionTraceLevel::Info))
    Debug::Log(TypeName() + "." + method + "() (" + Owner().Name() + ")", this);
  Extension::Extensions::SafeInvoke(static_cast<const SceneEvent<Data*>*>(&event), data);
}

// ---- Range and target.

bool PointerInteractionListenerBase::IsInRangeToInteract() {
  const float distance = pointerEventSettings.interactionDistance;
  // A distance of zero or less means no limit, the same as the switch being off.
  if (!pointerEventSettings.useInteractionDistance || distance <= 0) return true;
  // Compares squares to avoid a square root. With a limit of 3, an offset of (2, 0, 2) gives 8,
  // and 8 <= 9 is in range.
  return GetDistanceBetweenSelfAndTargetSquared() <= distance * distance;
}

float PointerInteractionListenerBase::GetDistanceBetweenSelfAndTargetSquared() {
  engine::SceneObject* player = playerTransform_.Get();
  engine::Transform* target = Target();
  // An unknown player or target counts as distance 0, so the range check passes rather than
  // blocking the listener.
  if (!player || !target) return 0;
  const engine::Vector3 d = target->position() - player->GetTransform().position();
  return glm::dot(d, d);
}

engine::Transform* PointerInteractionListenerBase::Target() {
  if (isTargetCachingEnabled) {
    // A cached object that is gone falls through to a fresh lookup.
    if (engine::SceneObject* cached = cachedTarget_.Get()) return &cached->GetTransform();
  }
  engine::SceneObject* target = overrideTarget.Get();
  if (!target) return &Owner().GetTransform();
  // An override carrying a SceneObjectProxy stands for that proxy's subject. If the subject has a
  // listener of its own, that listener's target is used in turn; the comparison with this keeps a
  // listener that is its own subject from calling itself.
  if (auto* proxy = target->GetComponent<Utilities::SceneObjectProxy>()) {
    if (engine::SceneObject* subject = proxy->Subject()) {
      auto* listener = subject->GetComponent<PointerInteractionListenerBase>();
      if (listener && listener != this) {
        if (engine::Transform* resolved = listener->Target()) return resolved;
      }
      return &subject->GetTransform();
    }
  }
  return &target->GetTransform();
}

void PointerInteractionListenerBase::SetTarget(engine::Transform* value) {
  engine::SceneObject* object = value ? &value->Owner() : nullptr;
  // Setting the same object again changes nothing and keeps the proxy.
  if (object == overrideTarget.Get()) return;
  overrideTarget = object;
  // Must precede Initialize, whose call to Target would otherwise return the old object.
  cachedTarget_.Reset();
  // Returns the listener to its own object: with the module gone, the callbacks defined by
  // POINTER_CALLBACK are handled again.
  if (!object) {
    if (Traces(InteractionTraceLevel::Info)) Debug::Log("Removing proxy module", this);
    handlerModule_.reset();
    // Without a target nothing may forward to this listener any more.
    if (PointerInteractionEventProxy* proxy = eventProxy_.Get()) {
      proxy->ReleaseHandler();
      engine::Destroy(proxy);
    }
    eventProxy_.Reset();
  }
  Initialize();
}

// Runs from Start and again after each change made by SetTarget, so it reuses the module and a
// proxy that still fits instead of always creating new ones.
void PointerInteractionListenerBase::Initialize() {
  // Without a player entity the earlier reference is kept. A player that has no reference
  // transform clears it, and range checks then pass.
  if (PlayerEntity::Exists()) {
    if (engine::Transform* reference = PlayerEntity::Reference())
      playerTransform_ = &reference->Owner();
    else
      playerTransform_.Reset();
  }
  if (overrideTarget.Get()) {
    if (!handlerModule_) {
      // The callbacks capture a bare this, so whoever calls them must first check that Owner is
      // alive, as the proxy's Forward does.
      handlerModule_ = std::make_shared<PointerInteractionListenerModule>(
          this, [this](Data* d) { HandleOnPointerEnter(d); },
          [this](Data* d) { HandleOnPointerExit(d); }, [this](Data* d) { HandleOnPointerDown(d); },
          [this](Data* d) { HandleOnPointerUp(d); }, [this](Data* d) { HandleOnPointerClick(d); });
    }
    // This can be the subject behind the override rather than the override itself, and the proxy
    // has to sit on the object that is really pointed at.
    engine::Transform* target = Target();
    engine::SceneObject& object = target->Owner();
    if (object.GetComponent<engine::Collider>() || object.GetComponent<engine::ui::Graphic>()) {
      // A proxy on that object already serving this listener (a group puts its own there) is
      // kept: a second one would deliver every callback twice.
      PointerInteractionEventProxy* serving = nullptr;
      for (auto* proxy : object.GetComponents<PointerInteractionEventProxy>()) {
        const auto& module = proxy->HandlerModule();
        if (module && module->Owner.Get() == this) serving = proxy;
      }
      PointerInteractionEventProxy* old = eventProxy_.Get();
      // Moving from object A to B leaves old on A and finds nothing serving on B, so A's proxy is
      // released and B gets a new one. If B already has a serving proxy, that one is adopted.
      if (old && old != serving) {
        Debug::Log("Target changed, destroying event proxy", this);
        old->ReleaseHandler();
        engine::Destroy(old);
      }
      if (!serving) {
        serving = object.AddComponent<PointerInteractionEventProxy>();
        // A fresh proxy holds no module, so this one is accepted.
        serving->SetHandler(handlerModule_);
      }
      eventProxy_ = serving;
    } else {
      Debug::LogError("Missing Collider or Graphic on target", this);
    }
  }
  // Done last, after the target was resolved. Later Target calls skip the lookups until the object
  // is gone or SetTarget clears the cache.
  if (isTargetCachingEnabled) {
    engine::Transform* target = Target();
    cachedTarget_ = target ? &target->Owner() : nullptr;
  }
}

void PointerInteractionListenerBase::SetIsInteractable(bool value) {
  if (value == isInteractable) return;
  isInteractable = value;
  // Under a resting pointer, a change acts like the pointer entering or leaving, with null data
  // because no UI callback is behind it. Otherwise only the flag changes.
  if (!isPointerOverInternal_) return;
  if (value) {
    if (pointerEventSettings.PointerEnterEventEnabled() && IsInRangeToInteract())
      ExecuteOnPointerEnter(nullptr);
  } else if (pointerEventSettings.PointerExitEventEnabled() && IsInRangeToInteract()) {
    ExecuteOnPointerExit(nullptr);
  }
}

// ---- Lifecycle.

void PointerInteractionListenerBase::Awake() {
  if (Traces(InteractionTraceLevel::Verbose))
    Debug::Log(TypeName() + ".Awake() (" + Owner().Name() + ")", this);
  pointerEventSettings.RegisterGrouping();
  // Baseline for Update, so the initial setting is not taken for a switch.
  wasPointerEventSettingsEnabled_ = pointerEventSettings.Enabled();
  OnAwake();
}

// Takes the present range as the baseline, so Update reacts to changes after enabling and not to
// the starting state.
void PointerInteractionListenerBase::OnEnable() { wasInRangePreviously_ = IsInRangeToInteract(); }

void PointerInteractionListenerBase::OnDisable() {
  // Disabling counts as the pointer leaving. The over flag is cleared too, so after re-enabling no
  // enter is raised until the pointer enters again.
  if (isPointerOverInternal_) HandleOnPointerExit(nullptr);
}

void PointerInteractionListenerBase::Start() { Initialize(); }

void PointerInteractionListenerBase::Update() {
  // The old setting and range are read before being overwritten, so one change is acted on in a
  // single update.
  const bool wasEnabled = wasPointerEventSettingsEnabled_;
  const bool enabledNow = pointerEventSettings.Enabled();
  wasPointerEventSettingsEnabled_ = enabledNow;
  const bool inRange = IsInRangeToInteract();
  didInRangeToInteractChange_ = inRange != wasInRangePreviously_;
  wasInRangePreviously_ = inRange;
  if (didInRangeToInteractChange_ && Traces(InteractionTraceLevel::Verbose)) {
    Debug::Log(TypeName() + ".IsInInteractionRange == " + (inRange ? "True" : "False") + " (" +
                   Owner().Name() + ")",
               this);
  }
  // Switched off while an enter is open: close it now, or hover effects and pushed cursors would
  // stay on with nothing left to take them off.
  if (wasEnabled && !enabledNow && enterOutstanding_) {
    // Skips the exit setting, range and interactability that an ordinary exit must pass, because
    // an open enter has to be closed in any case.
    ExecuteOnPointerExit(nullptr);
    return;
  }
  if (!isPointerOverInternal_ || !isInteractable) return;
  if (inRange) {
    // A player moving from 4 to 2 with a limit of 3 flips the range once, so the enter is raised
    // once. Settings switched on under a resting pointer count as well.
    if ((didInRangeToInteractChange_ || wasEnabled != enabledNow) &&
        pointerEventSettings.PointerEnterEventEnabled())
      ExecuteOnPointerEnter(nullptr);
  } else if (didInRangeToInteractChange_ && pointerEventSettings.PointerExitEventEnabled()) {
    ExecuteOnPointerExit(nullptr);
  }
}

void PointerInteractionListenerBase::OnDestroy() {
  // The proxy may sit on another object and outlive this listener, so it must give up the module,
  // whose callbacks point back here.
  if (handlerModule_) {
    if (PointerInteractionEventProxy* proxy = eventProxy_.Get()) {
      proxy->ReleaseHandler();
      engine::Destroy(proxy);
    }
    handlerModule_.reset();
  }
}

}  // namespace Core
