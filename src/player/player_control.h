#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "player/i_player_controller.h"

namespace engine {
class Transform;
}

namespace Core {

class MouseDrawing;
namespace Gui {
class Fader;
}

// The learner's control state machine: decides each frame who moves the body
// and the camera (the learner, click-to-walk, a camera move to a partner and
// back, or nobody), with a reference-counted pause that panels share, a
// camera lock, and a give-back flag that returns control only once the mouse
// button that started an interaction has been let go. The states' own steps
// are filled in by the first-person control.
class PlayerControl : public engine::Component, public IPlayerController {
 public:
  enum class SmoothMotion : int {
    PLAYER_CONTROLLER = 0,
    NAV_MESH_CONTROLLER = 1,
    LOOK_AT_TARGET = 2,
    LOOK_AT_ABOVE = 3,
    RETURNING = 4,
    FREEZE = 5,
  };
  static const char* SmoothMotionName(SmoothMotion state);

  // Scene settings.
  bool debug = true;  // diagnostic log lines
  bool doFreezeToFloor = true;
  bool audioOnPause = false;  // keep the sound on while paused

  PlayerControl() = default;
  PlayerControl(const PlayerControl& other);

  bool ShowDebugLogs() const { return debug; }
  void SetShowDebugLogs(bool value) { debug = value; }

  SmoothMotion State() const { return state_; }
  // Logs (with debug); FREEZE also clears a pending give-back.
  void SetState(SmoothMotion state);
  bool IsPlayerControlled() const {
    return state_ == SmoothMotion::PLAYER_CONTROLLER || state_ == SmoothMotion::NAV_MESH_CONTROLLER;
  }

  // Reference-counted pause: the first pause freezes control, frees the
  // cursor and (unless audioOnPause) mutes the sound; the last unpause brings
  // back the state and cursor freedom saved then, time scale 1 and volume 1.
  // `stopTime` only appears in the log line.
  void Pause(bool pause, bool stopTime);
  bool IsPaused() const { return pauseCounter_ > 0; }
  int PauseCounter() const { return pauseCounter_; }

  // Frees the pointer (lock mode free) or locks it.
  void FreeCursor(bool doFree);

  // While true the state's step is replaced by FreezeUpdate.
  bool LockCameraState() const { return lockCameraState_; }
  void SetLockCameraState(bool value);

  bool IsTalking() const { return isTalking_; }
  void SetIsTalking(bool value) { isTalking_ = value; }

  // Give-back flag: control returns to `smoothMotion` on the first frame in
  // which the left mouse button is neither held, pressed nor released.
  void GiveBackPlayerControlNextTick(SmoothMotion smoothMotion);
  bool ReturnToPlayerControlNextTick() const { return returnToPlayerControlNextTick_; }
  void SetReturnToPlayerControlNextTick(bool value) { returnToPlayerControlNextTick_ = value; }

  // The scene's software cursor, found on first use (and again once it is gone); null when the
  // scene has none.
  MouseDrawing* Mouse();

  // The screen fader on this control's own object, looked up at every call; null without one.
  Gui::Fader* Fader() const;
  // The learner's first-person camera: the child object named "Camera"; null without one.
  engine::Transform* PlayerCamera() const;

  float StartPosY() const { return startPosY_; }
  bool CanPause() const { return canPause_; }
  void SetCanPause(bool value) { canPause_ = value; }

  // The controller contract.
  void Freeze() override;
  void Unfreeze() override;
  bool IsFrozen() const override { return lockCameraState_; }
  void SetPosition(const engine::Transform& target) override;
  bool IsMovingForward() const override { return isMovingForward_; }
  bool IsMovingBackward() const override { return isMovingBackward_; }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool value) override { enabled_ = value; }
  engine::Vector3 DeltaPosition() const override { return deltaPosition_; }
  // The device preference "sensetivity", default 1, read at every use.
  float AxisSensitivity() const override;
  void SetAxisSensitivity(float sensitivity) override;

  // The states' steps; empty here, the first-person control fills them in.
  virtual void UpdatePlayerControl() {}
  virtual void UpdateNavMeshController() {}
  virtual void FreezeUpdate() {}
  virtual void SmoothLookAt() {}
  virtual void EndSmoothLookAt() {}
  virtual void ForceDefaultState() { SetState(SmoothMotion::PLAYER_CONTROLLER); }

 protected:
  void Awake() override;
  void Update() override;

  bool isMovingForward_ = false;
  bool isMovingBackward_ = false;

 private:
  void RunStateStep();

  SmoothMotion state_ = SmoothMotion::PLAYER_CONTROLLER;
  SmoothMotion stateBeforePause_ = SmoothMotion::PLAYER_CONTROLLER;
  SmoothMotion giveBackControlState_ = SmoothMotion::PLAYER_CONTROLLER;
  int pauseCounter_ = 0;
  bool cursorFreeBeforePause_ = true;
  bool lockCameraState_ = false;
  bool isTalking_ = false;
  bool returnToPlayerControlNextTick_ = false;
  bool canPause_ = false;
  bool enabled_ = false;
  float startPosY_ = 0;
  engine::Vector3 deltaPosition_{0, 0, 0};
  engine::Ref<MouseDrawing> mouse_;
};

}  // namespace Core
