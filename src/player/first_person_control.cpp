/*
 * Steers the learner's body and camera, by keys, mouse or touch while the learner is in control,
 * and by smoothed glides while something is looked at. A look-at first saves the body's pose as
 * the return pose, then moves the body towards a separate pose object; the way back glides to the
 * saved pose and hands control back. The saved pose must therefore be taken before the body moves.
 * The camera pitch in camRotYAngle_ is shared: mouse look changes it, and the return glide
 * restores it.
 */
#include "player/first_person_control.h"

#include <algorithm>
#include <cmath>

#include "app/settings.h"
#include "characters/character.h"
#include "dialogs/storyline.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/smoothing.h"
#include "engine/physics/character_controller.h"
#include "engine/ui/event_system.h"
#include "player/player.h"

namespace Core {
namespace {

using engine::Input;
using engine::KeyCode;

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;

// Look-at glide and return.
constexpr float kReturnTime = 0.2f;
constexpr float kReturnTimeLimit = 3.0f;
constexpr float kTiltTime = 0.2f;
constexpr float kAtPoseDistance = 0.02f;
constexpr float kAtPoseDegrees = 0.01f;
// The return counts as done at looser limits than the arrival at a look-at pose, because the body
// is then set exactly onto the return pose anyway.
constexpr float kReturnedDistance = 0.03f;
constexpr float kReturnedDegrees = 0.5f;
constexpr float kSnapDegrees = 1e-4f;  // a smoothed angle this near 0 is 0
constexpr float kPhoneSideShift = -0.6f;
// Arrival turn still under way.
constexpr float kRotationTargetDegrees = 1.0f;

// Keyboard turning.
constexpr float kKeyTurnSpeed = 60.0f;  // degrees per second
// At 60 degrees per second a held arrow key reaches this after six seconds.
constexpr float kFullTurn = 360.0f;
constexpr float kSprintBoost = 5.0f;
constexpr float kDragSpeedFactor = 2.0f;

// Edge turning.
constexpr float kEdgeBottom = 50.0f;  // pixels; at or below it the zones end
constexpr float kEdgeEaseIn = 0.5f;   // seconds to full speed
// Applied once per call, not per second: a speed of 60 falls below the stop threshold of 0.5 on
// the 27th call.
constexpr float kSlowDownDivisor = 1.2f;
constexpr float kStoppedSpeed = 0.5f;

// Touch steering, per pixel of the swipe over the screen width.
constexpr float kTouchTurnDegrees = 150.0f;
constexpr float kTouchWalkUnits = 12.0f;

const engine::Vector3 kWorldUp{0, 1, 0};

bool IsNaN(const engine::Vector3& v) {
  return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

const bool kRegistered = [] {
  auto builder = engine::TypeRegistry::Register<FirstPersonControl>("Core.FirstPersonControl");
  PlayerControl::SceneFields(builder.BaseType<PlayerControl>())
      .Field("enableMouseLook", &FirstPersonControl::enableMouseLook)
      .Field("enableWalkOnLeftButton", &FirstPersonControl::enableWalkOnLeftButton)
      .Field("enableMovement", &FirstPersonControl::enableMovement)
      .Field("fpsControl", &FirstPersonControl::fpsControl)
      .Field("maxLookAngleUp", &FirstPersonControl::maxLookAngleUp)
      .Field("maxLookAngleDown", &FirstPersonControl::maxLookAngleDown)
      .Field("enableRotateOnScreenEdge", &FirstPersonControl::enableRotateOnScreenEdge)
      .Field("rotateZone", &FirstPersonControl::rotateZone)
      .Field("rotateSpeed", &FirstPersonControl::rotateSpeed)
      .Field("rotateLimit", &FirstPersonControl::rotateLimit)
      .Field("invertTouchMoveX", &FirstPersonControl::invertTouchMoveX)
      .Field("invertTouchMoveY", &FirstPersonControl::invertTouchMoveY)
      .Field("dragDefaultCamAngle", &FirstPersonControl::dragDefaultCamAngle);
  return true;
}();

}  // namespace

// Copies the scene settings and leaves this class's running state, such as poses, velocities and
// timers, at its initial values. A new setting has to be added here as well as to the registration
// above, or copies lose it.
FirstPersonControl::FirstPersonControl(const FirstPersonControl& other)
    : PlayerControl(other),
      enableMouseLook(other.enableMouseLook),
      enableWalkOnLeftButton(other.enableWalkOnLeftButton),
      enableMovement(other.enableMovement),
      fpsControl(other.fpsControl),
      maxLookAngleUp(other.maxLookAngleUp),
      maxLookAngleDown(other.maxLookAngleDown),
      enableRotateOnScreenEdge(other.enableRotateOnScreenEdge),
      rotateZone(other.rotateZone),
      rotateSpeed(other.rotateSpeed),
      rotateLimit(other.rotateLimit),
      invertTouchMoveX(other.invertTouchMoveX),
      invertTouchMoveY(other.invertTouchMoveY),
      dragDefaultCamAngle(other.dragDefaultCamAngle) {}

void FirstPersonControl::Awake() {
  PlayerControl::Awake();
  if (engine::Transform* camera = PlayerCamera()) {
    initialCameraRotation_ = camera->localRotation();
    camRotYAngle_ = CameraPitch();
  }
  // Beside the body, so that moving the body never moves the pose it glides to.
  engine::SceneObject* parent = Owner().Parent();
  targetCameraPosition_ = parent ? engine::SceneObject::CreateChild("TargetCamera", *parent)
                                 : engine::SceneObject::Create("TargetCamera", Owner().GetScene());
  // Gives the return pose a real value from the start, so that a return requested before any
  // look-at leads to where the body stands.
  TakeReturnPose();
}

void FirstPersonControl::OnDestroy() {
  // The pose object is this control's own; it would otherwise stay behind in the scene.
  if (engine::SceneObject* pose = targetCameraPosition_.Get()) engine::Destroy(pose);
}

void FirstPersonControl::Update() {
  // Cleared before the base update, because the steering code sets it again in each frame with
  // movement. Otherwise the walk sound would go on after the learner stops.
  isMoving_ = false;
  PlayerControl::Update();
  // The time limit runs only while returning with the camera unlocked. A glide that never gets
  // within the return distances is cut off after three seconds by a jump to the return pose.
  if (!LockCameraState() && State() == SmoothMotion::RETURNING) {
    timeInState_ += engine::Time::deltaTime();
    if (timeInState_ > kReturnTimeLimit) ForceDefaultState();
  }
  if (isMoving_) MakeWalkSound();
}

// ---- Settings with a log line

void FirstPersonControl::SetEnableMovement(bool value) {
  if (debug) engine::Debug::Log(TypeName() + ".EnableMovement = " + BoolText(value), this);
  enableMovement = value;
}

void FirstPersonControl::SetEnableMouseLook(bool value) {
  if (debug) engine::Debug::Log(TypeName() + ".EnableMouseLook = " + BoolText(value), this);
  enableMouseLook = value;
}

// The difference is taken the short way round the circle: a heading of 359 with a destination of 2
// gives 3 degrees, not 357, and so answers true.
bool FirstPersonControl::IsAtRotationTarget() const {
  // Deliberately true while NOT at the target; see the header.
  return std::abs(engine::DeltaAngle(GetTransform().eulerAngles().y, DestinationEulerAngles().y)) >
         kRotationTargetDegrees;
}

// Takes over the camera's actual pitch, so that mouse look and the return glide go on from it and
// not from an older stored angle.
void FirstPersonControl::ResetYAngle() { camRotYAngle_ = CameraPitch(); }

engine::Transform* FirstPersonControl::Target() const {
  engine::SceneObject* target = target_.Get();
  return target ? &target->GetTransform() : nullptr;
}

// ---- The camera

float FirstPersonControl::CameraPitch() const {
  const engine::Transform* camera = PlayerCamera();
  // Brings the 0..360 Euler angle into a signed range around 0, so 350 becomes -10. Looking up is
  // negative and looking down positive, which the look limits rely on.
  return camera ? engine::DeltaAngle(0, camera->localEulerAngles().x) : 0.0f;
}

void FirstPersonControl::SetCameraLocalPitch(float pitch) {
  engine::Transform* camera = PlayerCamera();
  if (!camera) return;
  const engine::Vector3 euler = camera->localEulerAngles();
  camera->SetLocalEulerAngles({pitch, euler.y, euler.z});
}

// Makes one step per call; the velocity kept between calls is what makes the motion smooth. A
// result that is not a number is discarded and the camera keeps its pitch.
void FirstPersonControl::SmoothCameraPitch(float target) {
  if (!PlayerCamera()) return;
  const float next = engine::SmoothDampAngle(CameraPitch(), target, cameraPitchVelocity_, kTiltTime,
                                             engine::Time::deltaTime());
  if (!std::isnan(next)) SetCameraLocalPitch(next);
}

void FirstPersonControl::DragTowardsDefaultCamAngle() {
  if (!dragDefaultCamAngle) return;
  SmoothCameraPitch(Settings::Instance().camTiltAngle);
}

// ---- Poses

void FirstPersonControl::TakeReturnPose() {
  returnPosition_ = GetTransform().position();
  returnRotation_ = GetTransform().rotation();
}

// Sets the body at once, without smoothing; the smoothing velocities are not touched.
void FirstPersonControl::JumpToReturnPose() {
  GetTransform().SetPosition(returnPosition_);
  GetTransform().SetRotation(returnRotation_);
}

// Moves the body one frame closer to the given pose, each axis on its own. The glide out and the
// glide back share the same velocity members, so a change of direction in mid-glide starts from
// the current motion instead of from rest.
void FirstPersonControl::SmoothBodyTowards(const engine::Vector3& euler,
                                           const engine::Vector3& position, float smoothTime) {
  engine::Transform& body = GetTransform();
  const float dt = engine::Time::deltaTime();
  const engine::Vector3 current = body.eulerAngles();
  engine::Vector3 angles;
  for (int i = 0; i < 3; ++i) {
    angles[i] = engine::SmoothDampAngle(current[i], euler[i], rotationVelocity_[i], smoothTime, dt);
    if (std::abs(angles[i]) < kSnapDegrees) angles[i] = 0;
  }
  // A step that went wrong is dropped for this frame rather than written into the body.
  if (!IsNaN(angles)) body.SetEulerAngles(angles);
  const engine::Vector3 here = body.position();
  engine::Vector3 next;
  for (int i = 0; i < 3; ++i) {
    next[i] = engine::SmoothDamp(here[i], position[i], positionVelocity_[i], smoothTime, dt);
  }
  if (!IsNaN(next)) body.SetPosition(next);
}

// Works out the point to look at from the target's position plus the storyline's offset. Without a
// target the last point is kept.
void FirstPersonControl::ComputeAimPoint() {
  const engine::Transform* target = Target();
  if (!target) return;
  engine::Vector3 aim = target->position();
  Storyline* storyline = Storyline::HubStoryline();
  if (engine::Application::isMobilePlatform() && storyline && storyline->TalkingTo) {
    // On a small screen the partner stands a little to the side, clear of the dialog.
    const engine::Vector3 away = GetTransform().position() - target->position();
    // Normalizing a zero vector would give an unusable direction, so there is no shift when the
    // body stands exactly on the target. With the body at +z of the target the cross product is
    // +x, and the aim moves 0.6 units towards -x.
    if (glm::length(away) > 0) {
      aim += glm::cross(kWorldUp, glm::normalize(away)) * kPhoneSideShift;
    }
  }
  if (storyline) aim += storyline->LookAtAveragePositionOffset(*target);
  targetAveragePosition_ = aim;
}

// ---- Camera moves

void FirstPersonControl::MoveToTarget(engine::Transform* targetTransform) {
  // A missing target is acceptable only when a custom camera pose has been set, since that pose
  // alone says where to look.
  if (!targetTransform && !hasCustomCamera_) {
    engine::Debug::LogWarning(TypeName() + ".MoveToTarget() ~ no target to look at", this);
    return;
  }
  SetState(SmoothMotion::LOOK_AT_TARGET);
  target_ = targetTransform ? &targetTransform->Owner() : nullptr;
  // Without a custom pose the body still stands where the learner left it, so this is the moment
  // to save it. With a custom pose the return pose was saved when that pose was set, and only the
  // pose's direction changes here.
  if (!hasCustomCamera_) {
    TakeReturnPose();
    ComputeAimPoint();
    return;
  }
  engine::SceneObject* pose = targetCameraPosition_.Get();
  if (pose && targetTransform) pose->GetTransform().LookAt(targetTransform->position());
}

// The custom pose is given up even while locked; the lock only holds back the move itself.
void FirstPersonControl::LookAtTargetObject(engine::Transform* aLookAt) {
  hasCustomCamera_ = false;
  SetReturnToPlayerControlNextTick(false);
  if (!IsLocked()) MoveToTarget(aLookAt);
}

// Clears the target so that the pose given here is the only guide, then saves the body's present
// pose for the way back. While the custom flag is set, the look-at leaves this pose as it is.
void FirstPersonControl::SetCustomCameraPosition(const engine::Vector3& position,
                                                 const engine::Quaternion& rotation) {
  target_ = nullptr;
  if (engine::SceneObject* pose = targetCameraPosition_.Get()) {
    pose->GetTransform().SetPosition(position);
    pose->GetTransform().SetRotation(rotation);
  }
  hasCustomCamera_ = true;
  SetState(SmoothMotion::LOOK_AT_TARGET);
  TakeReturnPose();
}

// Moves the target object itself, not just the aim. A custom pose keeps its place and is turned
// towards the new position.
void FirstPersonControl::SetTargetPosition(const engine::Vector3& targetPosition) {
  if (engine::Transform* target = Target()) target->SetPosition(targetPosition);
  if (!hasCustomCamera_) return;
  if (engine::SceneObject* pose = targetCameraPosition_.Get()) {
    pose->GetTransform().LookAt(targetPosition);
  }
}

void FirstPersonControl::LookAtPlayer() {
  if (!IsLocked()) MoveToPlayer();
}

void FirstPersonControl::MoveToPlayer() {
  if (LockCameraState() || IsLocked()) return;
  // The three-second limit counts from here; a leftover time from an earlier return would cut this
  // one short.
  timeInState_ = 0;
  SetState(SmoothMotion::RETURNING);
}

// Replaces the return pose, then starts the normal return towards it. The custom flag is set
// because the return glide needs either it or a target; with neither, the body would jump to the
// new pose instead of gliding.
void FirstPersonControl::MoveToNewPlayerPosition(const engine::Transform& newTransform) {
  hasCustomCamera_ = true;
  returnPosition_ = newTransform.position();
  returnRotation_ = newTransform.rotation();
  MoveToPlayer();
}

// Puts only the position back and gives control at once; the body keeps the direction it has.
void FirstPersonControl::ReturnToPlayer() {
  if (IsLocked()) return;
  GetTransform().SetPosition(returnPosition_);
  SetState(SmoothMotion::PLAYER_CONTROLLER);
}

// Accepts the place where the body is now as the new return pose, so nothing moves.
// ForceDefaultState does the opposite and brings the body back to the saved pose.
void FirstPersonControl::HardResetToPlayer() {
  hasCustomCamera_ = false;
  TakeReturnPose();
  SetState(SmoothMotion::PLAYER_CONTROLLER);
}

void FirstPersonControl::ForceDefaultState() {
  SetState(SmoothMotion::PLAYER_CONTROLLER);
  JumpToReturnPose();
  hasCustomCamera_ = false;
}

void FirstPersonControl::LookAtAbove(const std::string& targetObjectName) {
  if (IsLocked()) return;
  engine::SceneObject* viewpoint = engine::Scenes::Find(targetObjectName);
  if (!viewpoint) {
    engine::Debug::LogWarning(
        TypeName() + ".LookAtAbove(targetObjectName = " + targetObjectName + ") ~ no such object",
        this);
    return;
  }
  SetCameraLocalPitch(0);
  hasCustomCamera_ = false;
  SetState(SmoothMotion::LOOK_AT_ABOVE);
  // The control's own object serves as the target, so that the later return finds one and glides
  // back instead of jumping.
  target_ = &Owner();
  // Must come before the two lines below, or the viewpoint itself would be saved as the place to
  // return to.
  TakeReturnPose();
  GetTransform().SetPosition(viewpoint->GetTransform().position());
  GetTransform().SetRotation(viewpoint->GetTransform().rotation());
}

// ---- The look-at states

void FirstPersonControl::SmoothLookAt() {
  engine::SceneObject* poseObject = targetCameraPosition_.Get();
  if (!poseObject) return;
  engine::Transform& pose = poseObject->GetTransform();
  const engine::Transform* target = Target();
  // Without a pose from outside it follows the target; a target that went keeps the last pose.
  if (!hasCustomCamera_ && target) {
    ComputeAimPoint();
    // Measured from the saved return position, not from the moving body, so the viewing place does
    // not shift during the glide. With the return position 10 units in front of the target and a
    // zoom distance of 2, the pose lies 2 units in front of it.
    engine::Vector3 away = returnPosition_ - target->position();
    // Standing on the target itself: in front of it instead.
    away = glm::length(away) > 0 ? glm::normalize(away) : target->forward();
    engine::Vector3 place = target->position() + away * Settings::Instance().TalkZoomDistance;
    if (Storyline* storyline = Storyline::HubStoryline()) {
      place += storyline->ViewPointOffset(*target);
    }
    pose.SetPosition(place);
    pose.LookAt(targetAveragePosition_);
  }
  const engine::Transform& body = GetTransform();
  // Both distance and angle must be met. Once there the body is left alone until the pose moves,
  // while the camera pitch below goes on easing.
  const bool there = glm::distance(body.position(), pose.position()) < kAtPoseDistance &&
                     engine::Angle(body.rotation(), pose.rotation()) < kAtPoseDegrees;
  if (!there) {
    SmoothBodyTowards(pose.eulerAngles(), pose.position(), Settings::Instance().smoothDamping);
  }
  DragTowardsDefaultCamAngle();
}

void FirstPersonControl::EndSmoothLookAt() {
  const bool hasLook = hasCustomCamera_ || Target();
  // A return position exactly at the origin is treated as having nothing to glide back to, and the
  // return ends at once.
  if (!hasLook || returnPosition_ == engine::Vector3(0, 0, 0)) {
    ReturnedFromLookAt();
    return;
  }
  // The pose object goes along to the return pose, so it does not keep the old viewpoint.
  if (engine::SceneObject* pose = targetCameraPosition_.Get()) {
    pose->GetTransform().SetPosition(returnPosition_);
    pose->GetTransform().SetRotation(returnRotation_);
  }
  SmoothBodyTowards(engine::EulerFromQuaternion(returnRotation_), returnPosition_, kReturnTime);
  const engine::Transform& body = GetTransform();
  if (glm::distance(body.position(), returnPosition_) < kReturnedDistance &&
      engine::Angle(body.rotation(), returnRotation_) < kReturnedDegrees) {
    ReturnedFromLookAt();
    // Sets the pitch exactly at the end of the return, so mouse look continues from the stored
    // angle without a jump.
    SetCameraLocalPitch(camRotYAngle_);
  }
  SmoothCameraPitch(camRotYAngle_);
}

void FirstPersonControl::ReturnedFromLookAt() {
  // Control comes back once the left button is idle, or by the time limit of the return.
  GiveBackPlayerControlNextTick(SmoothMotion::PLAYER_CONTROLLER);
  hasCustomCamera_ = false;
  // Removes what the return limits still allow, up to 0.03 units and half a degree.
  JumpToReturnPose();
}

// ---- Walking on the navigation mesh

void FirstPersonControl::UpdateNavMeshController() {
  PlayerControl::UpdateNavMeshController();
  // With a destination heading of 90 and the body at 60 the walk stays unabortable; at 89.5 the
  // turn counts as finished and the learner may break off. Without a destination heading, reaching
  // the place is enough.
  if (!CanUserAbortNavigation() && IsNavmeshControllerAtDestination()) {
    // An unabortable walk stays so only while its arrival turn is still under way.
    SetCanUserAbortNavigation(!(IsDestinationRotationSet() && IsAtRotationTarget()));
  }
  const bool steering = Input::GetMouseButton(kRightButton) || Input::GetKey(KeyCode::W) ||
                        Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::S) ||
                        Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::UpArrow) ||
                        Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::LeftArrow) ||
                        Input::GetKey(KeyCode::RightArrow);
  // Without steering input the automatic walk counts as movement, which keeps the walk sound
  // going.
  if (!steering) {
    isMoving_ = true;
    return;
  }
  // The learner takes over: a movement key or the right button ends a click-to-walk.
  if (CanUserAbortNavigation()) StopNavigation();
}

