/*
 * Looks the event system up on the module's own object at each call, holding no pointer.
 */
#include "engine/ui/base_input_module.h"

#include "engine/core/scene_object.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

}  // namespace engine::ui
