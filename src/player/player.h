#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "characters/model.h"
#include "dialogs/i_dialog_player.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace Core {

class CustomCameraControl;
class Mission;
class PlayerControl;
class PropertyBag;

// The learner in the world: a person like the characters (tags, gender, head) that also holds
// the learner's property bag and the active missions, and links to the learner's control state
// machine and the cinematic camera on the same object. A player woken outside a game scene (no
// hub) has none of these, and every operation copes with their absence. The
// dialog engine, the storyline and the scenario scripts reach the learner through Instance():
// they ask whether the learner may interact, freeze control when a conversation starts, hand out
// scores, place the learner and manage missions. Main thread only.
class Player : public Model, public Dialogs::IDialogPlayer {
 public:
  using ControlState = Dialogs::IDialogPlayer::ControlState;

  // Scene setting: the object carries a PlayerControl.
  bool hasCamera = true;

  Player() = default;
  // A copy is a player of its own: the scene settings and person data, none of the state.
  Player(const Player& other);
  ~Player() override;

  // The player that woke last, while it lives; null otherwise. Never searched for or made.
  static Player* Instance();
  static bool Exists();

  // Plain values.
  int SelectedDialogIndex = -1;
  bool OverrideCanInteract = false;
  std::string PlayerName;

  // The control state machine on the same object, taken when the player wakes with hasCamera;
  // null otherwise or once it is gone.
  PlayerControl* CameraControl() const;
  void SetCameraControl(PlayerControl* control);

  // The learner's named properties; every change the bag announces goes out on the session bus
  // as PROPERTY_CHANGED_PLAYER {player, name, new value}. Null for a player woken without a hub.
  PropertyBag* Properties() const { return properties_.get(); }
  void SetProperties(std::shared_ptr<PropertyBag> properties);

  // The cinematic camera on the same object, taken (or added) when the player wakes and the
  // scene's settings ask for one; null otherwise or once it is gone.
  Core::CustomCameraControl* CustomCameraControl() const;
  void SetCustomCameraControl(Core::CustomCameraControl* camera);

  // What characters look at when they look at the learner: the cinematic camera while it is
  // active, else the main camera, else the learner's own object.
  engine::Transform* GetLookAt() const;

  // Whether the control is in a conversation; false without a control.
  bool IsTalking() const;
  // Without a control it warns and changes nothing.
  void SetIsTalking(bool value);

  // Whether the learner may start an interaction now. The storyline's answer wins; then the
  // override; then a paused control, a stopped hub or a conversation forbid it; otherwise only
  // while the learner has the control or it is frozen.
  bool CanInteract();

  // --- missions, newest first
  // Puts the mission first and begins it.
  void AddMission(std::shared_ptr<Core::Mission> mission);
  // Ends and removes the first mission of that name; nothing when there is none.
  void RemoveMission(const std::string& name);
  // Ends every mission in list order, then empties the list.
  void RemoveMissions();
  // Compiles one objective line into the mission's current phase (begun at once when the phase
  // has begun) and refreshes the mission's visibility. A line that makes no objective adds
  // nothing, with a warning naming it; without a mission or a current phase it logs an error.
  void AddMissionObjective(Core::Mission* mission, const std::string& missionObjective);
  // The newest mission holding an objective of that name; null when none does.
  Core::Mission* GetMissionForObjective(const std::string& missionObjective) const;
  bool IsInMission(const std::string& name) const;
  // Whether the newest mission is not done and has an objective of its current phase in progress.
  bool IsInMission() const;
  const std::vector<std::shared_ptr<Core::Mission>>& Missions() const { return missions_; }

  // Sends the text on the session bus as DIALOG_FEEDBACK, or as DIALOG_CONTEXT_FEEDBACK.
  void ShowFeedback(const std::string& text);
  void ShowContextFeedback(const std::string& text);

  // Places the learner at the position with the world Euler angles, logging the move; the
  // navigation agent on the object is switched off and stays off.
  void MovePlayer(const engine::Vector3& position, const engine::Vector3& rotation);
  // Places the learner at the target's position (keeping the current height with ignoreY),
  // facing the target's own heading without pitch or roll. The navigation agent is switched off
  // for the move and back to what it was, so it takes up the new place.
  void Teleport(const engine::Transform& target, bool ignoreY);
  // The same at a position; the rotation is left as it is.
  void Teleport(const engine::Vector3& position, bool ignoreY);

  // --- the dialog engine's view of the learner
  ControlState GetControlState() const override;
  void SetControlState(ControlState state) override;
  void FreeCursor(bool doFree) override;
  void IgnoreNavigationUntilInteractionComplete() override;
  void StartDialog(const std::vector<Core::Character*>& characters) override;
  // Leaving FREEZE is the control's own business, so this does nothing.
  void EndDialog() override {}
  void GiveScore(const std::string& type, int value, const engine::Vector3& position) override;
  Core::Model& PlayerModel() override { return *this; }
  // The lip-sync on the learner's object or below it; null when the learner has none.
  Core::LipsyncManager* Lipsync() override;

 protected:
  void Awake() override;
  // Updates every mission once; ends and drops those that report done.
  void Update() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<Player> s_instance;

  void RelayPropertyChange(const std::string& name, const std::any& value);

  engine::Ref<PlayerControl> cameraControl_;
  engine::Ref<Core::CustomCameraControl> customCameraControl_;
  std::shared_ptr<PropertyBag> properties_;
  int propertyRelay_ = 0;
  std::vector<std::shared_ptr<Core::Mission>> missions_;
};

}  // namespace Core
