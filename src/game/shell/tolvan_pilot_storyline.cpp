/*
 * Registers the storyline component and its base type under a dotted name while static objects are
 * initialised.
 */
#include "game/shell/tolvan_pilot_storyline.h"

#include "engine/core/type_registry.h"

namespace Tolvan::Pilot {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TolvanPilotStoryline>("Tolvan.Pilot.TolvanPilotStoryline")
      .BaseType<Core::Storyline>();
  return true;
}();

}  // namespace

}  // namespace Tolvan::Pilot
