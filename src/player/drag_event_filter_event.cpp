/*
 * Makes the filter available to scene files and sends each drag event it is given on to one of two
 * outcome events.
 */
#include "player/drag_event_filter_event.h"

#include "engine/core/type_registry.h"
#include "foundation/extensions.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  using F = DragEventFilterEvent;
  engine::TypeRegistry::Register<DragEventFilterEvent>("Core.DragEventFilterEvent")
      .Field("isEventUsed",
             [](F& f, const nlohmann::json& j) { f.eventFilter.isEventUsed = j.get<bool>(); })
      .Field("onFiltered",
             [](F& f, const nlohmann::json& j) {
               f.onFiltered.SetPersistentListeners(j, "onFiltered");
             })
      .Field("onPassed", [](F& f, const nlohmann::json& j) {
        f.onPassed.SetPersistentListeners(j, "onPassed");
      });
  return true;
}();

}  // namespace

// Raises one of the two events per call. With isEventUsed off even a used event goes to onPassed;
// with it on, used data goes to onFiltered and unused data to onPassed.
void DragEventFilterEvent::FilterEvent(engine::ui::PointerEventData* data) {
  // Wired calls may come without the data; such an event counts as not used.
  const bool filtered = data && eventFilter.FilterOn(*data);
  Extension::Extensions::SafeInvoke(filtered ? &onFiltered : &onPassed);
}

}  // namespace Core
