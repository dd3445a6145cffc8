#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "app/interfaced_event.h"
#include "app/scene_action.h"
#include "engine/ui/event_data.h"

namespace Core {

// The event of a pointer interaction: listeners receive the pointer event data, which is null when
// the listener raised the event itself (a range or state change, not a UI callback). Listeners that
// do not want the data are added through adaptors and removed by their own identity.
class PointerEvent : public InterfacedEvent<engine::ui::PointerEventData*> {
 public:
  using DataAction = SceneAction<engine::ui::PointerEventData*>;

  // Holds one parameterless listener; a released adaptor calls nothing.
  class Adaptor {
   public:
    explicit Adaptor(SceneAction<> listener) : wrapped(std::move(listener)) {}
    void HandleEvent(engine::ui::PointerEventData* data);
    void Release() { wrapped = nullptr; }

    SceneAction<> wrapped;
    DataAction forwarder;  // what the adaptor put into the event, to take it out again
  };

  using InterfacedEvent::AddListener;
  using InterfacedEvent::RemoveListener;

  void AddListener(SceneAction<> listener);
  // Ends every registration of that listener.
  void RemoveListener(const SceneAction<> listener);
  // Releases the adaptors and drops every listener added by code; wired ones stay.
  void RemoveAllListeners();

  const std::vector<std::shared_ptr<Adaptor>>& pointerEventAdaptors() const { return adaptors_; }

 private:
  std::vector<std::shared_ptr<Adaptor>> adaptors_;
};

}  // namespace Core
