/*
 * Registers the abstract converter base by name, so that concrete converters can declare it as
 * their base type.
 */
#include "foundation/converter_base.h"

#include "engine/core/type_registry.h"

namespace Core::PropertyBindingSystem {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ConverterBase>("Core.PropertyBindingSystem.ConverterBase");
  return true;
}();

}  // namespace
}  // namespace Core::PropertyBindingSystem
