/*
 * Drives the learner's body with a state machine that Update steps, one state at a time. Walks
 * start in BeginWalk, which hands the destination to the agent; UpdateNavMeshController then waits
 * for arrival, turns body and camera if asked, and StopNavigation closes the walk and returns
 * control. Pausing, freezing and the camera lock hold the body still in different ways: the first
 * two change the state, while the lock only bypasses it. Requests for camera moves are merely
 * logged here.
 */
#include "player/player_control.h"

#include <stdexcept>
#include <string>

#include "app/brisdal_sim.h"
#include "app/c.h"
#include "app/fps_maintainer.h"
#include "app/log.h"
#include "app/settings.h"
#include "app/string_extensions.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/input.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "foundation/argument_exception.h"
#include "player/nav_point_icon.h"
#include "player/pointer.h"
#include "ui/panels/fader.h"
#include "ui/widgets/mouse_drawing.h"

namespace Core {
namespace {

using Extension::Log;
using Extension::StringExtensions;

// Saved sensitivities are stored under exactly this spelling; with another one they would no
// longer be found and the default of 1 would apply.
constexpr const char* kSensitivityKey = "sensetivity";
constexpr int kLeftButton = 0;
// Click-to-walk.
constexpr float kWalkRayLength = 100.0f;
constexpr float kArrivalTurnTime = 0.5f;
// A damped turn slows down as it nears its target, so the end is judged by a tolerance and not by
// equality.
constexpr float kTurnDoneDegrees = 3.5f;  // yaw and pitch, with a look target or pitch
constexpr float kYawDoneDegrees = 1.0f;   // yaw alone

const bool kRegistered = [] {
  auto builder = engine::TypeRegistry::Register<PlayerControl>("Core.PlayerControl");
  PlayerControl::SceneFields(builder);
  return true;
}();

// One function shared by all controls, built on first use so that it does not depend on the
// start-up order of other globals. While it is empty, ScreenPointToRay falls back to the lens or
// the pinhole.
PlayerControl::ScreenRay& ScreenRayFunction() {
  static PlayerControl::ScreenRay function;
  return function;
}

// A pinhole camera looking down its forward axis: 60 degrees vertically, the screen's aspect.
PlayerControl::Ray PinholeRay(const engine::Transform& camera, engine::Vector2 screenPos) {
  // The lower bound of 1 keeps the divisions below defined when the screen reports no size.
  const float width = static_cast<float>(std::max(1, engine::Screen::width()));
  const float height = static_cast<float>(std::max(1, engine::Screen::height()));
  const float halfHeight = std::tan(glm::radians(30.0f));
  // Maps pixels to -1..1 and scales by the tangent of half the view angle, about 0.577. On an 800
  // by 600 screen, x = 600 gives 0.5 * 0.577 * 1.333, about 0.385, and y = 300 gives 0, a ray to
  // the right at eye level.
  const float x = (screenPos.x / width * 2.0f - 1.0f) * halfHeight * (width / height);
  const float y = (screenPos.y / height * 2.0f - 1.0f) * halfHeight;
  const engine::Vector3 direction =
      glm::normalize(camera.forward() + camera.right() * x + camera.up() * y);
  return {camera.position(), direction};
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

// The hub's walk marker; none without a hub or a marker (asking a scene without a hub would log).
NavPointIcon* WalkMarker() {
  if (!BrisdalSim::Exists()) return nullptr;
  BrisdalSim* hub = BrisdalSim::Instance();
  return hub ? hub->NavPointIcon().Get() : nullptr;
}

}  // namespace

// Without a default case a compiler can warn about a state that has no name here; a value outside
// the enum falls through to the question mark.
const char* PlayerControl::SmoothMotionName(SmoothMotion state) {
  switch (state) {
    case SmoothMotion::PLAYER_CONTROLLER:
      return "PLAYER_CONTROLLER";
    case SmoothMotion::NAV_MESH_CONTROLLER:
      return "NAV_MESH_CONTROLLER";
    case SmoothMotion::LOOK_AT_TARGET:
      return "LOOK_AT_TARGET";
    case SmoothMotion::LOOK_AT_ABOVE:
      return "LOOK_AT_ABOVE";
    case SmoothMotion::RETURNING:
      return "RETURNING";
    case SmoothMotion::FREEZE:
      return "FREEZE";
  }
  return "?";
}

// Copies the settings only. State, pause count, agent and collider start from their own defaults,
// and Awake looks up the components of the new owner. A setting added to the class must be added
// here too, or copies will silently take its default.
PlayerControl::PlayerControl(const PlayerControl& other)
    : Component(other),
      IPlayerController(other),
      debug(other.debug),
      gravity(other.gravity),
      walkSpeed(other.walkSpeed),
      doFreezeToFloor(other.doFreezeToFloor),
      enableNavMeshNavigation(other.enableNavMeshNavigation),
      navMeshLayerMask(other.navMeshLayerMask),
      alwaysMouseLook(other.alwaysMouseLook),
      strafeWithArrows(other.strafeWithArrows),
      strafeWithAD(other.strafeWithAD),
      audioOnPause(other.audioOnPause),
      footstepAudioDelay(other.footstepAudioDelay),
      footStepAudio(other.footStepAudio) {}

// The function takes precedence over a camera's own lens; passing an empty one brings the lens and
// the pinhole back.
void PlayerControl::SetScreenRay(ScreenRay screenRay) {
  ScreenRayFunction() = std::move(screenRay);
}

PlayerControl::Ray PlayerControl::ScreenPointToRay(const engine::Transform& camera,
                                                   engine::Vector2 screenPos) {
  const ScreenRay& function = ScreenRayFunction();
  if (function) return function(camera, screenPos);
  // The camera's own lens where the object has one; a bare transform looks through a pinhole.
  if (const auto* lens = camera.Owner().GetComponent<engine::Camera>()) {
    Ray ray;
    lens->ScreenPointToRay(screenPos, ray.origin, ray.direction);
    return ray;
  }
  return PinholeRay(camera, screenPos);
}

void PlayerControl::Awake() {
  cursorFreeBeforePause_ = true;
  state_ = SmoothMotion::PLAYER_CONTROLLER;
  isTalking_ = false;
  agent_ = Owner().GetComponent<engine::NavMeshAgent>();
  bodyCollider_ = Owner().GetComponent<engine::CharacterController>();
  // PlayerCamera searches for the same child name, so renaming the child means changing both
  // places.
  if (engine::SceneObject* camera = Owner().FindChild("Camera")) {
    camera->SetTag("MainCamera");
    ActivateCamera(true);
    // The learner hears from where the learner looks.
    if (auto* listener = camera->GetComponent<engine::AudioListener>()) listener->SetEnabled(true);
  }
  // Taken as the floor reference for the drop check in Update, so the body should already stand at
  // its proper height when it awakes.
  startPosY_ = GetTransform().position().y;
  canPause_ = false;
}

// Apart from the initial value set in Awake, state changes in this code go through here, which
// keeps the log and the freeze rule below complete.
void PlayerControl::SetState(SmoothMotion state) {
  if (debug) {
    engine::Debug::Log(TypeName() + ".Set_State = " + SmoothMotionName(state), this);
  }
  // A hand-back still waiting would end the freeze at the next Update without a pressed button, so
  // freezing cancels it.
  if (state == SmoothMotion::FREEZE) returnToPlayerControlNextTick_ = false;
  state_ = state;
}

// The lock is kept apart from state_: while it is on, Update runs FreezeUpdate instead of the
// state's step, and unlocking resumes the state as it was.
void PlayerControl::SetLockCameraState(bool value) {
  if (debug) {
    engine::Debug::Log(Log::Property(this, "LockCameraState", engine::Value(value),
                                     std::string("LockCameraState: ") + BoolText(lockCameraState_) +
                                         " -> " + BoolText(value)),
                       this);
  }
  lockCameraState_ = value;
}

// Only notes the request; Update carries it out once the left button is at rest. Call it after a
// freeze, not before, because SetState(FREEZE) drops the request. A second call replaces the state
// asked for by the first.
void PlayerControl::GiveBackPlayerControlNextTick(SmoothMotion smoothMotion) {
  returnToPlayerControlNextTick_ = true;
  giveBackControlState_ = smoothMotion;
}

// Pauses nest. Two pauses and one unpause take the counter through 1, 2 and 1 and the game stays
// paused; the next unpause reaches 0 and restores everything.
void PlayerControl::Pause(bool pause, bool stopTime) {
  const bool wasPaused = pauseCounter_ > 0;
  // Surplus unpauses stop at 0, so they cannot cancel a pause that comes later.
  pauseCounter_ = pause ? pauseCounter_ + 1 : std::max(0, pauseCounter_ - 1);
  if (debug) {
    const std::string pattern = StringExtensions::C(
        TypeName() + ".Pause(pause = {0}, stopTime = {1}) ~ PauseCounter {2}", Extension::C::Green);
    engine::Debug::Log(
        engine::FormatArgs(pattern, BoolText(pause), BoolText(stopTime), pauseCounter_), this);
  }
  // Testing pause as well tells the first pause from an unpause that comes down from 2 to 1.
  if (pauseCounter_ == 1 && pause) {
    // State and cursor are saved before the lines below change them, and only at the first pause;
    // saving at a nested one would store the freeze itself.
    stateBeforePause_ = state_;
    cursorFreeBeforePause_ = Pointer::LockMode() != Pointer::kLocked;
    SetState(SmoothMotion::FREEZE);
    FreeCursor(true);
    if (!audioOnPause) engine::AudioListener::SetVolume(0);
    return;
  }
  if (pauseCounter_ > 0) return;
  // An unpause that found no pause open has nothing to end: restoring here would pull the learner
  // out of a conversation's freeze and undo a time scale that someone else set.
  if (!pause && !wasPaused) return;
  engine::Time::SetTimeScale(1);
  // This may be FREEZE again, if the learner was already frozen when the first pause came.
  SetState(stateBeforePause_);
  FreeCursor(cursorFreeBeforePause_);
  engine::AudioListener::SetVolume(1);
}

void PlayerControl::FreeCursor(bool doFree) {
  if (debug) engine::Debug::Log(std::string("SET FREE CURSOR = ") + BoolText(doFree), this);
  Pointer::SetLockMode(doFree ? Pointer::kFree : Pointer::kLocked);
}

void PlayerControl::Freeze() {
  engine::Debug::Log(Log::Message(this, "Freeze", engine::LogLevel::Message), this);
  SetState(SmoothMotion::FREEZE);
}

// Returns to PLAYER_CONTROLLER whatever the state was before the freeze, unlike Pause, which
// restores the earlier one.
void PlayerControl::Unfreeze() {
  engine::Debug::Log(Log::Message(this, "Unfreeze", engine::LogLevel::Message), this);
  SetState(SmoothMotion::PLAYER_CONTROLLER);
}

void PlayerControl::SetPosition(const engine::Transform& target) {
  GetTransform().SetPosition(target.position());
}

// Searched for on first need and kept; while the reference is empty, each call searches the scene
// again.
MouseDrawing* PlayerControl::Mouse() {
  if (!mouse_) mouse_ = engine::Scenes::FindObjectOfType<MouseDrawing>();
  return mouse_.Get();
}

float PlayerControl::AxisSensitivity() const {
  return engine::Preferences::GetFloat(kSensitivityKey, 1.0f);
}

void PlayerControl::SetAxisSensitivity(float sensitivity) {
  engine::Preferences::SetFloat(kSensitivityKey, sensitivity);
}

void PlayerControl::RunStateStep() {
  switch (state_) {
    case SmoothMotion::PLAYER_CONTROLLER:
      UpdatePlayerControl();
      break;
    case SmoothMotion::NAV_MESH_CONTROLLER:
      UpdateNavMeshController();
      break;
    case SmoothMotion::LOOK_AT_TARGET:
      SmoothLookAt();
      break;
    case SmoothMotion::LOOK_AT_ABOVE:
      break;  // stays where it was put
    case SmoothMotion::RETURNING:
      EndSmoothLookAt();
      break;
    case SmoothMotion::FREEZE:
      FreezeUpdate();
      break;
    // Reached only by a number cast to the enum; throwing shows it at once instead of leaving the
    // learner unable to move for no visible reason.
    default:
      throw ArgumentOutOfRangeException(
          "state", "Unknown control state " + std::to_string(static_cast<int>(state_)));
  }
}

void PlayerControl::Update() {
  engine::Transform& body = GetTransform();
  // Taken before anything moves the body, so that deltaPosition_ at the end covers the state's
  // step and the floor correction together.
  const engine::Vector3 before = body.position();
  if (lockCameraState_) {
    FreezeUpdate();
  } else {
    RunStateStep();
    // Tested after the step, which may have changed the state: a walk that ends in this frame gets
    // its floor check in this frame.
    if (state_ == SmoothMotion::PLAYER_CONTROLLER && doFreezeToFloor) {
      engine::Vector3 p = body.position();
      // Only sinking by more than 0.1 is corrected. With a start height of 1.0, a body at 0.95
      // stays and one at 0.85 is put back to 1.0; rising is left alone.
      if (static_cast<double>(p.y) < static_cast<double>(startPosY_) - 0.1) {
        p.y = startPosY_;
        body.SetPosition(p);
      }
    }
  }
  // Waits for a frame in which the left button is neither held, pressed nor released, so the click
  // that led to the hand-back is not also taken as input by the new state.
  if (returnToPlayerControlNextTick_ && !engine::Input::GetMouseButton(kLeftButton) &&
      !engine::Input::GetMouseButtonDown(kLeftButton) &&
      !engine::Input::GetMouseButtonUp(kLeftButton)) {
    // The step of this frame has already run, so the new state first acts in the next Update.
    SetState(giveBackControlState_);
    returnToPlayerControlNextTick_ = false;
  }
  deltaPosition_ = body.position() - before;
}

// ---- The camera, the body and the agent

void PlayerControl::ActivateCamera(bool activate) {
  if (engine::Transform* camera = PlayerCamera()) camera->Owner().SetActive(activate);
}

engine::CharacterController* PlayerControl::BodyCollider() const { return bodyCollider_.Get(); }

engine::NavMeshAgent* PlayerControl::Agent() const { return agent_.Get(); }

engine::AudioSource* PlayerControl::FootStepAudio() const { return footStepAudio.Get(); }

// ---- Walking

void PlayerControl::WalkToScreenPosition(engine::Vector2 screenPos) {
  if (FPSMaintainer::Exists() && FPSMaintainer::Instance().DisplaySettingsPanel) return;
  // The corners hold on-screen buttons; a tap there is not a walk.
  const float width = static_cast<float>(engine::Screen::width());
  // On a screen 800 wide this drops taps with x above 725 and y below 100; the next line drops
  // those with x below 190 and y below 50.
  if (screenPos.x > width - 75.0f && screenPos.y < 100.0f) return;
  if (screenPos.x < 190.0f && screenPos.y < 50.0f) return;
  engine::Transform* camera = PlayerCamera();
  // Without a camera child the ray starts from the body itself.
  const engine::Transform& eye = camera ? *camera : GetTransform();
  const Ray ray = ScreenPointToRay(eye, screenPos);
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, kWalkRayLength, navMeshLayerMask)) {
    return;
  }
  engine::SceneObject* object = hit.gameObject();
  // This tag blocks the walk even when the settings allow walking on everything.
  if (!object || object->tag() == "ClickInteraction") return;
  const bool onFloor = object->tag() == "Floor";
  // Without scene settings the defaults hold: walk on the floor only.
  const bool onEverything = Settings::Exists() && Settings::Instance().UseClickWalkOnEverything;
  const bool markAll = Settings::Exists() && Settings::Instance().useNavMarkerOnAllDestinations;
  if (!onEverything && !onFloor) return;
  // Arrival is left open, so the walk state lasts until something stops it. The floor gets a
  // marker in any case, other surfaces only if the settings ask for it.
  WalkToDestination(hit.point, true, markAll || onFloor);
}

