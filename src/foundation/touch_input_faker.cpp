/*
 * Registers the marker type by name at static initialisation and answers whether an active one
 * exists.
 */
#include "foundation/touch_input_faker.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::Utilities {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TouchInputFaker>("Core.Utilities.TouchInputFaker");
  return true;
}();

}  // namespace

// Exists() comes first so that Instance() is reached only when there is one.
bool TouchInputFaker::IsInUse() { return Exists() && Instance().Owner().activeInHierarchy(); }

}  // namespace Core::Utilities
