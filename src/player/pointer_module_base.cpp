/*
 * Feeds the position from the virtual GetPointerPosition into the toolkit's pointer records, so
 * overriding that one query moves both the records kept by id and the mouse's. A record that
 * already exists is returned as it is; the position is read only to make a new one.
 */
#include "player/pointer_module_base.h"

#include "engine/core/input.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<PointerModuleBase>("Core.PointerModuleBase")
      .BaseType<engine::ui::PointerInputModule>();
  return true;
}();

}  // namespace

engine::Vector3 PointerModuleBase::GetPointerPosition() const {
  return engine::Input::mousePosition();
}

bool PointerModuleBase::GetPointerData(int pointerId, engine::ui::PointerEventData*& data,
                                       bool create, bool* created) {
  // Cleared before the lookup, so finding an old record and refusing to make one both report
  // false.
  if (created) *created = false;
  if (HasPointerData(pointerId)) {
    data = &pointerData_.at(pointerId);
    return true;
  }
  if (!create) {
    data = nullptr;
    return false;
  }
  const engine::Vector3 at = GetPointerPosition();
  data = &PointerInputModule::GetPointerData(pointerId, {at.x, at.y});
  if (created) *created = true;
  return true;
}

PointerModuleBase::MouseState& PointerModuleBase::GetMousePointerEventData() {
  const engine::Vector3 at = GetPointerPosition();
  return PointerInputModule::GetMousePointerEventData({at.x, at.y});
}

PointerModuleBase::MouseState& PointerModuleBase::GetMousePointerEventData(int /*pointerId*/) {
  return GetMousePointerEventData();
}

}  // namespace Core
