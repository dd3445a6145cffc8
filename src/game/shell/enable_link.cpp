/*
 * Registers the two camera references and copies the observed camera's enabled state to the
 * affected one on each Update.
 */
#include "game/shell/enable_link.h"

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "game/shell/scene_fields.h"

namespace {

const bool kRegistered = [] {
  using J = nlohmann::json;
  engine::TypeRegistry::Register<EnableLink>("EnableLink")
      .Field("observeCamera",
             [](EnableLink& l, const J& v) {
               l.observeCamera = SceneFields::ComponentOf<engine::Camera>(v);
             })
      .Field("affectedCamera", [](EnableLink& l, const J& v) {
        l.affectedCamera = SceneFields::ComponentOf<engine::Camera>(v);
      });
  return true;
}();

}  // namespace

// The state is written on every call, so a change made elsewhere to the affected camera is
// overwritten. If either camera is missing, the affected one keeps its last state.
void EnableLink::Update() {
  engine::Camera* observed = observeCamera.Get();
  engine::Camera* affected = affectedCamera.Get();
  if (observed && affected) affected->SetEnabled(observed->enabled());
}