// The shared start of the walk methods. False means that neither state nor agent was touched, and
// callers then leave the walk's arrival fields alone.
bool PlayerControl::BeginWalk(const engine::Vector3& dest) {
  engine::NavMeshAgent* agent = Agent();
  if (!agent) {
    engine::Debug::LogError("No NavMeshAgent on the player; cannot walk", this);
    return false;
  }
  SetState(SmoothMotion::NAV_MESH_CONTROLLER);
  // A walk that StopNavigation stopped walks again.
  agent->Resume();
  agent->SetDestination(dest);
  return true;
}

// Clears any turn left over from an earlier walk. With shouldHandleArrival false, reaching the
// spot ends the walk; with true and no turn requested, the walk state goes on after arrival.
void PlayerControl::WalkToDestination(const engine::Vector3& dest, bool shouldHandleArrival,
                                      bool showNavIcon) {
  if (!BeginWalk(dest)) return;
  shouldHandleArrival_ = shouldHandleArrival;
  isDestinationRotationSet_ = false;
  ShowWalkMarker(showNavIcon);
}

void PlayerControl::ShowWalkMarker(bool show) {
  NavPointIcon* marker = WalkMarker();
  if (!marker) return;
  if (show && Agent())
    marker->SetMarker(*Agent());
  else
    marker->Hide();
}

