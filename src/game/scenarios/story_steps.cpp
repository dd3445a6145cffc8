/*
 * Carries out the small steps that scenario stories are built from: camera moves, character moves
 * and looks, panels, sounds, buttons, dialogs and timed continuations. A step typically looks up
 * its names through scenario_, fetches the scene-wide object that does the work, and hands over;
 * when something is missing it usually logs a warning and returns, so the rest of the story can
 * still run. Work that must happen later goes through After or When, which pass a callback to the
 * scenario. The story itself advances by setting the next event on scenario_ and then asking for
 * it, either at once or when progress is allowed. The door tween, the current event and the
 * character list all live in scenario_, so the steps classes work on shared state.
 */
#include "game/scenarios/story_steps.h"

#include <any>
#include <utility>
#include <vector>

#include "characters/character.h"
#include "characters/expressions.h"
#include "characters/fuse_character_setup.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/autonome_npc_conversation.h"
#include "dialogs/dialog_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/image_effects.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "foundation/texts.h"
#include "game/scenarios/button_organizer.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/panel_message_receiver.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/panel_message_data.h"

namespace {

using Panels = Core::Gui::PanelSupervision::PanelSupervisor;
using Record = CharacterGetter::TolvanCharacter;

// The cinematic camera, or null with a warning naming the step that needed it.
Core::CustomCameraControl* Camera(const char* step) {
  if (Core::CustomCameraControl::Exists()) return &Core::CustomCameraControl::Instance();
  engine::Debug::LogWarning(std::string("No camera control in the scene; skipped ") + step);
  return nullptr;
}

// The player, or null with a warning. `step` completes the sentence "skipped ...", so callers pass
// a phrase such as "the move to " + node.
Core::Player* ThePlayer(const std::string& step) {
  // Exists is asked first, and Instance returns a pointer that can itself be null; both cases end
  // in the one warning below.
  if (Core::Player* player = Core::Player::Exists() ? Core::Player::Instance() : nullptr)
    return player;
  engine::Debug::LogWarning("No player in the scene; skipped " + step);
  return nullptr;
}

// The character's rig, or null with a warning (a missing character is reported by the registry).
Core::FuseCharacterSetup* Rig(Record& record, const std::string& who) {
  Core::FuseCharacterSetup* rig = record.FuseCharacterSetup.Get();
  if (!rig) engine::Debug::LogWarning(who + " has no character rig; step skipped");
  return rig;
}

// The head bone of the character's skeleton. A missing animator and a skeleton without a head bone
// give the same null and the same warning, so callers test just the result.
engine::Transform* Head(Record& record, const std::string& whose) {
  engine::Animator* animator = record.Animator.Get();
  engine::Transform* head =
      animator ? animator->GetBoneTransform(engine::HumanBodyBones::Head) : nullptr;
  if (!head) engine::Debug::LogWarning(whose + " has no head to look at; step skipped");
  return head;
}

// A world button at button spot `spot`; a press sends `action`, then opens `element` when given.
void OfferItemButton(const ScenarioBase& scenario, const std::string& key,
                     const std::string& action, const std::string& spot,
                     WorldActionElement* element) {
  // The callback captures everything by reference, the parameters included, so it relies on the
  // lookup running it before this function returns. The same holds for the other lookups with [&]
  // in these steps.
  scenario.WithButtonPosition(spot, [&](engine::Transform& at) {
    if (!ButtonOrganizer::Exists()) {
      engine::Debug::LogWarning("No button organizer in the scene; button " + action + " skipped");
      return;
    }
    ButtonOrganizer::Instance().AddItemButton(key, action, &at,
                                              ButtonOrganizer::ButtonType::Interact, element);
  });
}

// A talk button on `who`: no sound, kept on click; a press sends `action`, then opens `element`
// when given.
void OfferTalkButton(const ScenarioBase& scenario, const std::string& who,
                     const std::string& action, WorldActionElement* element) {
  scenario.WithCharacter(who, [&](Record& record) {
    if (!ButtonOrganizer::Exists()) {
      engine::Debug::LogWarning("No button organizer in the scene; button " + action + " skipped");
      return;
    }
    ButtonOrganizer::Instance().AddCharacterButton(record.Character.Get(), action, nullptr, element,
                                                   false);
  });
}

}  // namespace

