/*
 * Steers a first-person body: the virtual cursor's offset from the centre turns the view, keys
 * walk it, and ground on the platform layer carries it along. LateUpdate does look, pitch limit
 * and movement in that order, so a step follows the heading of the same frame. Yaw goes to the
 * body and pitch to the camera, while the cursor drifts back to the centre. Movement joins the
 * walking step, the platform's motion and a constant fall into one displacement, then records the
 * tracker's pose as the base for the next frame. OnAwake leaves the controller frozen until its
 * enable flags are set.
 */
#include "player/lazy_mouse_fps_controller.h"

#include <algorithm>
#include <cmath>

#include "app/log.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/smoothing.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "foundation/extensions.h"
#include "player/virtual_cursor.h"

namespace Core {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;
using Ext = Extension::Extensions;
using Extension::Log;

constexpr float kTurnThresholdDegrees = 0.01f;
constexpr float kGravityFall = 9.81f;  // a constant fall that keeps the body on the ground
// The ground ray starts this far above the body's origin, so ground level with the origin is still
// in front of the ray.
constexpr float kPlatformRayLift = 0.2f;
constexpr float kOffsetterNudgeMin = 0.001f;
constexpr float kBlockedTolerance = 0.00001f;
// Measured to either side of the tested direction, in degrees.
constexpr float kMovingAngle = 30;

const bool kRegistered = [] {
  using L = LazyMouseFPSController;
  engine::TypeRegistry::Register<L>("Core.LazyMouseFPSController")
      .Field("maxWalkSpeed", &L::maxWalkSpeed)
      .Field("forwardAcceleration", &L::forwardAcceleration)
      .Field("backwardsAcceleration", &L::backwardsAcceleration)
      .Field("deceleration", &L::deceleration)
      .Field("runSpeedModifier", &L::runSpeedModifier)
      .Field("smoothTime", &L::smoothTime)
      .Field("isPitchClampingEnabled", &L::isPitchClampingEnabled)
      .Field("lookPitchLimit", &L::lookPitchLimit)
      .Field("isMouseLookEnabled", &L::isMouseLookEnabled)
      .Field("isMovementEnabled", &L::isMovementEnabled)
      .Field("isPhysicsInteractionEnabled", &L::isPhysicsInteractionEnabled)
      .Field("collisionOffsetter",
             [](L& l, const nlohmann::json& j) {
               l.collisionOffsetter = engine::SceneFile::ResolveRef(j);
             })
      .Field("platformTracker",
             [](L& l, const nlohmann::json& j) {
               l.platformTracker = engine::SceneFile::ResolveRef(j);
             })
      .Field("platformLayer", &L::platformLayer)
      .Field("fadeCursorToScreenEdges", &L::fadeCursorToScreenEdges)
      .Field("_enableDebug", &L::_enableDebug);
  return true;
}();

// Removes the part of v along up. With v (3, 5, 0) and up (0, 2, 0), n is (0, 1, 0), the dot
// product is 5 and (3, 0, 0) remains. The length of up does not matter, but it must not be zero.
Vector3 Flat(const Vector3& v, const Vector3& up) {
  const Vector3 n = glm::normalize(up);
  return v - n * glm::dot(v, n);
}

}  // namespace

void LazyMouseFPSController::OnAwake() {
  camera_ = Owner().GetComponentInChildren<engine::Camera>(true);
  bodyCollider_ = Owner().GetComponent<engine::CharacterController>();
  // Gives the first frame a real pose to measure platform motion from.
  RecordTrackerPose();
  Freeze();
}

void LazyMouseFPSController::OnStart() {
  VirtualCursor::SetScreenCenterOffsetPosition({0, 0});
  CastPointerRay();
}

// Stops input but not the body: MovementStep keeps running, so remaining speed decays and the fall
// and platform motion go on.
void LazyMouseFPSController::Freeze() {
  engine::Debug::Log(Log::Method(this, "Freeze"), this);
  isMouseLookEnabled = false;
  isMovementEnabled = false;
  isPhysicsInteractionEnabled = false;
}

