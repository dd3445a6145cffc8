/*
 * Places and turns its object relative to the main camera each frame, and separately runs a
 * countdown on request. Update sets the position before the facing, so the turn is worked out from
 * the new place. The countdown routine shares delayTime and paused with the public methods, which
 * can change both while it waits.
 */
#include "game/shell/my_ui_helper.h"

#include <glm/glm.hpp>

#include "app/brisdal_sim.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "foundation/texts.h"
#include "game/shell/scene_fields.h"

namespace {

using H = MyUIHelper;

const bool kRegistered = [] {
  using J = nlohmann::json;
  engine::TypeRegistry::Register<H>("MyUIHelper")
      .Field("faceCamera", &H::faceCamera)
      .Field("faceCameraNotX", &H::faceCameraNotX)
      .Field("bindUItoWorldObject", &H::bindUItoWorldObject)
      .Field("objectToBindTo",
             [](H& h, const J& v) { h.objectToBindTo = engine::SceneFile::ResolveRef(v); })
      .Field("bindOffset",
             [](H& h, const J& v) { h.bindOffset = engine::SceneFile::ReadVector3(v); })
      .Field("localizeText", &H::localizeText)
      .Field("rotate", &H::rotate)
      .Field("axis", [](H& h, const J& v) { h.axis = engine::SceneFile::ReadVector3(v); })
      .Field("bindColor", [](H& h, const J& v) { h.bindColor = SceneFields::ColorOf(v); });
  return true;
}();

}  // namespace

void MyUIHelper::Start() {
  if (!localizeText) return;
  auto* text = Owner().GetComponent<engine::ui::Text>();
  // The text already on the element serves as the lookup input and is then overwritten by the
  // result; without a Texts instance it stays as it was.
  if (text && Core::Utilities::Texts::Exists())
    text->SetText(Core::Utilities::Texts::Instance().GetText(text->text(), this));
}

void MyUIHelper::Update() {
  engine::Camera* camera = engine::Camera::main();
  // Stored before the null check, so cam does not keep an old camera in a frame that has none.
  cam = camera;
  if (!camera) return;
  const engine::Vector3 eye = camera->Owner().GetTransform().position();
  if (bindUItoWorldObject) {
    if (engine::SceneObject* target = objectToBindTo.Get()) {
      const engine::Vector3 at = target->GetTransform().position();
      Owner().GetTransform().SetPosition(camera->WorldToScreenPoint(at) + bindOffset);
      // With the camera at the origin looking along +z, a target at z 5 gives 5 and shows; z -5
      // gives -5 and hides, as does exactly 0.
      const bool inFront = glm::dot(camera->Owner().GetTransform().forward(), at - eye) > 0;
      if (auto* group = Owner().GetComponent<engine::ui::CanvasGroup>())
        group->alpha = inFront ? 1.0f : 0.0f;
    }
  }
  engine::Transform& own = Owner().GetTransform();
  if (faceCamera) own.LookAt(eye);
  // Runs after the plain look and overrides it when both flags are set.
  if (faceCameraNotX) own.LookAt(engine::Vector3(own.position().x, eye.y, eye.z));
}

void MyUIHelper::RotateObject(const engine::Vector3& /*endRot*/, float /*speed*/) {
  isRotating = true;
}

void MyUIHelper::PlayColorTweenForSeconds(float time) {
  Core::BrisdalSim* hub = Core::BrisdalSim::Exists() ? Core::BrisdalSim::Instance() : nullptr;
  // A refused call leaves an earlier countdown and its remaining time untouched.
  if (!hub || !hub->IsRunning()) return;
  delayTime = time;
  // Two live routines would both subtract from delayTime and use it up twice as fast.
  countdown_.Stop();
  countdown_ = StartRoutine(DelayedReset(), kCountdownName);
}

engine::Routine MyUIHelper::DelayedReset() {
  while (delayTime > 0) {
    co_await engine::NextFrame();
    // While paused the loop keeps yielding without subtracting, so the remaining time is held.
    if (!paused) delayTime -= engine::Time::deltaTime();
  }
}
