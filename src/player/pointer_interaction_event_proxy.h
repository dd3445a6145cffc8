#pragma once

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"
#include "player/pointer_interaction_settings.h"

namespace Core {

class PointerInteractionListenerBase;

// The five pointer callbacks of a listener, handed to the proxies that forward to it.
struct PointerInteractionListenerModule {
  using Callback = std::function<void(engine::ui::PointerEventData*)>;

  PointerInteractionListenerModule(PointerInteractionListenerBase* owner, Callback enter,
                                   Callback exit, Callback down, Callback up, Callback clicked);

  engine::Ref<PointerInteractionListenerBase> Owner;
  Callback HandleOnPointerEnter;
  Callback HandleOnPointerExit;
  Callback HandleOnPointerDown;
  Callback HandleOnPointerUp;
  Callback HandleOnPointerClicked;
};

// Sits on the object a listener watches and forwards that object's pointer callbacks to the
// listener; it removes itself once its owner is gone and drops callbacks while the owner is off.
class PointerInteractionEventProxy : public engine::Component,
                                     public engine::ui::IPointerEnterHandler,
                                     public engine::ui::IPointerExitHandler,
                                     public engine::ui::IPointerDownHandler,
                                     public engine::ui::IPointerUpHandler,
                                     public engine::ui::IPointerClickHandler {
 public:
  using TraceLevel = InteractionTraceLevel;

  TraceLevel debugLevel = TraceLevel::Warning;

  // Takes the module when it has none; otherwise keeps its own and answers whether both serve the
  // same owner.
  bool SetHandler(std::shared_ptr<PointerInteractionListenerModule> module);
  const std::shared_ptr<PointerInteractionListenerModule>& HandlerModule() const {
    return handlerModule_;
  }
  // Stops forwarding at once (the proxy is being replaced).
  void ReleaseHandler() { handlerModule_.reset(); }

  void OnPointerEnter(engine::ui::PointerEventData& data) override;
  void OnPointerExit(engine::ui::PointerEventData& data) override;
  void OnPointerDown(engine::ui::PointerEventData& data) override;
  void OnPointerUp(engine::ui::PointerEventData& data) override;
  void OnPointerClick(engine::ui::PointerEventData& data) override;

 protected:
  void Update() override;

 private:
  using Member = PointerInteractionListenerModule::Callback PointerInteractionListenerModule::*;
  void Forward(Member callback, const char* name, engine::ui::PointerEventData& data);

  std::shared_ptr<PointerInteractionListenerModule> handlerModule_;
};

}  // namespace Core