void StorySteps::CameraGlide(const std::string& from, const std::string& to, float seconds) const {
  engine::Transform* start = scenario_.GetCamPosTransform(from);
  engine::Transform* end = scenario_.GetCamPosTransform(to);
  // A glide needs both ends, so nothing moves when either lookup comes back null. Both are looked
  // up before the test, which lets two bad names show up in one run.
  if (!start || !end) return;
  if (Core::CustomCameraControl* camera = Camera("a camera glide"))
    camera->MoveBetween(*start, *end, seconds, false, true);
}

void StorySteps::CameraTo(const std::string& spot, float seconds, bool following) const {
  // A missing spot is reported by the lookup.
  if (engine::Transform* target = scenario_.GetCamPosTransform(spot))
    CameraTo(target, seconds, following);
}

// Takes a transform that is already resolved, and accepts null with a warning. The overload by
// name ends here too, but only after its own lookup succeeded.
void StorySteps::CameraTo(engine::Transform* target, float seconds, bool following) const {
  if (!target) {
    engine::Debug::LogWarning("No camera target; camera move skipped");
    return;
  }
  if (Core::CustomCameraControl* camera = Camera("a camera move"))
    camera->MoveTo(*target, seconds, following, true);
}

void StorySteps::CameraBack(float seconds) const {
  if (Core::CustomCameraControl* camera = Camera("the camera's return"))
    camera->MoveToPlayer(seconds);
}

void StorySteps::PlayerTo(const std::string& node, bool keepHeight) const {
  scenario_.WithNavNode(node, [&](engine::Transform& at) {
    if (Core::Player* player = ThePlayer("the move to " + node)) player->Teleport(at, keepHeight);
  });
}

void StorySteps::PlaceAt(const std::string& who, const std::string& node) const {
  scenario_.WithCharacter(who, [&](Record& record) {
    Core::FuseCharacterSetup* rig = Rig(record, who);
    // The node is looked up only once the rig is known to exist, so a character without a rig
    // costs one warning and no lookup. The inner callback needs just the rig pointer and copies
    // it.
    if (rig) scenario_.WithNavNode(node, [rig](engine::Transform& at) { rig->Teleport(&at); });
  });
}

// Gives the rig its destination and returns without waiting. To go on after the walk, ask
// HasArrived, for example as the condition of When.
void StorySteps::WalkTo(const std::string& who, const std::string& node) const {
  scenario_.WithCharacter(who, [&](Record& record) {
    Core::FuseCharacterSetup* rig = Rig(record, who);
    if (!rig) return;
    scenario_.WithNavNode(
        node, [rig](engine::Transform& at) { rig->MoveToNavigationTargetAndAlign(&at); });
  });
}

bool StorySteps::HasArrived(const std::string& who) const {
  // Starts as false and is overwritten only inside the callback, so an unknown character or one
  // without a rig counts as not arrived. A wait on such a character goes on for as long as that is
  // so.
  bool arrived = false;
  scenario_.WithCharacter(who, [&](Record& record) {
    // Reads the rig directly instead of through Rig(): this question may be asked again and again
    // while waiting, and Rig() would log a warning each time.
    Core::FuseCharacterSetup* rig = record.FuseCharacterSetup.Get();
    arrived = rig && rig->IsAtDestination();
  });
  return arrived;
}

// `who` does the looking and `whose` head is the target. The target is resolved first, so the
// looker keeps its present gaze when there is no head to look at.
void StorySteps::LookAtHead(const std::string& who, const std::string& whose) const {
  scenario_.WithCharacter(whose, [&](Record& other) {
    engine::Transform* head = Head(other, whose);
    if (!head) return;
    scenario_.WithCharacter(who, [&](Record& record) {
      if (Core::FuseCharacterSetup* rig = Rig(record, who)) rig->LookAtTrans(head, true);
    });
  });
}

void StorySteps::LookAtCamera(const std::string& who) const {
  Core::CustomCameraControl* camera = Camera("a look at the camera");
  engine::SceneObject* lens = camera ? camera->customCamera.Get() : nullptr;
  if (camera && !lens) engine::Debug::LogWarning("The camera control has no cinematic camera");
  if (!lens) return;
  scenario_.WithCharacter(who, [&](Record& record) {
    if (Core::FuseCharacterSetup* rig = Rig(record, who))
      rig->LookAtTrans(&lens->GetTransform(), true);
  });
}