void PlayerControl::WalktToDestinationWithDistance(const engine::Vector3& dest,
                                                   float stoppingDistance) {
  // The agent halts by its own distance while arrival is judged by navigationStoppingDistance_.
  // Both get the same value, since an agent that halts farther out than the check accepts would
  // never count as arrived.
  if (engine::NavMeshAgent* agent = Agent()) agent->stoppingDistance = stoppingDistance;
  navigationStoppingDistance_ = stoppingDistance;
  if (!BeginWalk(dest)) return;
  shouldHandleArrival_ = true;
}

void PlayerControl::WalkToDestinationWithDirection(const engine::Vector3& dest,
                                                   const engine::Vector3& destRot,
                                                   bool setCameraOrientation, float stopDistance,
                                                   bool showNavIcon) {
  WalkToDestination(dest, true, showNavIcon);
  // WalkToDestination returns nothing, so the state shows whether the walk began. The turn is
  // filled in after that call because the call clears isDestinationRotationSet_.
  if (state_ != SmoothMotion::NAV_MESH_CONTROLLER) return;
  navigationStoppingDistance_ = stopDistance;
  destinationEulerAngles_ = destRot;
  isDestinationRotationSet_ = true;
  // Despite its name this flag governs the pitch, destRot.x; TurnTowardsDestination applies the
  // yaw, destRot.y, with or without it.
  hasDestinationCameraYaw_ = setCameraOrientation;
  isNavmeshControllerReachedDestinationEventFired_ = false;
}