// ---- Touch steering

void FirstPersonControl::TouchMove(int /*fingerId*/, engine::Vector2 /*screenPos*/,
                                   engine::Vector2 deltaPos) {
  const Player* player = Player::Instance();
  if ((player ? player->IsTalking() : IsTalking()) || State() == SmoothMotion::FREEZE) return;
  // A swipe ends an automatic walk and steers in the same call, unless the walk may not be
  // aborted; then the swipe is ignored.
  if (State() == SmoothMotion::NAV_MESH_CONTROLLER) {
    if (!CanUserAbortNavigation()) {
      engine::Debug::LogWarning("User cannot abort this auto-navigation", this);
      return;
    }
    StopNavigation();
  }
  isMovingForward_ = false;
  isMovingBackward_ = false;
  const float dt = engine::Time::deltaTime();
  if (engine::Transform* camera = PlayerCamera()) {
    // Each swipe call brings the camera part of the way back to its initial rotation: at 50 frames
    // per second the share is 0.02 * 2, or 4 percent.
    camera->SetLocalRotation(
        engine::Slerp(camera->localRotation(), initialCameraRotation_, 2.0f * dt));
  }
  const float width = static_cast<float>(std::max(1, engine::Screen::width()));
  engine::Transform& body = GetTransform();
  // One swipe step either turns or walks, by its larger component; equal components walk. On a
  // screen 1000 pixels wide, 100 pixels sideways turn 15 degrees and 100 pixels upwards walk 1.2
  // units.
  if (std::abs(deltaPos.x) > std::abs(deltaPos.y)) {
    const float degrees = deltaPos.x / width * kTouchTurnDegrees;
    body.Rotate({0, invertTouchMoveX ? -degrees : degrees, 0}, true);
    return;
  }
  const float d = deltaPos.y / width * kTouchWalkUnits;
  engine::Vector3 move = body.forward() * (invertTouchMoveY ? -d : d);
  isMovingForward_ = d > 0;
  isMovingBackward_ = d < 0;
  // The swipe distance is already this frame's movement, so only the gravity part is scaled by the
  // frame time.
  move -= kWorldUp * gravity * dt;
  engine::CharacterController* collider = BodyCollider();
  if (collider && collider->isActiveAndEnabled()) collider->Move(move);
}

