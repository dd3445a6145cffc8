/*
 * Ties an object to a list of platforms and switches it off elsewhere. The component type and its
 * one field are registered during static initialization; when a scene sets the field, SetFromScene
 * turns platform names into enum values, and Start compares them with the running platform. The
 * list must be in place before Start runs, since setting it later does not switch the object.
 */
#include "app/platform_dependent.h"

#include <algorithm>
#include <string_view>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

struct PlatformName {
  std::string_view name;
  engine::RuntimePlatform platform;
};

// Names are compared exactly, case included, so "android" counts as unknown.
constexpr PlatformName kPlatformNames[] = {
    {"LinuxPlayer", engine::RuntimePlatform::LinuxPlayer},
    {"WindowsPlayer", engine::RuntimePlatform::WindowsPlayer},
    {"OSXPlayer", engine::RuntimePlatform::OSXPlayer},
    {"Android", engine::RuntimePlatform::Android},
    {"IPhonePlayer", engine::RuntimePlatform::IPhonePlayer},
    {"WebGLPlayer", engine::RuntimePlatform::WebGLPlayer},
    {"LinuxEditor", engine::RuntimePlatform::LinuxEditor},
};

// Scene files name platforms; an unknown name is reported and left out of the list.
void SetFromScene(PlatformDependent& component, const nlohmann::json& value) {
  // Null clears the list instead of emptying it, so Start leaves the object alone.
  if (value.is_null()) {
    component.SetSupportedPlatforms(std::nullopt);
    return;
  }
  std::vector<engine::RuntimePlatform> platforms;
  if (value.is_array()) {
    for (const nlohmann::json& entry : value) {
      const auto* known = entry.is_string()
                              ? std::find_if(std::begin(kPlatformNames), std::end(kPlatformNames),
                                             [&](const PlatformName& p) {
                                               return p.name == entry.get<std::string>();
                                             })
                              : std::end(kPlatformNames);
      if (known != std::end(kPlatformNames)) {
        platforms.push_back(known->platform);
      } else {
        engine::Debug::LogWarning("PlatformDependent on '" + component.Owner().Name() +
                                  "': unknown platform " + entry.dump() + " left out");
      }
    }
  } else {
    // A bare "Android" in place of ["Android"] ends up here: the list stays empty and Start
    // switches the object off even on Android.
    engine::Debug::LogWarning("PlatformDependent on '" + component.Owner().Name() +
                              "': supportedPlatforms is not a list; treated as empty");
  }
  // A list in which no name was known is also stored as empty, not as missing.
  component.SetSupportedPlatforms(std::move(platforms));
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<PlatformDependent>("Core.PlatformDependent")
      .Field("supportedPlatforms", SetFromScene);
  return true;
}();

}  // namespace

void PlatformDependent::Start() {
  if (!supportedPlatforms_) return;
  const engine::RuntimePlatform running = engine::Application::platform();
  if (std::find(supportedPlatforms_->begin(), supportedPlatforms_->end(), running) ==
      supportedPlatforms_->end())
    Owner().SetActive(false);
}

}  // namespace Core