void PlayerControl::WalkToDestinationAndLookAtTransform(const engine::Vector3& dest,
                                                        engine::Transform* lookTarget,
                                                        float stopDistance, bool canUserAbort) {
  if (!BeginWalk(dest)) return;
  // Rearms the event, so that StopNavigation raises it once for this walk.
  isNavmeshControllerReachedDestinationEventFired_ = false;
  shouldHandleArrival_ = true;
  navigationStoppingDistance_ = stopDistance;
  isDestinationRotationSet_ = true;
  hasDestinationTransformLookTarget_ = lookTarget != nullptr;
  hasDestinationCameraYaw_ = false;
  // Keeps a reference to the owner rather than the raw transform pointer, because the target is
  // looked up again on each frame of the turn and may be gone by then.
  lookAtTransform_ = lookTarget ? &lookTarget->Owner() : nullptr;
  disableNavigationAbortUntilNextDestinationIsReached_ = !canUserAbort;
}

void PlayerControl::StopNavigation() {
  // Does nothing outside a walk, so callers need not check first, and a freeze or a pause is not
  // turned into player control.
  if (state_ != SmoothMotion::NAV_MESH_CONTROLLER) return;
  hasDestinationTransformLookTarget_ = false;
  shouldHandleArrival_ = false;
  isDestinationRotationSet_ = false;
  if (!isNavmeshControllerReachedDestinationEventFired_) {
    // Set before the listeners run, so one that calls StopNavigation itself does not raise the
    // event twice. The event marks the end of the walk, also when it is broken off on the way, and
    // listeners still see the walking state.
    isNavmeshControllerReachedDestinationEventFired_ = true;
    onNavmeshControllerReachedDestination.Invoke();
  }
  if (engine::NavMeshAgent* agent = Agent(); agent && agent->isActiveAndEnabled()) agent->Stop();
  SetState(SmoothMotion::PLAYER_CONTROLLER);
  if (NavPointIcon* marker = WalkMarker()) marker->Hide();
  // Walks that name no distance of their own rely on finding the default here.
  navigationStoppingDistance_ = kDefaultStoppingDistance;
  disableNavigationAbortUntilNextDestinationIsReached_ = false;
}