void LazyMouseFPSController::Unfreeze() {
  engine::Debug::Log(Log::Method(this, "Unfreeze"), this);
  isMouseLookEnabled = true;
  isMovementEnabled = true;
  isPhysicsInteractionEnabled = true;
  // Centring the cursor and clearing the smoothing velocities keeps an old offset or a
  // half-finished turn from swinging the view as control returns.
  VirtualCursor::SetScreenCenterOffsetPosition({0, 0});
  xCameraRotationVelocity_ = 0;
  yCameraRotationVelocity_ = 0;
}

// Leaves the movement and physics flags as they are, unlike Unfreeze.
void LazyMouseFPSController::ReEnableMouseLook() {
  isMouseLookEnabled = true;
  VirtualCursor::SetScreenCenterOffsetPosition({0, 0});
}

void LazyMouseFPSController::SetPosition(const engine::Transform& target) {
  // Otherwise the body would glide on from the new place with its old walking speed.
  speed_ = 0;
  engine::Transform& body = Owner().GetTransform();
  body.SetPosition(target.position());
  if (engine::SceneObject* tracker = platformTracker.Get())
    tracker->GetTransform().SetPosition(body.position());
  body.SetRotation(target.rotation());
}

// Judges the last walking step, without fall or platform motion. A step or direction too short to
// have a heading gives 180, so a standing body counts as moving neither forward nor backward. The
// clamp keeps rounding from pushing the cosine past 1, where acos has no result. A step along (1,
// 0, 1) against (0, 0, 1) gives 45 degrees, outside kMovingAngle.
float LazyMouseFPSController::FlatAngleOfLastMove(const Vector3& direction) const {
  const Vector3 up = Owner().GetTransform().up();
  const Vector3 move = Flat(previousInputDelta_, up);
  const Vector3 dir = Flat(direction, up);
  if (glm::length(move) < 1e-6f || glm::length(dir) < 1e-6f) return 180;
  const float cosine = std::clamp(glm::dot(glm::normalize(move), glm::normalize(dir)), -1.f, 1.f);
  return glm::degrees(std::acos(cosine));
}

bool LazyMouseFPSController::IsMovingForward() const {
  return FlatAngleOfLastMove(Owner().GetTransform().forward()) < kMovingAngle;
}

bool LazyMouseFPSController::IsMovingBackward() const {
  return FlatAngleOfLastMove(-Owner().GetTransform().forward()) < kMovingAngle;
}

float LazyMouseFPSController::AxisSensitivity() const { return VirtualCursor::Sensitivity(); }

// The value lives in VirtualCursor, so it is shared with whatever else reads the cursor's
// sensitivity.
void LazyMouseFPSController::SetAxisSensitivity(float sensitivity) {
  VirtualCursor::SetSensitivity(sensitivity);
}

void LazyMouseFPSController::CastPointerRay() {
  if (engine::Camera* camera = camera_.Get())
    camera->ScreenPointToRay(VirtualCursor::Position(), mousePointerRayOrigin_,
                             mousePointerRayDirection_);
}

// The body turns by the flattened direction and stays upright; the camera then takes the full
// direction, pitch included. The body must turn first because the camera hangs below it. The
// cursor is placed last, since the target's screen point depends on the new view.
void LazyMouseFPSController::LookAtInstant(const engine::Transform& target) {
  engine::Transform& body = Owner().GetTransform();
  const Vector3 up = body.up();
  const Vector3 flat = Flat(target.position() - body.position(), up);
  if (glm::length(flat) > 1e-6f) body.SetRotation(engine::LookRotation(flat, up));
  if (engine::Camera* camera = camera_.Get()) {
    engine::Transform& view = camera->Owner().GetTransform();
    const Vector3 toTarget = target.position() - view.position();
    if (glm::length(toTarget) > 1e-6f) view.SetRotation(engine::LookRotation(toTarget, up));
    const Vector3 screen = camera->WorldToScreenPoint(target.position());
    VirtualCursor::SetPosition({screen.x, screen.y});
  }
}

