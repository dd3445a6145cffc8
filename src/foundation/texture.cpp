#include "foundation/texture.h"

#include "engine/core/type_registry.h"

namespace Core::PropertyBindingSystem {
namespace {

// Registered so that kinds of texture can tell their base by name.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<Texture>("Core.PropertyBindingSystem.Texture");
  return true;
}();

}  // namespace
}  // namespace Core::PropertyBindingSystem
