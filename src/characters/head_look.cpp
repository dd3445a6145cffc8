/*
 * Smooths a gaze toward a look point and adds random glances. Begin sets the parameters and a
 * first point; after that a glance method refreshes tweekLookVector, Follow aims at the desired
 * point plus that offset and moves the smoothed direction, weight and point, and ApplyLookAt hands
 * the last two to the animator. Both glance methods share one head timer and offset, so with
 * random looks on a glance drawn by one lasts under the other until the timer runs out.
 */
#include "characters/head_look.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/smoothing.h"

namespace Core {
namespace {

constexpr const char* kSharedParentName = "FuseAssistantTransforms";
constexpr float kStartLookDistance = 10.0f;
constexpr float kEyeGlance = 0.05f;
constexpr float kEyeGlanceSmoothTime = 0.1f;
constexpr float kEyeGlanceMaxSpeed = 500.0f;
constexpr float kHeadWeight = 0.8f;
const engine::Vector3 kUp(0, 1, 0);

}  // namespace

void HeadLook::Begin(const engine::Transform& body, const Parameters& set) {
  // A body facing +z gives (0, 0, 10) wherever it stands. The weight, timers and smoothing
  // velocities are left as they are, so changing sets does not restart them.
  desiredHeadLookAtPosition = currentHeadLookAtPosition = kStartLookDistance * body.forward();
  active = set;
}

engine::SceneObject* HeadLook::MakeHelper(const std::string& name) {
  // Looked up by name, so later helpers join the parent that the first one made.
  engine::SceneObject* shared = engine::Scenes::Find(kSharedParentName);
  if (!shared) shared = engine::SceneObject::Create(kSharedParentName);
  engine::SceneObject* helper = engine::SceneObject::Create(name);
  helper->SetParent(shared, true);
  return helper;
}

void HeadLook::GlanceAtTarget(const engine::Transform& body, float leftRightAtTarget, bool inDialog,
                              float dt) {
  if (!active.randomLook) {
    tweekLookVector = engine::Vector3(0, 0, 0);
    tweekLookEyeVector = engine::Vector3(0, 0, 0);
    return;
  }
  if (tweekLookTimer < 0) {
    tweekLookVector = body.right() * engine::Random::Range(-leftRightAtTarget, leftRightAtTarget) +
                      kUp * engine::Random::Range(-active.upDown, active.upDown);
    // Integer bounds give whole seconds. The countdown starts with the next call, because this
    // branch does not subtract dt.
    tweekLookTimer = static_cast<float>(engine::Random::Range(5, 7));
  } else {
    tweekLookTimer -= dt;
  }
  if (!inDialog) return;
  if (tweekLookEyeTimer < 0) {
    tweekLookEyeVectorDesired = body.right() * engine::Random::Range(-kEyeGlance, kEyeGlance) +
                                kUp * engine::Random::Range(-kEyeGlance, kEyeGlance);
    tweekLookEyeTimer = static_cast<float>(engine::Random::Range(2, 4));
  } else {
    // The eyes ease toward the drawn offset instead of jumping; in the frame of a new draw they
    // hold still.
    tweekLookEyeVector =
        engine::SmoothDamp(tweekLookEyeVector, tweekLookEyeVectorDesired, velEyeVector_,
                           kEyeGlanceSmoothTime, dt, kEyeGlanceMaxSpeed);
    tweekLookEyeTimer -= dt;
  }
}

void HeadLook::GlanceAhead(float dt) {
  if (active.randomLook && tweekLookTimer < 0) {
    tweekLookVector =
        engine::Vector3(1, 0, 0) * engine::Random::Range(-active.leftRight, active.leftRight) +
        kUp * engine::Random::Range(-active.upDown, active.upDown);
    tweekLookTimer = static_cast<float>(engine::Random::Range(2, 10));
  }
  // Also runs in the frame of a draw: 2 s drawn at a dt of 0.02 leaves 1.98.
  if (active.randomLook) tweekLookTimer -= dt;
}

void HeadLook::Follow(engine::SceneObject& desiredDirObject, engine::SceneObject& currentDirObject,
                      engine::SceneObject& desiredPosObject, const engine::Vector3& eye, float dt) {
  engine::Transform& desiredDir = desiredDirObject.GetTransform();
  desiredDir.LookAt(desiredHeadLookAtPosition + tweekLookVector);
  desiredDir.SetPosition(eye);

  engine::Transform& currentDir = currentDirObject.GetTransform();
  const engine::Vector3 current = currentDir.eulerAngles();
  const engine::Vector3 wanted = desiredDir.eulerAngles();
  // The velocity members carry the turning speed from call to call, so each look needs its own
  // HeadLook.
  const float yaw = engine::SmoothDampAngle(current.y, wanted.y, velAngleY_, active.turnTime, dt,
                                            active.maxVelocity);
  const float pitch = engine::SmoothDampAngle(current.x, wanted.x, velAngleX_, active.turnTime, dt,
                                              active.maxVelocity);
  // Roll is fixed at zero, so the look never tilts the head sideways.
  currentDir.SetEulerAngles(engine::Vector3(pitch, yaw, 0));
  currentDir.SetPosition(eye);

  currentTurnWeight = engine::SmoothDamp(currentTurnWeight, active.turnWeight, velTurnWeight_,
                                         active.turnTime, dt, active.maxVelocity);

  // The distance leaves out the glance, so the point swings around the eye: with the target 4 m
  // off and the current direction along +x, it lies 4 m along +x from the eye.
  currentHeadLookAtPosition =
      eye + glm::distance(eye, desiredHeadLookAtPosition) * currentDir.forward();
  desiredPosObject.GetTransform().SetPosition(currentHeadLookAtPosition);
}

void HeadLook::ApplyLookAt(engine::Animator& animator) const {
  animator.SetLookAtWeight(currentTurnWeight, 0, kHeadWeight, 0);
  animator.SetLookAtPosition(currentHeadLookAtPosition);
}

}  // namespace Core