void LazyMouseFPSController::PointAt(const engine::Transform& target) {
  engine::Camera* camera = camera_.Get();
  if (camera) {
    const Vector3 viewport = camera->WorldToViewportPoint(target.position());
    // The depth test is needed because a point behind the camera can also project into the 0 to 1
    // range.
    if (viewport.z > 0 && viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 &&
        viewport.y <= 1) {
      const Vector3 screen = camera->WorldToScreenPoint(target.position());
      VirtualCursor::SetPosition({screen.x, screen.y});
      return;
    }
  }
  engine::Debug::LogWarning(
      Log::MethodWarning(this, "PointAt", "Target it not seen by current camera!"), this);
}

void LazyMouseFPSController::LateUpdate() {
  if (isMouseLookEnabled) {
    LookStep();
    if (isPitchClampingEnabled) RestrictPitch(lookPitchLimit);
  }
  // Runs even with movement disabled, for the sake of the fall, the platform and the slowing down.
  MovementStep();
}

void LazyMouseFPSController::LookStep() {
  // Holding button 1 pauses turning, recentring and the cursor's fade alike.
  if (Input::GetMouseButton(1)) return;
  const Vector2 normalized = VirtualCursor::NormalizedPosition();
  const float distance = glm::length(normalized);
  if (glm::dot(normalized, normalized) >
      C_normalizedCursorOffsetThreshold * C_normalizedCursorOffsetThreshold) {
    // The cursor eases towards the centre while the view turns to where it points, so the turning
    // dies out once the offset is within the threshold. The ray is cast again after the move, so
    // that the turn uses the cursor's new place.
    const Vector3 next =
        engine::SmoothDamp(Vector3(normalized, 0), Vector3(0, 0, 0),
                           currentCursorCenteringVelocity_, smoothTime, engine::Time::deltaTime());
    VirtualCursor::SetNormalizedPosition({next.x, next.y});
    CastPointerRay();
    TurnTowards(mousePointerRayDirection_);
  }
  if (fadeCursorToScreenEdges) {
    if (engine::ui::Image* image = VirtualCursor::Instance().CursorImage()) {
      engine::Color color = image->color();
      // Opaque up to a distance of 0.1 and invisible from 1 on; 0.55 gives -0.45 / -0.9 = 0.5. The
      // distance is the one from before this frame's recentring.
      color.a = std::clamp((distance - 1.f) / (0.1f - 1.f), 0.f, 1.f);
      image->SetColor(color);
    }
  }
}

void LazyMouseFPSController::TurnTowards(const Vector3& direction) {
  engine::Transform& body = Owner().GetTransform();
  const float dt = engine::Time::deltaTime();
  const engine::Quaternion desired = engine::LookRotation(direction, body.up());
  const float desiredYaw = engine::EulerFromQuaternion(desired).y;
  Vector3 euler = body.eulerAngles();
  // Within the threshold the yaw and its smoothing velocity are left alone.
  if (std::abs(engine::DeltaAngle(euler.y, desiredYaw)) > kTurnThresholdDegrees) {
    euler.y =
        engine::SmoothDampAngle(euler.y, desiredYaw, yCameraRotationVelocity_, smoothTime, dt);
    body.SetEulerAngles(euler);
  }
  engine::Camera* camera = camera_.Get();
  if (!camera) return;
  engine::Transform& view = camera->Owner().GetTransform();
  // Read after the body has turned, so the axes already contain the new yaw.
  const Vector3 right = view.right();
  // Dropping the part along the camera's right axis leaves a direction in the plane of pitch, so
  // the signed angle below holds no yaw.
  const Vector3 onPlane = direction - right * glm::dot(direction, right);
  const float angle = Ext::AngleSigned(view.forward(), onPlane, right);
  if (std::abs(angle) > kTurnThresholdDegrees) {
    const float pitch = view.localEulerAngles().x;
    const float next =
        engine::SmoothDampAngle(pitch, pitch + angle, xCameraRotationVelocity_, smoothTime, dt);
    // Zero yaw and roll keep the camera straight on the body, which carries the heading.
    view.SetLocalEulerAngles({next, 0, 0});
  }
}

