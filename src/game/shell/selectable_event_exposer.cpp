/*
 * Registers the marker component by name during static initialization, so scenes can carry it.
 */
#include "game/shell/selectable_event_exposer.h"

#include "engine/core/type_registry.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Brisdal::SelectableEventExposer>("Brisdal.SelectableEventExposer");
  return true;
}();

}  // namespace
