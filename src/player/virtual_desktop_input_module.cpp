#include "player/virtual_desktop_input_module.h"

#include "engine/core/type_registry.h"
#include "player/virtual_pointer.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<VirtualDesktopInputModule>("Core.VirtualDesktopInputModule")
      .BaseType<DesktopInputModule>();
  return true;
}();

}  // namespace

// With a drawn cursor in its axis mode the system mouse is hidden and elsewhere, so the events
// follow the cursor the learner sees.
engine::Vector3 VirtualDesktopInputModule::GetPointerPosition() const {
  const engine::Vector2 at = VirtualPointer::Exists() && VirtualPointer::IsEnabled()
                                 ? VirtualPointer::Position()
                                 : Pointer::Position();
  return {at.x, at.y, 0};
}

}  // namespace Core
