#include "engine/render/camera.h"

#include "engine/core/type_registry.h"

namespace engine {
namespace {

const bool kRegistered = [] {
  TypeRegistry::Register<Camera>("Camera")
      .Field("fieldOfView",
             [](Camera& c, const nlohmann::json& v) { c.SetFieldOfView(v.get<float>()); })
      .Field("aspect", [](Camera& c, const nlohmann::json& v) { c.SetAspect(v.get<float>()); })
      .Field("nearClipPlane",
             [](Camera& c, const nlohmann::json& v) { c.SetNearClipPlane(v.get<float>()); })
      .Field("farClipPlane",
             [](Camera& c, const nlohmann::json& v) { c.SetFarClipPlane(v.get<float>()); });
  return true;
}();

}  // namespace
}  // namespace engine