// Brings the angle into 0 to 360, where 270 and above stand for negative pitch, and limits each
// side by itself. With a limit of 60, a pitch of -80 becomes 280 and is raised to 300, while 75 is
// lowered to 60. An angle of 0 passes through unchanged.
void LazyMouseFPSController::RestrictPitch(float maxPitch) {
  engine::Camera* camera = camera_.Get();
  if (!camera) return;
  engine::Transform& view = camera->Owner().GetTransform();
  Vector3 euler = view.localEulerAngles();
  float pitch = std::fmod(euler.x, 360.f);
  if (pitch < 0) pitch += 360;
  if (pitch >= 270 && pitch <= 360)
    pitch = std::max(pitch, 360 - maxPitch);
  else if (pitch > 0 && pitch < 270)
    pitch = std::min(pitch, maxPitch);
  euler.x = pitch;
  view.SetLocalEulerAngles(euler);
}

// A tracker without a parent counts as off the platform, just like one parented to the body.
bool LazyMouseFPSController::TrackerOnPlatform() const {
  const engine::SceneObject* tracker = platformTracker.Get();
  return tracker && tracker->Parent() && tracker->Parent() != &Owner();
}

void LazyMouseFPSController::RecordTrackerPose() {
  if (engine::SceneObject* tracker = platformTracker.Get()) {
    previousTrackerPosition_ = tracker->GetTransform().position();
    previousTrackerRotation_ = tracker->GetTransform().rotation();
  }
}

// Hangs the tracker on the ground below, so that whatever has moved it since the last recorded
// pose is the platform's doing. The turn is applied to the body here; the shift is returned for
// the caller to add to its move. A tracker recorded at x = 4 and now at 4.1 yields 0.1.
Vector3 LazyMouseFPSController::TrackPlatform(engine::Transform& body) {
  engine::SceneObject* tracker = platformTracker.Get();
  if (!tracker) return {0, 0, 0};
  engine::RaycastHit hit;
  const Vector3 down = -body.up();
  const Vector3 origin = body.position() - down * kPlatformRayLift;
  if (engine::Physics::Raycast(origin, down, hit, engine::Physics::kInfinity, platformLayer) &&
      hit.collider) {
    engine::SceneObject* ground = &hit.collider->Owner();
    if (ground != currentGroundTransform_.Get()) {
      currentGroundTransform_ = ground;
      if (_enableDebug)
        engine::Debug::Log(Log::Method(this, "Update", "New ground object: " + ground->Name()),
                           this);
      if (tracker->Parent() != ground) {
        // The pose is recorded along with the snap, so the jump onto the body is not taken for
        // platform motion.
        tracker->GetTransform().SetPosition(body.position());
        tracker->GetTransform().SetRotation(body.rotation());
        RecordTrackerPose();
        tracker->SetParent(ground, true);
      }
    }
  } else {
    // With no platform below, the tracker returns to the body and the check that follows yields no
    // motion.
    currentGroundTransform_ = nullptr;
    if (tracker->Parent() != &Owner()) tracker->SetParent(&Owner(), true);
  }
  if (!TrackerOnPlatform()) return {0, 0, 0};
  engine::Transform& pose = tracker->GetTransform();
  const Vector3 platformMove = pose.position() - previousTrackerPosition_;
  // The inverse of the old rotation times the new one is the turn since the last record; on a
  // platform that did not turn, it leaves the body's rotation as it is.
  body.SetRotation(body.rotation() * (glm::inverse(previousTrackerRotation_) * pose.rotation()));
  return platformMove;
}

