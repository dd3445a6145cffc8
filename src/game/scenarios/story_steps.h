#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/message.h"
#include "game/scenarios/scenario_master.h"

namespace Core::Dialogs {
class AutonomeNpcConversation;
}

namespace engine {
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

class ScenarioBase;
class WorldActionElement;

// The steps a scenario script is written in: camera glides, the player and the cast moved about,
// panels and their messages, sounds, the door, the learner's buttons, conversations, and delayed
// or waiting steps. Each step finds what it names through the scenario's lookups; when one is
// missing, the lookup (or the step itself, for objects without a lookup) says so and the step is
// skipped, so a script reads like its table and a scene without some object never stops the
// frame loop.
class StorySteps {
 public:
  explicit StorySteps(ScenarioBase& scenario) : scenario_(scenario) {}

  // --- the cinematic camera
  // Placed at camera spot `from`, then blending to `to` without following.
  void CameraGlide(const std::string& from, const std::string& to, float seconds) const;
  void CameraTo(const std::string& spot, float seconds, bool following) const;
  void CameraTo(engine::Transform* target, float seconds, bool following) const;
  // Back to the learner's eyes.
  void CameraBack(float seconds) const;
  // From the learner's eyes to camera spot `spot`, following it and aiming at `whose` head.
  void CameraTrackHead(const std::string& spot, const std::string& whose, float seconds) const;
  // Stops a follow or a track: the cinematic camera holds its present view.
  void CameraHold() const;

  // --- the player and the cast (characters by their object names)
  // With `keepHeight`, at the learner's own height above the node.
  void PlayerTo(const std::string& node, bool keepHeight = false) const;
  // The learner stands where the cinematic camera is, at the learner's own height.
  void PlayerToCamera() const;
  void PlaceAt(const std::string& who, const std::string& node) const;
  void WalkTo(const std::string& who, const std::string& node) const;
  // True once `who` stands at the end of its walk; false while walking or when missing.
  bool HasArrived(const std::string& who) const;
  void LookAtHead(const std::string& who, const std::string& whose) const;
  void LookAtCamera(const std::string& who) const;
  void Trigger(const std::string& who, const std::string& trigger) const;
  void Face(const std::string& who, const std::string& expression) const;

  // --- panels
  void Show(const std::string& panel) const;
  void Hide(const std::string& panel) const;
  // The localized text of `key` as the body of a message on the panel's receiver, which also
  // shows the panel.
  void Says(const std::string& panel, const std::string& key) const;

  // Shows the panel and gives its first text element (inactive children included) the localized
  // text of `key`.
  void ShowText(const std::string& panel, const std::string& key) const;
  // Shows the panel; its first text element, or null when the panel or its text is missing,
  // which is logged.
  static engine::ui::Text* ShowTextPanel(const std::string& panel);

  // --- sounds
  // A cross-fade at the entry's own volume.
  void Ambience(const std::string& name, float fadeSeconds) const;
  // The walk out of a room: the screen goes black, the ferry's ambience comes up and, under the
  // black-out, the camera cuts to the ship's front with the fade text `fadeTextKey`; 10 s later
  // the `next` scenario starts (which hides the fade text) and the ship's ambience comes back
  // over `ambienceFadeSeconds`.
  void CrossToShipFront(const std::string& fadeTextKey, ScenarioMaster::ScenarioType next,
                        float ambienceFadeSeconds) const;
  void Clip(const std::string& name) const;

  // --- the scenario's door
  void DoorOpens() const;
  void DoorCloses() const;

  // --- the learner's buttons and conversations
  // A world button at button spot `spot` with the localized text of `key`; a press sends
  // `action` to the running scenario and, with an `element`, opens that element too.
  void ItemButton(const std::string& key, const std::string& action, const std::string& spot,
                  WorldActionElement* element = nullptr) const;
  // `dialog` with the player and the scenario's cast.
  void Dialog(const std::string& dialog) const;

  // --- time
  // `step` runs `seconds` after now, unless the scenario ends first.
  void After(float seconds, std::function<void()> step) const;
  // `step` runs once `condition` holds (at once when it already does), unless the scenario ends
  // first.
  void When(std::function<bool()> condition, std::function<void()> step) const;
  // Sets the pending event and performs it at once.
  void Then(const std::string& event) const;
  // `seconds` from now, at the closed door: the movie view on, the intro panel showing `introKey`
  // and the "click_to_enter" button at "DoorButton", which sends "_Enter".
  void InviteAtDoor(const std::string& introKey, float seconds = 3) const;

  // --- the meeting rooms' rules for what reaches a scenario, after the base's own handling
  // A press: the door and the leave button ("_Enter", "_LeaveRoom") wait until no dialog runs,
  // joining the table ("_MeetingStarts") is at once, and any other name is logged as not handled
  // while the pending event runs once no dialog runs.
  void RoomAction(const std::string& action) const;
  // A dialog's end runs the pending event once no dialog runs, unless the current event is one of
  // `quiet` (the learner at the door, or joining the table).
  void RoomDialogEnd(std::initializer_list<std::string_view> quiet) const;

