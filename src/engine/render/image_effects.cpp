/*
 * Registers the vignette component by name during static initialisation, so scene data can ask for
 * it.
 */
#include "engine/render/image_effects.h"

#include "engine/core/type_registry.h"

namespace engine {
namespace {

const bool kRegistered = [] {
  TypeRegistry::Register<VignetteAndChromaticAberration>("VignetteAndChromaticAberration");
  return true;
}();

}  // namespace
}  // namespace engine
