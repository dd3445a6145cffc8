#include "engine/render/image_effects.h"

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {

const bool kRegistered = [] {
  using V = VignetteAndChromaticAberration;
  TypeRegistry::Register<V>("VignetteAndChromaticAberration")
      .Field("intensity", &V::intensity)
      .Field("chromaticAberration", &V::chromaticAberration)
      .Field("blur", &V::blur);
  // "blendMode": a mode's name or its number.
  TypeRegistry::Register<ScreenOverlay>("ScreenOverlay")
      .Field("blendMode",
             [](ScreenOverlay& overlay, const nlohmann::json& value) {
               static const char* const kNames[] = {"Additive", "ScreenBlend", "Multiply",
                                                    "Overlay", "AlphaBlend"};
               for (int i = 0; i < 5; ++i) {
                 if ((value.is_string() && value.get<std::string>() == kNames[i]) ||
                     (value.is_number_integer() && value.get<int>() == i)) {
                   overlay.blendMode = static_cast<ScreenOverlay::BlendMode>(i);
                   return;
                 }
               }
               Debug::LogError(overlay.Owner().Name() + ".ScreenOverlay.blendMode: unknown mode " +
                               value.dump());
             })
      .Field("intensity", &ScreenOverlay::intensity)
      .Field("texture", &ScreenOverlay::texture);
  return true;
}();

}  // namespace

}  // namespace engine