void LazyMouseFPSController::MovementStep() {
  engine::Transform& body = Owner().GetTransform();
  const float dt = engine::Time::deltaTime();
  // Running needs the editor, enabled movement and the left shift key. The factor scales
  // acceleration, top speed and side steps.
  const float factor =
      engine::Application::isEditor() && isMovementEnabled && Input::GetKey(KeyCode::LeftShift)
          ? runSpeedModifier
          : 1.f;
  bool walking = false;
  if (isMovementEnabled) {
    if (Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow)) {
      speed_ += factor * forwardAcceleration;
      walking = true;
    }
    if (Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow)) {
      speed_ -= factor * backwardsAcceleration;
      walking = true;
    }
  }
  const float top = factor * maxWalkSpeed;
  // The limit follows the factor, so letting go of shift cuts a running speed to maxWalkSpeed in
  // the same frame.
  speed_ = std::clamp(speed_, -top, top);
  // Stops at zero without swinging to the other sign. With speed 2, deceleration 10 and dt 0.02
  // the result is 1.8.
  if (!walking) speed_ = engine::MoveTowards(speed_, 0.f, deceleration * dt);

  // Has to precede the walking step, because it may turn the body whose forward axis is used next.
  const Vector3 platformMove = TrackPlatform(body);

  Vector3 ownMove = body.forward() * speed_ * dt;
  if (isMovementEnabled) {
    // Forward (0, 0, 1) and up (0, 1, 0) give (-1, 0, 0). Side steps bypass speed_, so they start
    // and stop at once.
    const Vector3 left = glm::normalize(glm::cross(body.forward(), body.up()));
    if (Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow))
      ownMove += left * dt * factor;
    if (Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow))
      ownMove -= left * dt * factor;
  }
  // Height is dropped so that a tilted forward axis cannot lift the body; vertical motion is added
  // separately.
  const Vector3 flatMove(ownMove.x, 0, ownMove.z);
  engine::SceneObject* tracker = platformTracker.Get();
  if (tracker) {
    engine::Transform& pose = tracker->GetTransform();
    // The tracker walks along with the body, so it keeps marking the body's place on the platform.
    if (TrackerOnPlatform()) pose.SetPosition(pose.position() + flatMove);
    Vector3 p = pose.position();
    p.y = body.position().y;
    pose.SetPosition(p);
  }

  // The fall does not build up over time: a dt of 0.02 lowers the body by 0.1962 in any frame of
  // that length.
  const Vector3 total = flatMove + Vector3(0, -kGravityFall * dt, 0) + platformMove;
  if (engine::CharacterController* collider = bodyCollider_.Get()) {
    const Vector3 before = body.position();
    collider->Move(total);
    // What the controller really allowed, taken before the nudge below shifts the body again.
    const Vector3 moved = body.position() - before;
    if (engine::SceneObject* offsetter = collisionOffsetter.Get()) {
      engine::Transform& nudge = offsetter->GetTransform();
      const Vector3 local = nudge.localPosition();
      if (glm::length(local) > kOffsetterNudgeMin) {
        // Takes the offsetter's sideways displacement off the body, so a local (0.1, 1, 0) moves
        // it by -0.1 in x. The offsetter is then put back, or the same displacement would count
        // again in the next frame.
        body.SetPosition(body.position() - Vector3(local.x, 0, local.z));
        if (_enableDebug)
          engine::Debug::Log(
              Log::Method(this, "Update", "Offsetter Nudge: " + engine::ToText(local)), this);
        nudge.SetLocalPosition({0, 1, 0});
      }
    }
    // The tracker has already taken the full step, so when the controller stopped the body short
    // it must return to the body. Height is not compared, because standing on the ground blocks
    // the fall as a matter of course.
    if (tracker && (std::abs(moved.x - total.x) > kBlockedTolerance ||
                    std::abs(moved.z - total.z) > kBlockedTolerance)) {
      tracker->GetTransform().SetPosition(body.position());
      if (_enableDebug)
        engine::Debug::Log(Log::Method(this, "Update", "Tracker transform positon reset"), this);
    }
  } else {
    body.SetPosition(body.position() + total);
  }
  // Holds the intended walking step, even where a collision cut it short.
  previousInputDelta_ = ownMove;
  // Must stay behind the tracker changes above, or the body's own step would be read as platform
  // motion in the next frame.
  RecordTrackerPose();
}

}  // namespace Core