// Compares in the ground plane by giving the body the destination's height. For a destination at
// (4, 0, 2), a body at (4, 1, 1.5) is 0.5 away, not 1.1. Without an agent the answer is false.
bool PlayerControl::IsNavmeshControllerAtDestination() const {
  const engine::NavMeshAgent* agent = Agent();
  if (!agent) return false;
  const engine::Vector3 destination = agent->destination();
  const engine::Vector3 body = GetTransform().position();
  return glm::distance(destination, engine::Vector3(body.x, destination.y, body.z)) <=
         navigationStoppingDistance_;
}

// Yaw turns the whole body, while PitchStep tilts only the camera. The velocity member carries the
// motion from one frame to the next, and the angle version takes the short way round, so 350 to 10
// degrees is a turn of 20.
float PlayerControl::YawStep(float target) {
  const float yaw = GetTransform().eulerAngles().y;
  const float next = engine::SmoothDampAngle(yaw, target, destinationYRotationVelocity_,
                                             kArrivalTurnTime, engine::Time::deltaTime());
  SetCameraYaw(next);
  return next;
}

void PlayerControl::PitchStep(float target) {
  engine::Transform* camera = PlayerCamera();
  if (!camera) return;
  const float pitch = camera->eulerAngles().x;
  SetCameraPitch(*camera, engine::SmoothDampAngle(pitch, target, destinationXRotationVelocity_,
                                                  kArrivalTurnTime, engine::Time::deltaTime()));
}