void StorySteps::Trigger(const std::string& who, const std::string& trigger) const {
  scenario_.WithCharacter(who, [&](Record& record) {
    if (engine::Animator* animator = record.Animator.Get()) {
      animator->SetTrigger(trigger);
    } else {
      engine::Debug::LogWarning(who + " has no animator; trigger " + trigger + " skipped");
    }
  });
}

void StorySteps::Face(const std::string& who, const std::string& expression) const {
  scenario_.WithCharacter(who, [&](Record& record) {
    if (Core::Expressions* expressions = record.Expressions.Get()) {
      expressions->Run(expression);
    } else {
      engine::Debug::LogWarning(who + " has no expressions; " + expression + " skipped");
    }
  });
}

// The supervisor reports a panel it does not know.
void StorySteps::Show(const std::string& panel) const { Panels::Instance().ShowPanel(panel); }

void StorySteps::Hide(const std::string& panel) const { Panels::Instance().HidePanel(panel); }

// Looks up the text for `key` and passes it to the message receiver on the panel's own object;
// children are not searched. Unlike ShowText, it makes no ShowPanel call itself. An unknown panel
// and a panel without a receiver end in the same warning.
void StorySteps::Says(const std::string& panel, const std::string& key) const {
  Core::Gui::PanelSupervision::ISupervisedPanel* supervised = Panels::Instance().GetPanel(panel);
  PanelMessageReceiver* receiver =
      supervised ? supervised->SceneObject().GetComponent<PanelMessageReceiver>() : nullptr;
  if (!receiver) {
    engine::Debug::LogWarning("No message receiver on the panel " + panel + "; " + key +
                              " not shown");
    return;
  }
  Core::Gui::PanelMessageData message;
  message.SetBody(Core::Utilities::Texts::Instance().GetText(key));
  receiver->SetMessage(message, true);
}

void StorySteps::ShowText(const std::string& panel, const std::string& key) const {
  if (engine::ui::Text* text = ShowTextPanel(panel))
    text->SetText(Core::Utilities::Texts::Instance().GetText(key));
}

// Shows the panel and returns its text element, or null. Showing comes first because that call
// reports an unknown name; the existence test after it then guards the use of GetPanel's result. A
// panel without a text element has still been shown when null comes back.
engine::ui::Text* StorySteps::ShowTextPanel(const std::string& panel) {
  auto& panels = Panels::Instance();
  panels.ShowPanel(panel);
  if (!panels.PanelExists(panel)) return nullptr;  // reported by the supervisor
  auto* text = panels.GetPanel(panel)->SceneObject().GetComponentInChildren<engine::ui::Text>(true);
  if (!text) engine::Debug::LogWarning("The panel " + panel + " has no text element");
  return text;
}

void StorySteps::Ambience(const std::string& name, float fadeSeconds) const {
  // -1: the ambience entry's own volume.
  Core::AudioManager::Instance().PlayAmbienceByname(name, true, fadeSeconds, -1.0f);
}

void StorySteps::Clip(const std::string& name) const {
  Core::AudioManager::Instance().PlayClipByName(name);
}

// One tween serves every door movement: Restart opens from the tween's start, PlayBackwards
// closes, and BridgeSteps::DoorSnapsShut rewinds. The tween must therefore run from closed to
// open, and it must still be active when a step wants it.
void StorySteps::DoorOpens() const {
  if (!scenario_.DoorTween.IsActive()) {
    engine::Debug::LogWarning("The scenario has no door to open");
    return;
  }
  scenario_.DoorTween.Restart();
}

void StorySteps::DoorCloses() const {
  if (!scenario_.DoorTween.IsActive()) {
    engine::Debug::LogWarning("The scenario has no door to close");
    return;
  }
  scenario_.DoorTween.PlayBackwards();
}

void StorySteps::ItemButton(const std::string& key, const std::string& action,
                            const std::string& spot, WorldActionElement* element) const {
  OfferItemButton(scenario_, key, action, spot, element);
}

