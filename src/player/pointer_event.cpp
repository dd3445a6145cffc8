/*
 * Lets parameterless listeners sit in an event that passes pointer data: each is wrapped in an
 * adaptor, and the event stores the adaptor's forwarder.
 */
#include "player/pointer_event.h"

#include <algorithm>

#include "foundation/extensions.h"

namespace Core {

void PointerEvent::Adaptor::HandleEvent(engine::ui::PointerEventData* /*data*/) {
  // A listener whose component is gone is skipped, like every scene-event listener.
  if (wrapped.TargetAlive()) Extension::Extensions::SafeInvoke(wrapped);
}

void PointerEvent::AddListener(SceneAction<> listener) {
  auto adaptor = std::make_shared<Adaptor>(std::move(listener));
  std::weak_ptr<Adaptor> weak = adaptor;
  // Captures a weak pointer because the adaptor owns its forwarder; a shared one would form a
  // cycle that is never freed.
  adaptor->forwarder = DataAction([weak](engine::ui::PointerEventData* data) {
    if (auto live = weak.lock()) live->HandleEvent(data);
  });
  adaptors_.push_back(adaptor);
  InterfacedEvent::AddListener(adaptor->forwarder);
}

void PointerEvent::RemoveListener(const SceneAction<> listener) {
  // Repeats until no match is left, so a listener added twice loses both adaptors.
  for (;;) {
    auto it =
        std::find_if(adaptors_.begin(), adaptors_.end(),
                     [&](const std::shared_ptr<Adaptor>& a) { return a->wrapped == listener; });
    if (it == adaptors_.end()) return;
    // This copy keeps the adaptor alive after the erase, as its forwarder is still needed below.
    std::shared_ptr<Adaptor> adaptor = *it;
    adaptors_.erase(it);
    adaptor->Release();
    InterfacedEvent::RemoveListener(adaptor->forwarder);
  }
}

void PointerEvent::RemoveAllListeners() {
  for (const auto& adaptor : adaptors_) adaptor->Release();
  adaptors_.clear();
  SceneEvent::RemoveAllListeners();
}

}  // namespace Core