void PlayerControl::TurnTowardsDestination() {
  YawStep(destinationEulerAngles_.y);
  if (hasDestinationCameraYaw_) PitchStep(destinationEulerAngles_.x);
}

// Works the angles out anew each frame, so a moving target is followed as the turn goes on. If the
// target has vanished, the turn finishes towards the last angles found.
void PlayerControl::LookAtTransform() {
  if (const engine::SceneObject* targetObject = lookAtTransform_.Get()) {
    const engine::Transform* target = &targetObject->GetTransform();
    const engine::Transform* camera = PlayerCamera();
    const engine::Vector3 from = camera ? camera->position() : GetTransform().position();
    const engine::Vector3 toTarget = target->position() - from;
    // A target exactly at the eye gives no direction, so the previous angles are kept.
    if (glm::length(toTarget) > 0.0f) {
      // From an eye at (0, 1.6, 0) an upright body's target at (3, 1.6, 0) gives a yaw of 90 and a
      // pitch of 0.
      destinationEulerAngles_ =
          engine::EulerFromQuaternion(engine::LookRotation(toTarget, GetTransform().up()));
    }
  }
  YawStep(destinationEulerAngles_.y);
  PitchStep(destinationEulerAngles_.x);
}

void PlayerControl::SetCameraYaw(float angle) {
  engine::Transform& body = GetTransform();
  const engine::Vector3 euler = body.eulerAngles();
  body.SetEulerAngles({euler.x, angle, euler.z});
}

void PlayerControl::SetCameraPitch(engine::Transform& camera, float angle) {
  const engine::Vector3 euler = camera.eulerAngles();
  camera.SetEulerAngles({angle, euler.y, euler.z});
}

void PlayerControl::UpdateNavMeshController() {
  // The agent does the moving; until it is near enough there is nothing to do here.
  if (!IsNavmeshControllerAtDestination()) return;
  if (!shouldHandleArrival_) {
    StopNavigation();
    return;
  }
  if (!isDestinationRotationSet_) return;  // the walk stays open until something ends it
  // Pitch counts towards the end only when something turns it; otherwise the walk would wait for
  // an angle that nobody changes.
  const bool turnsPitch = hasDestinationTransformLookTarget_ || hasDestinationCameraYaw_;
  if (hasDestinationTransformLookTarget_) {
    LookAtTransform();
  } else {
    TurnTowardsDestination();
  }
  // DeltaAngle measures across the 0/360 seam: a yaw of 359 against a target of 2 leaves 3
  // degrees, not 357, which is within the 3.5 allowed.
  const float yawLeft =
      std::abs(engine::DeltaAngle(GetTransform().eulerAngles().y, destinationEulerAngles_.y));
  bool done = false;
  if (turnsPitch) {
    const engine::Transform* camera = PlayerCamera();
    // With no camera to tilt the pitch counts as reached, and the yaw alone decides.
    const float pitchLeft =
        camera ? std::abs(engine::DeltaAngle(camera->eulerAngles().x, destinationEulerAngles_.x))
               : 0.0f;
    done = yawLeft <= kTurnDoneDegrees && pitchLeft <= kTurnDoneDegrees;
  } else {
    done = yawLeft <= kYawDoneDegrees;
  }
  if (done) StopNavigation();
}