void StorySteps::Dialog(const std::string& dialog) const {
  if (!Core::Dialogs::DialogManager::Exists()) {
    engine::Debug::LogWarning("No dialog manager in the scene; " + dialog + " skipped");
    return;
  }
  Core::Player* player = ThePlayer("the dialog " + dialog);
  if (!player) return;
  // The dialog receives the scenario's characters in list order with the null entries left out.
  // For a list of three whose second entry is null, the cast has two members and the third
  // character moves to index 1, so positions in the cast need not match those in the list.
  std::vector<Core::Character*> cast;
  for (Core::Character* character : scenario_.GetScenarioCharactersList()) {
    if (character) cast.push_back(character);  // a missing one is reported by the registry
  }
  Core::Dialogs::DialogManager::Instance().StartDialog(dialog, player, cast);
}

// The step runs after the caller has returned. It must capture strings and other locals by value,
// and whatever it captures by pointer, `this` included, has to live until then.
void StorySteps::After(float seconds, std::function<void()> step) const {
  scenario_.Delayed(seconds, std::move(step));
}

// Both callables are moved into the scenario and used after this call returns, so the capture
// rules of After apply to the condition as well as to the step.
void StorySteps::When(std::function<bool()> condition, std::function<void()> step) const {
  scenario_.WhenHolds(std::move(condition), std::move(step));
}

// Jumps to the event at once, where ProgressWhenAllowed would leave the moment to the scenario.
// The event has to be set first, because DoNextStoryEvent takes no argument and runs the one that
// was set.
void StorySteps::Then(const std::string& event) const {
  scenario_.SetNextStoryEvent(event);
  scenario_.DoNextStoryEvent();
}

void StorySteps::InviteAtDoor(const std::string& introKey, float seconds) const {
  // introKey is captured by copy: it is a reference parameter and may be gone by the time the
  // delay ends.
  After(seconds, [this, introKey] {
    ScenarioMaster::Instance().ToggleMovieView(true);
    Says("ScenarioIntroPanel", introKey);
    // A press sends "_Enter", one of the actions RoomAction accepts, so this button is what leads
    // from the door into the room.
    ItemButton("click_to_enter", "_Enter", "DoorButton");
  });
}

// Turns a button's action into story progress; the action's name doubles as the event's name.
// "_Enter" and "_LeaveRoom" are set as the next event and wait until progress is allowed, while
// "_MeetingStarts" runs at once. Any other action logs an error and still asks for progress, with
// the next event left as it was.
void StorySteps::RoomAction(const std::string& action) const {
  if (action == "_Enter" || action == "_LeaveRoom") {
    scenario_.SetNextStoryEvent(action);
    scenario_.ProgressWhenAllowed();
  } else if (action == "_MeetingStarts") {
    Then(action);  // without waiting for a chat at the table
  } else {
    engine::Debug::LogError("action not handeled");
    scenario_.ProgressWhenAllowed();
  }
}

// Advances the story when a dialog ends, unless the current event is listed in `quiet`. With
// {"_Enter"}, a dialog that ends during "_Enter" changes nothing and one that ends during another
// event asks for progress; with an empty list every end does.
void StorySteps::RoomDialogEnd(std::initializer_list<std::string_view> quiet) const {
  const std::string current = scenario_.CurrentStoryEvent();
  for (std::string_view event : quiet)
    if (current == event) return;
  scenario_.ProgressWhenAllowed();
}

// --- talk buttons, looks and one-to-one dialogs (the mess and the office)

namespace {

// The cinematic camera's object, or null with a warning naming the step.
engine::SceneObject* Lens(const char* step) {
  Core::CustomCameraControl* camera = Camera(step);
  engine::SceneObject* lens = camera ? camera->customCamera.Get() : nullptr;
  // Camera() has already warned when the control itself is missing, so this warning is kept for a
  // control whose camera reference is empty. One failure gives one message.
  if (camera && !lens) engine::Debug::LogWarning("The camera control has no cinematic camera");
  return lens;
}

}  // namespace

// Teleports the player to the cinematic camera's position. The `true` stands where PlayerTo passes
// keepHeight, so the player keeps its own height instead of taking the camera's.
void StorySteps::PlayerToCamera() const {
  engine::SceneObject* lens = Lens("the learner's move to the camera");
  if (!lens) return;
  if (Core::Player* player = ThePlayer("the learner's move to the camera"))
    player->Teleport(lens->GetTransform(), true);
}

