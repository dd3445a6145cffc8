// The driver's dialog camera and look-at: how the scene's characters and the cinematic camera
// follow the speaker of each dialog node, and the mouths closed at a dialog's end.

#include <array>
#include <string>

#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "app/message_listener.h"
#include "characters/character.h"
#include "characters/expressions.h"
#include "characters/fuse_character_setup.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_node.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/scenario_master.h"
#include "player/custom_camera_control.h"
#include "player/player.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::MessageListener;
using NodePtr = std::shared_ptr<Core::Dialogs::Models::DialogNode>;

// DialogEndHandler sets these expressions to zero by name, so a mouth shape with another name
// keeps its weight when a dialog ends.
constexpr std::array<const char*, 4> kVisemes = {"AA Viseme", "AH Viseme", "EE Viseme",
                                                 "RR Viseme"};

// Registering and unregistering both walk this one list, so a handler added here is also taken off
// again. Member() is called afresh on each walk, so UnRegister gets an equal listener and not the
// object first registered.
void EachHandler(ScenarioMaster& master,
                 const std::function<void(Message::Type, MessageListener)>& op) {
  op(Message::Type::DIALOG_NODE,
     MessageListener::Member(&master, &ScenarioMaster::NewDialogNodePlaying));
  op(Message::Type::DIALOG_END,
     MessageListener::Member(&master, &ScenarioMaster::DialogEndHandler));
}

// The registered crew member of that name, quietly null for an empty name.
Core::Character* CrewMember(const std::string& name) {
  // GetC logs an error for a name it lacks; returning first keeps a node without a speaker name
  // out of the error log.
  if (name.empty()) return nullptr;
  CharacterGetter::TolvanCharacter* record = CharacterGetter::Instance().GetC(name);
  return record ? record->Character.Get() : nullptr;
}

// Where a person's head is; a person without one set looks and is looked at from its origin.
engine::Transform& HeadOf(Core::Model& person) {
  engine::SceneObject* head = person.head.Get();
  return head ? head->GetTransform() : person.Owner().GetTransform();
}

// What the learner sees through: the main camera, else the learner's own camera.
engine::Transform* ViewCamera(Core::Player& player) {
  if (engine::Camera* camera = engine::Camera::main()) return &camera->GetTransform();
  Core::CustomCameraControl* control = player.CustomCameraControl();
  return control ? control->PlayerCamera() : nullptr;
}

}  // namespace

void ScenarioMaster::RegisterDialogCamera() {
  if (dialogCameraRegistered_) return;
  dialogCameraRegistered_ = true;
  auto& bus = Core::DataCarrier::Instance().MessageBus();
  EachHandler(*this, [&](Message::Type type, MessageListener l) { bus.Register(type, l); });
}

void ScenarioMaster::UnregisterDialogCamera() {
  // Exists() has to be asked before Instance(): without a carrier there is no bus left to leave.
  if (!dialogCameraRegistered_ || !Core::DataCarrier::Exists()) return;
  dialogCameraRegistered_ = false;
  auto& bus = Core::DataCarrier::Instance().MessageBus();
  EachHandler(*this, [&](Message::Type type, MessageListener l) { bus.UnRegister(type, l); });
}

// Stores the settings and moves nothing itself; NewDialogNodePlaying reads them at the next node.
// headFocusPercent is a weight from 0, the subject's origin, to 100, its head.
void ScenarioMaster::ToggleAutoCamPanMode(bool autoCamOn, bool autoLookatOn,
                                          bool stopLookAtForCurrentTalkingCharacter,
                                          float blendTime, int headFocusPercent) {
  enableAutoCam_ = autoCamOn;
  enableAutoLookAt_ = autoLookatOn;
  this->stopLookAtForCurrentTalkingCharacter = stopLookAtForCurrentTalkingCharacter;
  this->blendTime = blendTime;
  this->headFocusPercent = headFocusPercent;
}

