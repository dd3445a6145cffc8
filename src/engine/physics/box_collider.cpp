/*
 * Registers BoxCollider under that name during static initialisation, with isTrigger as its one
 * field.
 */
#include "engine/physics/box_collider.h"

#include "engine/core/type_registry.h"

namespace engine {
namespace {

const bool kRegistered = [] {
  TypeRegistry::Register<BoxCollider>("BoxCollider").Field("isTrigger", &BoxCollider::isTrigger);
  return true;
}();

}  // namespace
}  // namespace engine