// Moves the camera to `spot` while it tracks a character's head. Spot, head and camera control are
// all resolved before the move, so a missing one leaves the camera as it was.
// AuditSteps::CameraTracksHead is the variant that gives no new position.
void StorySteps::CameraTrackHead(const std::string& spot, const std::string& whose,
                                 float seconds) const {
  engine::Transform* target = scenario_.GetCamPosTransform(spot);
  if (!target) return;
  scenario_.WithCharacter(whose, [&](Record& record) {
    engine::Transform* head = Head(record, whose);
    if (!head) return;
    if (Core::CustomCameraControl* camera = Camera("a camera track"))
      camera->MoveToAndTrackTransform(*target, *head, seconds, true);
  });
}

void StorySteps::CameraHold() const {
  engine::SceneObject* lens = Lens("the camera's hold");
  // Past this test the camera control is known to exist, since Lens got its object from it. That
  // is why the result of Camera() is used below without a null check.
  if (!lens) return;
  // Blend 0 to its own transform: the follow and the track end where the camera stands.
  Camera("the camera's hold")->MoveTo(lens->GetTransform(), 0, false, true);
}

void StorySteps::TalkButton(const std::string& who, const std::string& action) const {
  OfferTalkButton(scenario_, who, action, nullptr);
}

// Uses StartLookAt, whose counterpart is the StopLookAt in StopLooking; LookAtCamera goes through
// LookAtTrans instead.
void StorySteps::TurnToCamera(const std::string& who) const {
  engine::SceneObject* lens = Lens("a turn to the camera");
  if (!lens) return;
  scenario_.WithCharacter(who, [&](Record& record) {
    if (Core::FuseCharacterSetup* rig = Rig(record, who)) rig->StartLookAt(&lens->GetTransform());
  });
}

void StorySteps::StopLooking(const std::string& who) const {
  scenario_.WithCharacter(who, [&](Record& record) {
    if (Core::FuseCharacterSetup* rig = Rig(record, who)) rig->StopLookAt();
  });
}

// Starts a dialog with one named character, without a filter. Dialog, by contrast, brings in the
// scenario's whole character list.
void StorySteps::DialogWith(const std::string& dialog, const std::string& who) const {
  if (!Core::Dialogs::DialogManager::Exists()) {
    engine::Debug::LogWarning("No dialog manager in the scene; " + dialog + " skipped");
    return;
  }
  Core::Player* player = ThePlayer("the dialog " + dialog);
  if (!player) return;
  scenario_.WithCharacter(who, [&](Record& record) {
    Core::Dialogs::DialogManager::Instance().StartDialog(
        dialog, player, record.Character.Get(), Core::Dialogs::DialogManager::Filter::None);
  });
}

// Gets the dialog's name out of an end-of-dialog message. The payload must hold a vector of
// std::any whose first entry is a std::string; further entries are ignored. {string "intro", 3}
// gives "intro", while {3}, an empty vector or another payload type gives "".
std::string StorySteps::EndedDialog(const Core::MessageSystem::MessageData& payload) {
  // The pointer form of any_cast returns null on a type mismatch, where the reference form would
  // throw. The match is exact: a name stored as const char* would not count as a std::string.
  const auto* fields = std::any_cast<std::vector<std::any>>(&payload);
  if (!fields || fields->empty()) return "";
  const auto* name = std::any_cast<std::string>(&fields->front());
  return name ? *name : "";
}

// --- Captain's office

void OfficeSteps::LookAtSpot(const std::string& who, const std::string& target) const {
  // `target` is looked up among the scenario's look-at points, which are separate from its camera
  // spots and navigation nodes.
  scenario_.WithLookAt(target, [&](engine::Transform& at) {
    scenario_.WithCharacter(who, [&](Record& record) {
      if (Core::FuseCharacterSetup* rig = Rig(record, who)) rig->LookAtTrans(&at, true);
    });
  });
}

