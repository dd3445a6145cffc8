#pragma once

#include "app/scene_event.h"
#include "engine/core/component.h"
#include "engine/ui/event_data.h"

namespace Core {

// Tells whether a drag's event data was marked used.
class DragEventFilter {
 public:
  bool isEventUsed = false;

  // True when the filter looks for used events and this one is.
  bool FilterOn(const engine::ui::PointerEventData& data) const {
    return isEventUsed && data.used();
  }
};

// For scene wiring: splits a drag event into "filtered" (used, when the filter looks for that) and
// "passed".
class DragEventFilterEvent : public engine::Component {
 public:
  DragEventFilter eventFilter;
  SceneEvent<> onFiltered;
  SceneEvent<> onPassed;

  void FilterEvent(engine::ui::PointerEventData* data);
};

}  // namespace Core
