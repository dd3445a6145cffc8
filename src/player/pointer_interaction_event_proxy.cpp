/*
 * Relays pointer callbacks from the object it sits on to the owner named in its module. The five
 * callbacks differ only in the module member they pick; one shared path then checks that the owner
 * is alive, checks that it is active, and calls that member. A module has to be set before the
 * first callback arrives, because a proxy without one destroys itself. The trace level follows the
 * owner's on each update.
 */
#include "player/pointer_interaction_event_proxy.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "foundation/extensions.h"
#include "player/pointer_interaction_listener_base.h"

namespace Core {

PointerInteractionListenerModule::PointerInteractionListenerModule(
    PointerInteractionListenerBase* owner, Callback enter, Callback exit, Callback down,
    Callback up, Callback clicked)
    : Owner(owner),
      HandleOnPointerEnter(std::move(enter)),
      HandleOnPointerExit(std::move(exit)),
      HandleOnPointerDown(std::move(down)),
      HandleOnPointerUp(std::move(up)),
      HandleOnPointerClicked(std::move(clicked)) {}

bool PointerInteractionEventProxy::SetHandler(
    std::shared_ptr<PointerInteractionListenerModule> module) {
  // The first module wins: while one of owner A is held, another of A answers true but is not
  // stored, and one of B answers false.
  if (!handlerModule_) {
    handlerModule_ = std::move(module);
    return true;
  }
  return module && handlerModule_->Owner == module->Owner;
}

void PointerInteractionEventProxy::OnPointerEnter(engine::ui::PointerEventData& data) {
  Forward(&PointerInteractionListenerModule::HandleOnPointerEnter, "OnPointerEnter()", data);
}
void PointerInteractionEventProxy::OnPointerExit(engine::ui::PointerEventData& data) {
  Forward(&PointerInteractionListenerModule::HandleOnPointerExit, "OnPointerExit()", data);
}
void PointerInteractionEventProxy::OnPointerDown(engine::ui::PointerEventData& data) {
  Forward(&PointerInteractionListenerModule::HandleOnPointerDown, "OnPointerDown()", data);
}
void PointerInteractionEventProxy::OnPointerUp(engine::ui::PointerEventData& data) {
  Forward(&PointerInteractionListenerModule::HandleOnPointerUp, "OnPointerUp()", data);
}
void PointerInteractionEventProxy::OnPointerClick(engine::ui::PointerEventData& data) {
  Forward(&PointerInteractionListenerModule::HandleOnPointerClicked, "OnPointerClick()", data);
}

void PointerInteractionEventProxy::Forward(Member callback, const char* name,
                                           engine::ui::PointerEventData& data) {
  // A missing module and a dead owner are handled alike.
  PointerInteractionListenerBase* owner = handlerModule_ ? handlerModule_->Owner.Get() : nullptr;
  if (!owner) {
    engine::Debug::Log("Destroying " + Name() + " because owner no owner present", this);
    // Dropped before the destroy request, so the proxy holds no callbacks from here on.
    handlerModule_.reset();
    engine::Destroy(this);
    return;
  }
  const bool trace = debugLevel == TraceLevel::Verbose || owner->IsDebugCallbacks();
  const std::string line = TypeName() + "." + name;
  // The proxy and its module stay, so forwarding resumes once the owner is active again.
  if (!owner->isActiveAndEnabled()) {
    if (trace) engine::Debug::Log(line + " Cancelled, Source Disabled", this);
    return;
  }
  if (trace) engine::Debug::Log(line, this);
  // Keep the module alive through the call: the owner may replace this proxy meanwhile.
  const std::shared_ptr<PointerInteractionListenerModule> module = handlerModule_;
  Extension::Extensions::SafeInvoke(module.get()->*callback, &data);
}

void PointerInteractionEventProxy::Update() {
  if (!handlerModule_) return;
  // A dead owner is merely skipped here; removal waits for the next pointer callback.
  if (PointerInteractionListenerBase* owner = handlerModule_->Owner.Get())
    debugLevel = owner->TraceLevel();
}

}  // namespace Core
