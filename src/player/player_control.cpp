#include "player/player_control.h"

#include <stdexcept>
#include <string>

#include "app/c.h"
#include "app/log.h"
#include "app/string_extensions.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/input.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "foundation/argument_exception.h"
#include "player/pointer.h"
#include "ui/panels/fader.h"
#include "ui/widgets/mouse_drawing.h"

namespace Core {
namespace {

using Extension::Log;
using Extension::StringExtensions;

constexpr const char* kSensitivityKey = "sensetivity";
constexpr int kLeftButton = 0;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<PlayerControl>("Core.PlayerControl")
      .Field("debug", &PlayerControl::debug)
      .Field("doFreezeToFloor", &PlayerControl::doFreezeToFloor)
      .Field("audioOnPause", &PlayerControl::audioOnPause);
  return true;
}();

const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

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

PlayerControl::PlayerControl(const PlayerControl& other)
    : Component(other),
      IPlayerController(other),
      debug(other.debug),
      doFreezeToFloor(other.doFreezeToFloor),
      audioOnPause(other.audioOnPause) {}

void PlayerControl::Awake() {
  cursorFreeBeforePause_ = true;
  state_ = SmoothMotion::PLAYER_CONTROLLER;
  isTalking_ = false;
  if (engine::SceneObject* camera = Owner().FindChild("Camera")) camera->SetActive(true);
  startPosY_ = GetTransform().position().y;
  canPause_ = false;
}

void PlayerControl::SetState(SmoothMotion state) {
  if (debug) {
    engine::Debug::Log(TypeName() + ".Set_State = " + SmoothMotionName(state), this);
  }
  if (state == SmoothMotion::FREEZE) returnToPlayerControlNextTick_ = false;
  state_ = state;
}

void PlayerControl::SetLockCameraState(bool value) {
  if (debug) {
    engine::Debug::Log(Log::Property(this, "LockCameraState", engine::Value(value),
                                     std::string("LockCameraState: ") + BoolText(lockCameraState_) +
                                         " -> " + BoolText(value)),
                       this);
  }
  lockCameraState_ = value;
}

void PlayerControl::GiveBackPlayerControlNextTick(SmoothMotion smoothMotion) {
  returnToPlayerControlNextTick_ = true;
  giveBackControlState_ = smoothMotion;
}

void PlayerControl::Pause(bool pause, bool stopTime) {
  pauseCounter_ = pause ? pauseCounter_ + 1 : std::max(0, pauseCounter_ - 1);
  if (debug) {
    const std::string pattern = StringExtensions::C(
        TypeName() + ".Pause(pause = {0}, stopTime = {1}) ~ PauseCounter {2}", Extension::C::Green);
    engine::Debug::Log(
        engine::FormatArgs(pattern, BoolText(pause), BoolText(stopTime), pauseCounter_), this);
  }
  if (pauseCounter_ == 1 && pause) {
    stateBeforePause_ = state_;
    cursorFreeBeforePause_ = Pointer::LockMode() != Pointer::kLocked;
    SetState(SmoothMotion::FREEZE);
    FreeCursor(true);
    if (!audioOnPause) engine::AudioListener::SetVolume(0);
    return;
  }
  if (pauseCounter_ > 0) return;
  engine::Time::SetTimeScale(1);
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

void PlayerControl::Unfreeze() {
  engine::Debug::Log(Log::Message(this, "Unfreeze", engine::LogLevel::Message), this);
  SetState(SmoothMotion::PLAYER_CONTROLLER);
}

void PlayerControl::SetPosition(const engine::Transform& target) {
  GetTransform().SetPosition(target.position());
}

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
    default:
      throw ArgumentOutOfRangeException(
          "state", "Unknown control state " + std::to_string(static_cast<int>(state_)));
  }
}

void PlayerControl::Update() {
  engine::Transform& body = GetTransform();
  const engine::Vector3 before = body.position();
  if (lockCameraState_) {
    FreezeUpdate();
  } else {
    RunStateStep();
    if (state_ == SmoothMotion::PLAYER_CONTROLLER && doFreezeToFloor) {
      engine::Vector3 p = body.position();
      if (static_cast<double>(p.y) < static_cast<double>(startPosY_) - 0.1) {
        p.y = startPosY_;
        body.SetPosition(p);
      }
    }
  }
  if (returnToPlayerControlNextTick_ && !engine::Input::GetMouseButton(kLeftButton) &&
      !engine::Input::GetMouseButtonDown(kLeftButton) &&
      !engine::Input::GetMouseButtonUp(kLeftButton)) {
    SetState(giveBackControlState_);
    returnToPlayerControlNextTick_ = false;
  }
  deltaPosition_ = body.position() - before;
}

Gui::Fader* PlayerControl::Fader() const { return Owner().GetComponent<Gui::Fader>(); }

engine::Transform* PlayerControl::PlayerCamera() const {
  engine::SceneObject* camera = Owner().FindChild("Camera");
  return camera ? &camera->GetTransform() : nullptr;
}

}  // namespace Core