void OfficeSteps::AgentOffset(const std::string& who, float offset) const {
  scenario_.WithCharacter(who, [&](Record& record) {
    auto* agent =
        record.Character ? record.Character->Owner().GetComponent<engine::NavMeshAgent>() : nullptr;
    if (agent) {
      // Sets the offset rather than adding to it: calls with 0.2 and then 0.1 leave 0.1. To undo a
      // change, pass the earlier value again.
      agent->baseOffset = offset;
    } else {
      engine::Debug::LogWarning(who + " has no navigation agent; base offset skipped");
    }
  });
}

bool OfficeSteps::HasControl() {
  // The camera control freezes and frees the learner through the control on its own object.
  if (!Core::CustomCameraControl::Exists()) return false;
  auto* control = Core::CustomCameraControl::Instance().Owner().GetComponent<Core::PlayerControl>();
  // True only in the PLAYER_CONTROLLER state. Any other motion state gives false, and so does a
  // missing control, without a warning, which makes this suitable as a condition that is asked
  // repeatedly.
  return control && control->State() == Core::PlayerControl::SmoothMotion::PLAYER_CONTROLLER;
}

// Bridges two scenarios behind a black screen. Blackout and ferry sound are requested at once, the
// camera cut and the text follow after 0.375 s, and the next scenario starts at 10 s. Both delays
// are set in the same call, so they count from the same moment and the text has about 9.6 s before
// the change.
void StorySteps::CrossToShipFront(const std::string& fadeTextKey, ScenarioMaster::ScenarioType next,
                                  float ambienceFadeSeconds) const {
  Hide("GamePlayPanel");
  Show("BlackOut");
  Ambience("ferry", 3);
  After(0.375f, [this, fadeTextKey] {
    // The test covers only the camera cut; the text below is sent either way. The cut uses 0
    // seconds, so there is no visible travel, and it comes after the blackout was requested.
    if (ScenarioMaster::Exists())
      CameraTo(ScenarioMaster::Instance().FrontShipCamTrans(), 0, false);
    Says("FadeTextPanel", fadeTextKey);
  });
  After(10, [this, next, ambienceFadeSeconds] {
    if (ScenarioMaster::Exists()) ScenarioMaster::Instance().StartScenarioByType(next);
    Ambience("chipambience", ambienceFadeSeconds);
  });
}

// --- Bridge watch

void BridgeSteps::DoorSnapsShut() const {
  if (!scenario_.DoorTween.IsActive()) {
    engine::Debug::LogWarning("The scenario has no door to shut");
    return;
  }
  // Rewind puts the door back at the tween's start without playing the way there, unlike
  // PlayBackwards in DoorCloses.
  scenario_.DoorTween.Rewind();
}

void BridgeSteps::CameraToChild(const std::string& who, const std::string& child,
                                float seconds) const {
  Core::CustomCameraControl* camera = Camera("a camera move to a character's angle");
  if (!camera) return;
  scenario_.WithCharacter(who, [&](Record& record) {
    Core::Character* character = record.Character.Get();
    // MoveToNamedChild reports through its result whether the child was found, so one warning
    // covers both a missing character object and an unknown angle.
    if (!character || !camera->MoveToNamedChild(character->Owner(), child, seconds, true, true))
      engine::Debug::LogWarning(who + " has no camera angle " + child + "; camera move skipped");
  });
}

void BridgeSteps::Radio(bool on) const {
  engine::SceneObject* lens = Lens(on ? "the radio's showing" : "the radio's hiding");
  if (!lens) return;
  // Only direct children of the camera object are compared, by exact name, and the search ends at
  // the first match. A radio nested deeper, or renamed in the scene, ends in the warning below.
  for (const auto& child : lens->Children()) {
    if (child->Name() == "UHF") {
      child->SetActive(on);
      return;
    }
  }
  engine::Debug::LogWarning("The cinematic camera holds no radio \"UHF\"; step skipped");
}

// --- Bridge storm

void StormSteps::TalkButton(const std::string& who, const std::string& action,
                            WorldActionElement* element) const {
  OfferTalkButton(scenario_, who, action, element);
}

void StormSteps::SoundsBackUp() {
  if (ButtonOrganizer::Exists()) {
    ButtonOrganizer::Instance().ToggleItemVolume(false, nullptr);
  } else {
    engine::Debug::LogWarning("No button organizer in the scene; the sounds stay as they are");
  }
}

