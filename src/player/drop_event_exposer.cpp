/*
 * Registers the plain drop receiver under its scene name and wires its events.
 */
#include "player/drop_event_exposer.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  auto builder = engine::TypeRegistry::Register<DropEventExposer>("Core.DropEventExposer");
  WireDropEvents(builder);
  return true;
}();

}  // namespace
}  // namespace Core