  // --- talk buttons, looks and one-to-one dialogs (the mess and the office)
  // A talk button on `who`: a press sends `action`; no sound, no world element, kept on click.
  void TalkButton(const std::string& who, const std::string& action) const;
  // `who` turns head, eyes and body to the cinematic camera.
  void TurnToCamera(const std::string& who) const;
  void StopLooking(const std::string& who) const;
  // `dialog` between the player and `who` alone.
  void DialogWith(const std::string& dialog, const std::string& who) const;
  // The bare name a DIALOG_END reports, or "" when its first element is missing or not text.
  static std::string EndedDialog(const Core::MessageSystem::MessageData& payload);

 protected:
  ScenarioBase& scenario_;
};

// --- Captain's office: the look at a spot, the navigation
// agent's base offset and the learner's control.
class OfficeSteps : public StorySteps {
 public:
  using StorySteps::StorySteps;

  // `who` looks at the scenario's look-at target `target`.
  void LookAtSpot(const std::string& who, const std::string& target) const;
  // The height at which `who`'s navigation agent stands above the mesh.
  void AgentOffset(const std::string& who, float offset) const;
  // True while the learner has first-person control (the camera is back with the player).
  static bool HasControl();
};

// --- Bridge watch: the door slammed, the camera on a character's own angle, the learner where the
// camera stands, and the handheld radio.
class BridgeSteps : public OfficeSteps {
 public:
  using OfficeSteps::OfficeSteps;

  // Rewound at once; the rewind plays the door's closing sound.
  void DoorSnapsShut() const;
  // The camera angle named `child` among `who`'s children, following with its velocity reset.
  void CameraToChild(const std::string& who, const std::string& child, float seconds) const;
  // The handheld radio: the cinematic camera's direct child "UHF".
  void Radio(bool on) const;
};

// --- Bridge storm: buttons bound to world elements, the sounds brought back up, the lightning,
// waits on the cinematic camera, its shake, and the driver's chatter.
class StormSteps : public StorySteps {
 public:
  using StorySteps::ItemButton;
  using StorySteps::StorySteps;
  using StorySteps::TalkButton;

  static constexpr float kFlashSeconds = 0.2f;

  // TalkButton, with the press opening `element` after its action has been sent.
  void TalkButton(const std::string& who, const std::string& action,
                  WorldActionElement* element) const;
  // Every offered element's sound at its own volume again.
  static void SoundsBackUp();
  static void ClearButtons();
  // The movie borders on (world buttons hidden) or off.
  static void Movie(bool on);
  // True while the cinematic camera has the view.
  static bool CameraActive();
  // `step` once the cinematic camera has handed back (at once when it is not active).
  void WhenCameraBack(std::function<void()> step) const;
  // The learner's first-person camera; null, logged, when the learner has none.
  static engine::Transform* PlayerCamera();
  void LookAtPlayerCamera(const std::string& who) const;
  // A lightning flash: the learner's camera's screen overlay on for 0.2 s.
  void Flash() const;
  // The cinematic camera shakes in place, fading out.
  static void Shake(float seconds, float strength);
  // The driver's conversation player plays `dialog` among the scenario's cast from the node with
  // id `node` (or from a random root), outside the dialog panel and announced on the bus.
  void Chatter(const std::string& dialog, int node, bool randomRoot = false) const;
};

// --- The last chapter and the end of the game: the camera
// tracking a head or a look-at target on its way, characters scaled, the Captain's hard hat,
// ambiences at a volume of their own, and conversations on a given player from a given node.
class AuditSteps : public StorySteps {
 public:
  using StorySteps::StorySteps;

  // A running camera follow aims at `whose` head from now on.
  void CameraTracksHead(const std::string& whose, float seconds) const;
  // Placed at camera spot `from`, following `to` with that smoothing time while aiming at the
  // look-at target `lookAt`.
  void CameraTrackBetween(const std::string& from, const std::string& to, const std::string& lookAt,
                          float seconds) const;
  // From where the camera is (the learner's eyes when it is off), following `to` while aiming at
  // the look-at target `lookAt`.
  void CameraTrackTo(const std::string& to, const std::string& lookAt, float seconds) const;
  // The character object's local scale set to `factor` on all three axes.
  void ScaleTo(const std::string& who, float factor) const;
  // The "HardHat" directly below the Captain's head, on or off.
  void HardHat(bool on) const;
  // A cross-fade to `volume`.
  void Ambience(const std::string& name, float fadeSeconds, float volume) const;
  using StorySteps::Ambience;
  // `who` looks at the look-at target `target` through the rig's own look (no eye logic).
  void StartLookAtSpot(const std::string& who, const std::string& target) const;

  // `player` plays `dialog` among the scenario's cast from the node with id `node`, without step
  // mode or loop; a missing player is logged and the line skipped.
  void Conversation(Core::Dialogs::AutonomeNpcConversation* player, const std::string& dialog,
                    int node, bool inDialogPanel, bool announced) const;
};
