/*
 * Builds the multi-line debug text of a pointer record, with bold tags around the labels and the
 * word Null for an empty object reference.
 */
#include "engine/ui/event_data.h"

#include <sstream>

namespace engine::ui {
namespace {
std::string NameOf(const Ref<SceneObject>& o) { return o ? o->Name() : std::string("Null"); }
// Default stream formatting keeps six significant digits: {400, 0.5} prints as (400, 0.5).
std::string Vec(const Vector2& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ")";
  return s.str();
}
}  // namespace

std::string PointerEventData::ToString() const {
  std::ostringstream s;
  // The flags are spelled out as words, since a stream prints a bool as 1 or 0 by default.
  s << "<b>Position</b>: " << Vec(position) << "\n"
    << "<b>delta</b>: " << Vec(delta) << "\n"
    << "<b>eligibleForClick</b>: " << (eligibleForClick ? "True" : "False") << "\n"
    << "<b>pointerEnter</b>: " << NameOf(pointerEnter) << "\n"
    << "<b>pointerPress</b>: " << NameOf(pointerPress) << "\n"
    << "<b>lastPointerPress</b>: " << NameOf(lastPress) << "\n"
    << "<b>pointerDrag</b>: " << NameOf(pointerDrag) << "\n"
    << "<b>Use Drag Threshold</b>: " << (useDragThreshold ? "True" : "False") << "\n"
    << "<b>Current Raycast:</b>\n"
    << NameOf(pointerCurrentRaycast.gameObject) << "\n"
    << "<b>Press Raycast:</b>\n"
    << NameOf(pointerPressRaycast.gameObject) << "\n";
  return s.str();
}

}  // namespace engine::ui