// ---- Touch and footsteps

void PlayerControl::TouchStart(int /*fingerId*/, engine::Vector2 /*screenPos*/) {
  // A finger going down means nothing until it moves or lifts; the first-person control
  // steers with it.
}

void PlayerControl::TouchEnd(int /*fingerId*/, engine::Vector2 /*screenPos*/) {
  // As TouchStart: the first-person control ends its touch steering here.
}

void PlayerControl::TouchMove(int /*fingerId*/, engine::Vector2 /*screenPos*/,
                              engine::Vector2 /*deltaPos*/) {
  // A drag takes control back from the agent, with the same clean-up and the same event as an
  // arrival.
  if (state_ == SmoothMotion::NAV_MESH_CONTROLLER) StopNavigation();
}

void PlayerControl::TouchTap(int /*fingerId*/, engine::Vector2 screenPos) {
  // A tap walks only while the learner has control, so it cannot start a walk out of a state in
  // which IsPlayerControlled says no.
  if (enableNavMeshNavigation && IsPlayerControlled()) WalkToScreenPosition(screenPos);
}

// ---- Camera moves, made by the first-person control

void PlayerControl::NoCameraMove(const char* operation) const {
  // Warns and carries on, so callers can ask any control for a camera move; TypeName shows which
  // type received the request.
  engine::Debug::LogWarning(
      TypeName() + "." + operation + "() ~ this control makes no camera moves; nothing done", this);
}

void PlayerControl::LookAtTargetObject(engine::Transform* /*aLookAt*/) {
  NoCameraMove("LookAtTargetObject");
}

void PlayerControl::SetTargetPosition(const engine::Vector3& /*targetPosition*/) {
  NoCameraMove("SetTargetPosition");
}

void PlayerControl::SetCustomCameraPosition(const engine::Vector3& /*position*/,
                                            const engine::Quaternion& /*rotation*/) {
  NoCameraMove("SetCustomCameraPosition");
}

void PlayerControl::LookAtPlayer() { NoCameraMove("LookAtPlayer"); }

void PlayerControl::MoveToPlayer() { NoCameraMove("MoveToPlayer"); }

void PlayerControl::MoveToNewPlayerPosition(const engine::Transform& /*newTransform*/) {
  NoCameraMove("MoveToNewPlayerPosition");
}

void PlayerControl::ReturnToPlayer() { NoCameraMove("ReturnToPlayer"); }

void PlayerControl::HardResetToPlayer() { NoCameraMove("HardResetToPlayer"); }

void PlayerControl::LookAtAbove(const std::string& /*targetObjectName*/) {
  NoCameraMove("LookAtAbove");
}

// Time adds up only while this is called, so it belongs in each frame of walking. With a delay of
// 0.5 and frames of 0.2 the sums are 0.2, 0.4 and 0.6: the third call plays a step and starts
// again from 0.
void PlayerControl::MakeWalkSound() {
  engine::AudioSource* audio = FootStepAudio();
  if (!audio) return;
  stepTime_ += engine::Time::deltaTime();
  if (stepTime_ <= footstepAudioDelay) return;
  stepTime_ = 0;
  // Varies the pitch by up to a fifth either way, so that one clip does not sound identical at
  // each step.
  audio->SetPitch(engine::Random::Range(0.8f, 1.2f));
  audio->Play();
}

Gui::Fader* PlayerControl::Fader() const { return Owner().GetComponent<Gui::Fader>(); }

// Looked up anew on each call, so a camera child added or removed later is noticed. Null is a
// normal answer, and callers here either skip the camera or use the body in its place.
engine::Transform* PlayerControl::PlayerCamera() const {
  engine::SceneObject* camera = Owner().FindChild("Camera");
  return camera ? &camera->GetTransform() : nullptr;
}

}  // namespace Core