// ---- Keyboard and mouse

void FirstPersonControl::UpdatePlayerControl() {
  PlayerControl::UpdatePlayerControl();
  // Phones steer by touch alone; every other build takes keys and mouse.
  if (engine::Application::isMobilePlatform()) return;
  ManipulateCamera();
}

void FirstPersonControl::ManipulateCamera() {
  const float dt = engine::Time::deltaTime();
  engine::Transform& body = GetTransform();
  const bool rightHeld = Input::GetMouseButton(kRightButton);

  // Arrow-key turning ends by itself after a full turn, until the key is pressed again.
  if (turnAngle_ > kFullTurn) {
    leftKeyDown_ = rightKeyDown_ = false;
    turnAngle_ = 0;
  }
  // The flag is set by the key press alone, so an arrow key still held after a full turn does not
  // start again. Checking the held state as well clears the flag even if the release event was
  // missed.
  if (Input::GetKeyDown(KeyCode::LeftArrow)) {
    leftKeyDown_ = true;
    turnAngle_ = 0;
  }
  if (Input::GetKeyUp(KeyCode::LeftArrow) || !Input::GetKey(KeyCode::LeftArrow)) {
    leftKeyDown_ = false;
  }
  if (Input::GetKeyDown(KeyCode::RightArrow)) {
    rightKeyDown_ = true;
    turnAngle_ = 0;
  }
  if (Input::GetKeyUp(KeyCode::RightArrow) || !Input::GetKey(KeyCode::RightArrow)) {
    rightKeyDown_ = false;
  }

  if (!alwaysMouseLook && Settings::Instance().enableCamRotSanityCheck) {
    // While the right button is held the stored pitch follows the camera, so mouse look starts
    // from wherever the easing has left it. Otherwise the camera eases towards the default tilt.
    if (rightHeld) {
      camRotYAngle_ = CameraPitch();
    } else {
      DragTowardsDefaultCamAngle();
    }
  }

  // Zero unless the walking code below sets it in this frame, so standing still never reports an
  // old speed.
  SetVelocity({0, 0, 0});
  const Storyline* storyline = Storyline::HubStoryline();
  sprintBoost_ =
      Input::GetKey(KeyCode::LeftShift) && storyline && storyline->UnderTest ? kSprintBoost : 0.0f;

  // Walking on the left button only counts over something the pointer hits.
  const engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  const bool leftWalk = enableWalkOnLeftButton && Input::GetMouseButton(kLeftButton) && events &&
                        events->IsPointerOverGameObject();
  const bool forward = Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow) || leftWalk;
  // Forward wins over backward. The right button walks backward only when it is not used for mouse
  // look.
  const bool backward =
      !forward && (Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow) ||
                   (rightHeld && !enableMouseLook));
  isMovingForward_ = forward;
  isMovingBackward_ = backward;
  engine::Vector3 direction{0, 0, 0};
  if (forward) direction += body.forward();
  if (backward) direction -= body.forward();
  if (enableMovement) {
    if ((strafeWithAD && Input::GetKey(KeyCode::A)) || (strafeWithArrows && leftKeyDown_)) {
      direction -= body.right();
    } else if ((strafeWithAD && Input::GetKey(KeyCode::D)) || (strafeWithArrows && rightKeyDown_)) {
      direction += body.right();
    }
  }
  if (glm::length(direction) > 0) {
    isMoving_ = true;
    engine::CharacterController* collider = BodyCollider();
    if (enableMovement && collider && collider->isActiveAndEnabled()) {
      // Walking and strafing together would add up to a length of about 1.41; normalizing keeps
      // diagonal movement at the same speed.
      const engine::Vector3 heading = glm::normalize(direction);
      const float dragFactor = IsDragging() ? kDragSpeedFactor : 1.0f;
      collider->Move(heading * dragFactor * (walkSpeed + sprintBoost_) * dt -
                     kWorldUp * gravity * dt);
      SetVelocity(heading * walkSpeed);
    }
  }

  if (alwaysMouseLook || (enableMouseLook && rightHeld)) {
    const float sensitivity = AxisSensitivity();
    body.Rotate({0, Input::GetAxis("Mouse X") * sensitivity, 0}, true);
    if (fpsControl) {
      const float mouseY = Input::GetAxis("Mouse Y");
      // The step stops at the limit instead of passing it by up to one frame's movement.
      if (mouseY > 0 && camRotYAngle_ > -maxLookAngleUp) {
        // With a limit of 60 and a pitch of -58, a step of 5 would give -63 and is held at -60.
        camRotYAngle_ = std::max(camRotYAngle_ - mouseY * sensitivity, -maxLookAngleUp);
        SetCameraLocalPitch(camRotYAngle_);
      } else if (mouseY < 0 && camRotYAngle_ < maxLookAngleDown) {
        camRotYAngle_ = std::min(camRotYAngle_ - mouseY * sensitivity, maxLookAngleDown);
        SetCameraLocalPitch(camRotYAngle_);
      }
    }
  }

  if (enableMovement) {
    const bool turnLeft =
        (Input::GetKey(KeyCode::A) && !strafeWithAD) || (leftKeyDown_ && !strafeWithArrows);
    const bool turnRight =
        (Input::GetKey(KeyCode::D) && !strafeWithAD) || (rightKeyDown_ && !strafeWithArrows);
    // Left wins when both are pressed. A and D are read directly, so the full-turn limit stops
    // only the arrow keys. Returning here keeps edge turning from adding to a key turn.
    if (turnLeft || turnRight) {
      body.Rotate({0, (turnLeft ? -kKeyTurnSpeed : kKeyTurnSpeed) * dt, 0}, true);
      turnAngle_ += kKeyTurnSpeed * dt;
      return;
    }
  }

  if (!rightHeld && !alwaysMouseLook) EdgeTurn();
}