void StormSteps::ClearButtons() {
  if (ButtonOrganizer::Exists()) {
    ButtonOrganizer::Instance().ClearButtons();
  } else {
    engine::Debug::LogWarning("No button organizer in the scene; no buttons to remove");
  }
}

void StormSteps::Movie(bool on) {
  if (ScenarioMaster::Exists()) {
    ScenarioMaster::Instance().ToggleMovieView(on);
  } else {
    engine::Debug::LogWarning("No scenario driver in the scene; the movie view stays as it is");
  }
}

// Without a camera control the answer is false, so WhenCameraBack treats such a scene as one where
// the player's view is already back and does not wait forever.
bool StormSteps::CameraActive() {
  return Core::CustomCameraControl::Exists() &&
         Core::CustomCameraControl::Instance().IsCustomCameraActive();
}

void StormSteps::WhenCameraBack(std::function<void()> step) const {
  When([] { return !CameraActive(); }, std::move(step));
}

engine::Transform* StormSteps::PlayerCamera() {
  Core::Player* player = ThePlayer("a look through the learner's camera");
  auto* control = player ? player->Owner().GetComponent<Core::PlayerControl>() : nullptr;
  engine::Transform* eyes = control ? control->PlayerCamera() : nullptr;
  // The player's absence was already reported by ThePlayer. This warning covers a player without a
  // PlayerControl as well as a control without a camera.
  if (player && !eyes) engine::Debug::LogWarning("The learner has no camera; step skipped");
  return eyes;
}

void StormSteps::LookAtPlayerCamera(const std::string& who) const {
  engine::Transform* eyes = PlayerCamera();
  if (!eyes) return;
  scenario_.WithCharacter(who, [&](Record& record) {
    if (Core::FuseCharacterSetup* rig = Rig(record, who)) rig->LookAtTrans(eyes, true);
  });
}

void StormSteps::Flash() const {
  engine::Transform* eyes = PlayerCamera();
  auto* overlay = eyes ? eyes->Owner().GetComponent<engine::ScreenOverlay>() : nullptr;
  if (!overlay) {
    // When `eyes` is null, PlayerCamera or ThePlayer has already warned, so only a camera without
    // an overlay is reported here.
    if (eyes) engine::Debug::LogWarning("The learner's camera has no screen overlay; no flash");
    return;
  }
  overlay->SetEnabled(true);
  // The overlay is held through a Ref and looked up again when the time is up, because the camera
  // may have been destroyed in the meantime; a raw pointer would then dangle.
  After(kFlashSeconds, [lit = engine::Ref<engine::ScreenOverlay>(overlay)] {
    if (engine::ScreenOverlay* o = lit.Get()) o->SetEnabled(false);
  });
}

void StormSteps::Shake(float seconds, float strength) {
  engine::SceneObject* lens = Lens("the camera's shake");
  if (!lens) return;
  // The tween goes on after this function returns, so its callbacks hold a Ref and look the camera
  // object up on every call.
  engine::Ref<engine::SceneObject> shaken(lens);
  engine::Tweens::Shake(
      [shaken] {
        engine::SceneObject* o = shaken.Get();
        // The zero vector only gives the getter something to return once the object is gone. It is
        // never applied, because the setter below does nothing in that case.
        return o ? o->GetTransform().position() : engine::Vector3(0);
      },
      [shaken](engine::Vector3 at) {
        if (engine::SceneObject* o = shaken.Get()) o->GetTransform().SetPosition(at);
      },
      seconds, engine::Vector3(strength), 10, 90, false, true);
}

// Plays a conversation between the scenario's characters on the driver's own player, starting at
// `node`. The two flags after `node` are those Conversation names inDialogPanel and announced, so
// chatter is announced but stays out of the dialog panel.
void StormSteps::Chatter(const std::string& dialog, int node, bool randomRoot) const {
  auto* chatter =
      ScenarioMaster::Exists() ? ScenarioMaster::Instance().autonomeNpcConversation.Get() : nullptr;
  if (!chatter) {
    engine::Debug::LogWarning("The driver has no conversation player; " + dialog + " skipped");
    return;
  }
  chatter->PlayFromStart(dialog, scenario_.GetScenarioCharactersList(), randomRoot, node, false,
                         true, false, false, false);
}

