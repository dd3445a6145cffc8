#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.h"
#include "player/player_control.h"

namespace Core {
class Character;
class LipsyncManager;
class Model;
}  // namespace Core

namespace Core::Dialogs {

// What a conversation needs of the learner's record: freeze and release control, hand out
// scores, carry tags and drive lip-sync. The player component implements it and registers itself
// when it wakes, so the dialog engine does not depend on the player subsystem's classes.
class IDialogPlayer {
 public:
  // The camera control's states.
  using ControlState = Core::PlayerControl::SmoothMotion;

  virtual ~IDialogPlayer() = default;

  // The camera control's state; a learner without camera control reports FREEZE and ignores
  // changes.
  virtual ControlState GetControlState() const = 0;
  virtual void SetControlState(ControlState state) = 0;
  virtual void FreeCursor(bool doFree) = 0;
  // The click under way does not move the learner.
  virtual void IgnoreNavigationUntilInteractionComplete() = 0;

  // Freezes the learner's control and opens the dialog view with an empty speaker name.
  virtual void StartDialog(const std::vector<Core::Character*>& characters) = 0;
  virtual void EndDialog() = 0;
  // A zero position places the score in front of the learner's camera.
  virtual void GiveScore(const std::string& type, int value, const engine::Vector3& position) = 0;
  // The learner as a person: its tags.
  virtual Core::Model& PlayerModel() = 0;
  // Null when the learner has no lip-sync.
  virtual Core::LipsyncManager* Lipsync() = 0;

  // The learner of the scene, or null; a player registers itself and unregisters when it goes.
  static IDialogPlayer* Instance() { return instance_; }
  static bool Exists() { return instance_ != nullptr; }
  static void Register(IDialogPlayer* player) { instance_ = player; }
  static void Unregister(IDialogPlayer* player) {
    if (instance_ == player) instance_ = nullptr;
  }

 private:
  static inline IDialogPlayer* instance_ = nullptr;
};

}  // namespace Core::Dialogs