// Turns the body while the pointer rests in a strip at the left or right side of the screen. The
// sign of speed_ is the direction of the turn, and startTurnTime_ drives both the ease-in and the
// limit.
void FirstPersonControl::EdgeTurn() {
  const engine::Vector3 pointer = Input::mousePosition();
  const float width = static_cast<float>(engine::Screen::width());
  int direction = 0;
  if (enableRotateOnScreenEdge && pointer.y > kEdgeBottom) {
    if (pointer.x > width - rotateZone) {
      direction = 1;
    } else if (pointer.x < rotateZone) {
      direction = -1;
    }
  }
  const double now = engine::Time::time();
  if (direction == 0) {
    // The start time is cleared only once the turn has run out, and that is what allows a fresh
    // turn up to the limit.
    if (speed_ == 0) {
      startTurnTime_ = kNoTurn;
    } else {
      SlowDownEdgeTurn();
    }
    return;
  }
  // The limit is counted as time at full speed: with a speed of 60 and a limit of 180 the turn
  // fades after three seconds. It stays stopped until the pointer leaves the strip.
  if (startTurnTime_ != kNoTurn && rotateSpeed * (now - startTurnTime_) >= rotateLimit) {
    SlowDownEdgeTurn();
    return;
  }
  if (speed_ * static_cast<float>(direction) < 0) {
    // Still turning the other way: that turn ends first, and the new one eases in after it.
    SlowDownEdgeTurn();
    // Renewed on each frame of the slow-down, so the ease-in of the new direction begins when the
    // old turn has ended.
    startTurnTime_ = now;
    return;
  }
  if (startTurnTime_ == kNoTurn) startTurnTime_ = now;
  // Halfway through the ease-in, at 0.25 seconds, the turn has half its full speed.
  const float eased =
      engine::SmoothStep(0, rotateSpeed, static_cast<float>(now - startTurnTime_) / kEdgeEaseIn);
  speed_ = static_cast<float>(direction) * eased;
  GetTransform().Rotate({0, speed_ * engine::Time::deltaTime(), 0}, true);
}

// Fades the turn out over several frames. The snap to exactly 0 matters, because EdgeTurn tests
// for 0 to see that the turn is over; division alone would take far longer to get there.
void FirstPersonControl::SlowDownEdgeTurn() {
  speed_ /= kSlowDownDivisor;
  if (speed_ > -kStoppedSpeed && speed_ < kStoppedSpeed) speed_ = 0;
  GetTransform().Rotate({0, speed_ * engine::Time::deltaTime(), 0}, true);
}

}  // namespace Core