// Makes the camera track a head without giving it a new position; StorySteps::CameraTrackHead also
// moves it to a spot.
void AuditSteps::CameraTracksHead(const std::string& whose, float seconds) const {
  scenario_.WithCharacter(whose, [&](Record& record) {
    engine::Transform* head = Head(record, whose);
    // The control is fetched only when there is a head, so a missing head does not bring a second
    // warning about the camera.
    Core::CustomCameraControl* camera = head ? Camera("a camera track") : nullptr;
    if (camera) camera->TrackTransform(*head, seconds);
  });
}

void AuditSteps::CameraTrackBetween(const std::string& from, const std::string& to,
                                    const std::string& lookAt, float seconds) const {
  engine::Transform* start = scenario_.GetCamPosTransform(from);
  engine::Transform* end = scenario_.GetCamPosTransform(to);
  engine::Transform* target = scenario_.GetLookAtTransform(lookAt);
  if (!start || !end || !target) return;  // reported by the lookups
  if (Core::CustomCameraControl* camera = Camera("a tracking camera glide"))
    camera->MoveBetweenAndTrackTransform(*start, *end, *target, seconds, true);
}

void AuditSteps::CameraTrackTo(const std::string& to, const std::string& lookAt,
                               float seconds) const {
  engine::Transform* end = scenario_.GetCamPosTransform(to);
  engine::Transform* target = scenario_.GetLookAtTransform(lookAt);
  if (!end || !target) return;
  if (Core::CustomCameraControl* camera = Camera("a tracking camera move")) {
    // The move has to come before the track: CameraHold depends on MoveTo ending a running track,
    // so the reverse order would drop the new one. Both get the same duration, so travel and turn
    // finish together.
    camera->MoveTo(*end, seconds, true, true);
    camera->TrackTransform(*target, seconds);
  }
}

// Sets the same local scale on all three axes. The factor is absolute: 0.5 applied twice still
// gives 0.5, and 1 gives unit scale. A record without a character object is passed over without a
// warning from here.
void AuditSteps::ScaleTo(const std::string& who, float factor) const {
  scenario_.WithCharacter(who, [&](Record& record) {
    if (Core::Character* character = record.Character.Get())
      character->Owner().GetTransform().SetLocalScale({factor, factor, factor});
  });
}

void AuditSteps::HardHat(bool on) const {
  scenario_.WithCharacter("Captain", [&](Record& record) {
    engine::Transform* head = Head(record, "Captain");
    if (!head) return;
    // The hat is expected to be in the scene already, as a child of the head bone. It is switched
    // on and off, not created, and so moves with the head.
    engine::SceneObject* hat = head->Owner().FindChild("HardHat");
    if (!hat) {
      engine::Debug::LogWarning("The Captain's head has no HardHat; hard hat skipped");
      return;
    }
    hat->SetActive(on);
  });
}

// The given volume takes the place of the -1 in StorySteps::Ambience, which stands for the entry's
// own volume.
void AuditSteps::Ambience(const std::string& name, float fadeSeconds, float volume) const {
  Core::AudioManager::Instance().PlayAmbienceByname(name, true, fadeSeconds, volume);
}

void AuditSteps::StartLookAtSpot(const std::string& who, const std::string& target) const {
  scenario_.WithLookAt(target, [&](engine::Transform& at) {
    scenario_.WithCharacter(who, [&](Record& record) {
      // Reads the rig directly, so a character without one is skipped silently, unlike in
      // OfficeSteps::LookAtSpot. StopLooking calls the matching StopLookAt.
      if (Core::FuseCharacterSetup* rig = record.FuseCharacterSetup.Get()) rig->StartLookAt(&at);
    });
  });
}

// Does what Chatter does, but on a conversation player chosen by the caller, which may be null,
// and with the panel and announcement flags open. The root is never random here, so `node` sets
// the start.
void AuditSteps::Conversation(Core::Dialogs::AutonomeNpcConversation* player,
                              const std::string& dialog, int node, bool inDialogPanel,
                              bool announced) const {
  if (!player) {
    engine::Debug::LogWarning("No conversation player; " + dialog + " node " +
                              std::to_string(node) + " skipped");
    return;
  }
  player->PlayFromStart(dialog, scenario_.GetScenarioCharactersList(), false, node, inDialogPanel,
                        announced, false, false, false);
}
