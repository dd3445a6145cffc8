/*
 * Resolves the event's drag reference to the object behind it.
 */
#include "player/event_data_extensions.h"

namespace Core {

engine::SceneObject* EventDataExtensions::GetDragObject(const engine::ui::PointerEventData& data) {
  return data.pointerDrag.Get();
}

}  // namespace Core
