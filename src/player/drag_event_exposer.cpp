/*
 * Registers the plain drag source so that scene files can wire its drag events.
 */
#include "player/drag_event_exposer.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  auto builder = engine::TypeRegistry::Register<DragEventExposer>("Core.DragEventExposer");
  WireDragEvents(builder);
  return true;
}();

}  // namespace
}  // namespace Core