void ScenarioMaster::NewDialogNodePlaying(const std::any& payload) {
  // The pointer form of any_cast gives null for another payload type instead of throwing, so a
  // wrong type and an empty node end in the same warning. The copied shared pointer keeps the node
  // alive until the handler returns.
  const NodePtr* held = std::any_cast<NodePtr>(&payload);
  const NodePtr node = held ? *held : nullptr;
  if (!node) {
    engine::Debug::LogWarning("A dialog node message without a node", this);
    return;
  }
  const std::string name(node->NPC.Name.View());
  engine::Debug::Log("Dialog node of " + name, this);
  // Pausing comes before the speaker is looked up, so in pause mode a line by an unknown speaker
  // pauses the dialog too.
  if (DialogPauseMode()) PauseDialog();

  Core::Player* player = node->IsPlayer ? Core::Player::Instance() : nullptr;
  Core::Model* speaker = player ? static_cast<Core::Model*>(player) : CrewMember(name);
  if (!speaker) {
    // The registry has said whom it lacks; this line moves neither heads nor the camera.
    if (node->IsPlayer) engine::Debug::LogWarning("The learner speaks, but there is no player");
    return;
  }
  currentTalkingCharacter = speaker;
  engine::Debug::Log("Talking: " + speaker->Owner().Name(), this);

  if (enableAutoLookAt_) {
    ScenarioBase* scenario = GetCurrentScenario();
    engine::Transform* camera = player ? ViewCamera(*player) : nullptr;
    // Without a running scenario the list is empty and no head turns, but the camera part below
    // still runs.
    for (Core::Character* character :
         scenario ? scenario->GetScenarioCharactersList() : std::vector<Core::Character*>{}) {
      auto* rig = character ? character->Owner().GetComponent<Core::FuseCharacterSetup>() : nullptr;
      if (!rig) continue;
      if (player) {
        if (camera) rig->LookAtTrans(camera, true);
      } else if (character != speaker) {
        // The speaker is left out here, since it would be told to look at its own head; it keeps
        // its earlier target unless the stop flag is set.
        rig->LookAtTrans(&HeadOf(*speaker), true);
      } else if (stopLookAtForCurrentTalkingCharacter) {
        rig->StopLookAt();
      }
    }
  }
  if (!enableAutoCam_) return;

  Core::Model* subject = speaker;
  if (player) {
    // The learner's lines keep the camera on the dialog's first character.
    const auto dialog = node->OwningDialog();
    // With Captain and CO in the list, a learner's line aims at the Captain even right after the
    // CO spoke. Without a dialog or a first character the subject is null and the camera stays
    // where it is.
    subject = dialog && !dialog->NPCs.empty() ? CrewMember(std::string(dialog->NPCs[0].Name.View()))
                                              : nullptr;
    currentTalkingCharacter = subject;
  }
  // Comparing with the last subject gives one move per change of subject; a second line by the
  // same character leaves the shot alone.
  if (subject && subject != previousTalkingCharacter.Get()) {
    Core::Player* learner = Core::Player::Instance();
    Core::CustomCameraControl* control = learner ? learner->CustomCameraControl() : nullptr;
    engine::Transform* eyes = control ? control->PlayerCamera() : nullptr;
    engine::Transform* shot = TweakableTransform();
    if (!eyes || !shot) {
      engine::Debug::LogWarning(
          "The dialog camera needs the learner's camera and the tweakable transform", this);
    } else {
      const float p = static_cast<float>(headFocusPercent);
      // A weighted mean of head and origin: with the origin at height 0, the head at 1.8 and 75
      // percent, the aim is (1.8 * 75 + 0 * 25) / 100 = 1.35.
      const engine::Vector3 aim = (HeadOf(*subject).position() * p +
                                   subject->Owner().GetTransform().position() * (100.0f - p)) /
                                  100.0f;
      // The position must be set before LookAt, which turns the shot from where it stands at that
      // moment.
      shot->SetPosition(eyes->position());
      shot->LookAt(aim);
      control->MoveTo(*shot, blendTime, true, false);
    }
  }
  // A null subject does not erase the last one, so a line without a shot causes no repeated move
  // afterwards.
  if (subject) previousTalkingCharacter = subject;
}

void ScenarioMaster::DialogEndHandler(const std::any& /*payload*/) {
  // Cleared before the early returns, so the next dialog's first speaker gets a move even if no
  // scenario runs now.
  previousTalkingCharacter = nullptr;
  ScenarioBase* scenario = GetCurrentScenario();
  if (!scenario) {
    engine::Debug::LogError("NULL ERROR:         GetCurrentScenario", this);
    return;
  }
  const std::vector<Core::Character*> characters = scenario->GetScenarioCharactersList();
  if (characters.empty()) {
    engine::Debug::LogError("ERROR:         GetScenarioCharactersList 0", this);
    return;
  }
  // The registry is asked by archetype name, so content keeps archetype and object name equal.
  for (Core::Character* character : characters) {
    if (!character) continue;
    CharacterGetter::TolvanCharacter* record =
        CharacterGetter::Instance().GetC(character->Archetype());
    Core::Expressions* face = record ? record->Expressions.Get() : nullptr;
    if (!face) continue;
    for (const char* viseme : kVisemes) face->SetVisemeWeight(viseme, 0.0f);
  }
}
