/*
 * Keeps the learner's state and carries out what dialogs, storylines and scripts ask of the
 * learner. Awake registers the player with the dialog engine and, when there is a hub, sets up the
 * property bag, control and cinematic camera. From then on calls go to the control, while property
 * changes, feedback and scores leave as messages on the session bus. Missions sit in one list that
 * their own hooks may change during a call, so the code that runs those hooks holds the mission
 * and looks up its place again, or works on a list of its own.
 */
#include "player/player.h"

#include <algorithm>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "app/settings.h"
#include "characters/lipsync_manager.h"
#include "characters/property_bag.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "engine/nav/nav_mesh_agent.h"
#include "foundation/extensions.h"
#include "player/custom_camera_control.h"
#include "player/player_control.h"
#include "player/pointer.h"
#include "scoring/mission.h"
#include "scoring/mission_objective.h"
#include "scoring/objective_compiler.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "ui/widgets/i_dialog_panel.h"

namespace Core {
namespace {

using MessageSystem::Message;
using State = PlayerControl::SmoothMotion;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Player>("Core.Player")
      .BaseType<Model>()
      .Field("hasCamera", &Player::hasCamera)
      .Field("Tags",
             [](Player& p, const nlohmann::json& j) { p.Tags = j.get<std::vector<std::string>>(); })
      .Field("Gender", [](Player& p, const nlohmann::json& j) { p.Gender = j.get<std::string>(); });
  return true;
}();

// How far in front of the learner a score given without a position shows.
constexpr float kScoreDistance = 0.5f;

void Send(Message::Type type, MessageSystem::MessageData data) {
  DataCarrier::Instance().MessageBus().SendMessage(type, std::move(data));
}

}  // namespace

// Members left out of this initializer list take their defaults: the copy starts with no missions,
// bag, control or name. A new field is copied only if it is added here.
Player::Player(const Player& other)
    : Model(other), Dialogs::IDialogPlayer(other), hasCamera(other.hasCamera) {}

// OnDestroy unregisters as well, so on the usual path Unregister runs twice for one player and has
// to accept one that is already gone.
Player::~Player() { Dialogs::IDialogPlayer::Unregister(this); }

Player* Player::Instance() { return s_instance.Get(); }

bool Player::Exists() { return s_instance.Alive(); }

PlayerControl* Player::CameraControl() const { return cameraControl_.Get(); }

void Player::SetCameraControl(PlayerControl* control) { cameraControl_ = control; }

void Player::Awake() {
  // Registration comes before the hub check, so a player woken without a hub is registered too.
  Dialogs::IDialogPlayer::Register(this);
  if (!BrisdalSim::Instance()) {
    // Outside a game scene the record is only the learner's person.
    s_instance = this;
    return;
  }
  SetProperties(std::make_shared<PropertyBag>());
  missions_.clear();
  OverrideCanInteract = false;
  SelectedDialogIndex = -1;
  s_instance = this;
  if (hasCamera) cameraControl_ = Owner().GetComponent<PlayerControl>();
  if (Settings::Exists() && Settings::Instance().AddCustomCamera) {
    customCameraControl_ =
        Extension::Extensions::GetOrAddComponent<Core::CustomCameraControl>(Owner());
  }
}

void Player::SetProperties(std::shared_ptr<PropertyBag> properties) {
  // The relay number belongs to the bag that issued it, so it is removed from the old bag before
  // the new one replaces it. Setting the bag already held therefore leaves one relay, not two.
  // With a null bag the old number stays behind, but it is used only while there is a bag.
  if (properties_) properties_->PropertyModified.Remove(propertyRelay_);
  properties_ = std::move(properties);
  if (!properties_) return;
  // The bag is shared and can outlive the player, so the callback holds a reference that turns
  // null instead of a bare `this`.
  engine::Ref<Player> self(this);
  propertyRelay_ =
      properties_->PropertyModified.Add([self](PropertyBag&, const PropertyModifiedEventArgs& e) {
        if (Player* player = self.Get()) player->RelayPropertyChange(e.Name, e.Value);
      });
}

void Player::RelayPropertyChange(const std::string& name, const std::any& value) {
  // Receivers depend on this order and on the types: a `Player*`, a `std::string`, then the value,
  // which is already an `any` and is not wrapped a second time.
  Send(Message::Type::PROPERTY_CHANGED_PLAYER,
       MessageSystem::ObjectArray{std::any(this), std::any(name), value});
}

Core::CustomCameraControl* Player::CustomCameraControl() const {
  return customCameraControl_.Get();
}

void Player::SetCustomCameraControl(Core::CustomCameraControl* camera) {
  customCameraControl_ = camera;
}

engine::Transform* Player::GetLookAt() const {
  if (const Core::CustomCameraControl* cinematic = CustomCameraControl()) {
    if (cinematic->IsCustomCameraActive()) {
      // An active cinematic control without a camera falls through to the main camera.
      if (engine::Transform* camera = cinematic->GetCustomCamera()) return camera;
    }
  }
  engine::SceneObject* mainCamera = nullptr;
  // The first tagged object visited wins. The callback returns nothing and so cannot stop the
  // walk, which makes each call that gets this far cost a pass over the scene's objects.
  engine::Scenes::ForEachObject(
      [&mainCamera](engine::SceneObject& object) {
        if (!mainCamera && object.tag() == "MainCamera") mainCamera = &object;
      },
      false);
  if (mainCamera) return &mainCamera->GetTransform();
  return &GetTransform();
}

void Player::OnDestroy() {
  Dialogs::IDialogPlayer::Unregister(this);
  // The bag may outlive the player (whoever kept it); its changes are no longer the learner's.
  if (properties_) properties_->PropertyModified.Remove(propertyRelay_);
}

bool Player::IsTalking() const {
  const PlayerControl* control = CameraControl();
  return control && control->IsTalking();
}

void Player::SetIsTalking(bool value) {
  PlayerControl* control = CameraControl();
  if (!control) {
    engine::Debug::LogWarning("Can't set IsTalking, CameraControl is null", this);
    return;
  }
  control->SetIsTalking(value);
}

bool Player::CanInteract() {
  if (Storyline* storyline = Storyline::HubStoryline()) {
    // An empty optional means that the storyline leaves the question open. A contained false is
    // still an answer and ends the check here, just as a contained true does, even when the
    // control is paused.
    if (std::optional<bool> answer = storyline->CanInteract()) return *answer;
  }
  if (OverrideCanInteract) return true;
  const PlayerControl* control = CameraControl();
  if (control && control->IsPaused()) return false;
  const BrisdalSim* hub = BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr;
  if (!hub || !hub->IsRunning()) return false;
  // A learner without a control (a different controller drives the body) is not held back here.
  if (!control) return true;
  if (control->IsTalking()) return false;
  // A frozen learner who is not talking may interact; in any state other than these two the answer
  // is false.
  return control->State() == State::PLAYER_CONTROLLER || control->State() == State::FREEZE;
}

// --- missions

void Player::AddMission(std::shared_ptr<Core::Mission> mission) {
  if (!mission) {
    engine::Debug::LogError("AddMission called without a mission", this);
    return;
  }
  // The mission is in the list before it begins, so its begin hooks already find it through
  // IsInMission or GetMissionForObjective.
  missions_.insert(missions_.begin(), mission);
  mission->Begin();
}

void Player::RemoveMission(const std::string& name) {
  auto it = std::find_if(missions_.begin(), missions_.end(),
                         [&name](const auto& mission) { return mission->Name == name; });
  if (it == missions_.end()) return;
  // Held here: the end hooks may change the list.
  std::shared_ptr<Core::Mission> mission = *it;
  mission->End();
  // The earlier iterator may be invalid after End, so the mission is searched again, by pointer
  // and not by name: another mission of the same name that a hook added is left alone.
  auto stillThere = std::find(missions_.begin(), missions_.end(), mission);
  if (stillThere != missions_.end()) missions_.erase(stillThere);
}

void Player::RemoveMissions() {
  // Missions the end hooks add meanwhile stay in the list.
  std::vector<std::shared_ptr<Core::Mission>> ending;
  // The list is empty before the first End runs, so end hooks that ask about missions see none of
  // those being ended.
  ending.swap(missions_);
  for (const auto& mission : ending) mission->End();
}

void Player::AddMissionObjective(Core::Mission* mission, const std::string& missionObjective) {
  if (!mission) {
    engine::Debug::LogError("Add mission objective for null mission", this);
    return;
  }
  if (!mission->CurrentPhase) {
    engine::Debug::LogError("Mission [" + mission->Name +
                                "] has no current phase for the objective: " + missionObjective,
                            this);
    return;
  }
  ObjectiveData data;
  std::shared_ptr<MissionObjective> objective;
  // A line that does not compile and a compiled line that the factory turns down both leave
  // `objective` null and share the warning below.
  if (ObjectiveCompiler(missionObjective).TryCompile(data)) {
    objective = MissionObjective::Factory(mission, data);
  }
  if (!objective) {
    // The compiler or the factory said why; this names the line and the mission it was for.
    engine::Debug::LogWarning(
        "No mission objective added to [" + mission->Name + "] from the line: " + missionObjective,
        this);
    return;
  }
  // The objective goes in first, so that the visibility refresh takes it into account.
  mission->CurrentPhase->AddObjective(objective);
  mission->UpdateVisibility();
  engine::Debug::Log(
      "Added mission objective: [" + mission->Name + "]" + objective->Name.value_or(""), this);
}

Core::Mission* Player::GetMissionForObjective(const std::string& missionObjective) const {
  for (const auto& mission : missions_) {
    for (const auto& phase : mission->Phases()) {
      for (const auto& objective : phase->Objectives) {
        // All phases are searched, not just the current one. `Name` is optional, and an objective
        // without a name matches no text, not even an empty one.
        if (objective && objective->Name == missionObjective) return mission.get();
      }
    }
  }
  return nullptr;
}

bool Player::IsInMission(const std::string& name) const {
  return std::any_of(missions_.begin(), missions_.end(),
                     [&name](const auto& mission) { return mission->Name == name; });
}

bool Player::IsInMission() const {
  // Only the newest mission counts, and only while one of its objectives is under way.
  if (missions_.empty()) return false;
  const Core::Mission& newest = *missions_.front();
  return !newest.IsDone && newest.HasObjectiveInProgress();
}

// Walks the list by index and finds each mission again after its hooks ran. With A, B, C and B
// done, B is erased at 1 and C, now at 1, is next. If A's update adds X in front, A is found at 1
// and B follows at 2, so A is not updated twice and X waits for the next frame.
void Player::Update() {
  std::size_t index = 0;
  while (index < missions_.size()) {
    // Held here: the update and end hooks may change the list.
    std::shared_ptr<Core::Mission> mission = missions_[index];
    mission->Update();
    const bool done = mission->IsDone;
    if (done) mission->End();
    auto it = std::find(missions_.begin(), missions_.end(), mission);
    if (it == missions_.end()) continue;  // a hook removed it; the next one moved into its place
    index = static_cast<std::size_t>(it - missions_.begin());
    if (done) {
      // The next mission moves into this place and is updated in the same frame.
      missions_.erase(it);
    } else {
      ++index;
    }
  }
}

// --- feedback and placing

void Player::ShowFeedback(const std::string& text) { Send(Message::Type::DIALOG_FEEDBACK, text); }

void Player::ShowContextFeedback(const std::string& text) {
  Send(Message::Type::DIALOG_CONTEXT_FEEDBACK, text);
}

void Player::MovePlayer(const engine::Vector3& position, const engine::Vector3& rotation) {
  engine::Debug::Log("MOVE PLAYER: " + engine::Value(position).ToString() + " " +
                         engine::Value(rotation).ToString(),
                     this);
  if (engine::NavMeshAgent* agent = Owner().GetComponent<engine::NavMeshAgent>()) {
    agent->SetEnabled(false);
  }
  engine::Transform& transform = GetTransform();
  transform.SetPosition(position);
  transform.SetEulerAngles(rotation);
}

void Player::Teleport(const engine::Transform& target, bool ignoreY) {
  // Read first: the target may be the learner's own child.
  const float heading = target.localEulerAngles().y;
  Teleport(target.position(), ignoreY);
  GetTransform().SetEulerAngles({0.0f, heading, 0.0f});
}

// With `ignoreY`, a learner at (1, 2, 3) sent to (7, 0, 9) ends at (7, 2, 9).
void Player::Teleport(const engine::Vector3& position, bool ignoreY) {
  // The agent would hold the body to its old place on the mesh; off for the move, it takes up
  // the new one when it is switched on again.
  engine::NavMeshAgent* agent = Owner().GetComponent<engine::NavMeshAgent>();
  // The earlier state is kept so that an agent that was already off is not switched on by the
  // move.
  const bool agentWasOn = agent && agent->enabled();
  if (agent) agent->SetEnabled(false);
  engine::Transform& transform = GetTransform();
  const float y = ignoreY ? transform.position().y : position.y;
  transform.SetPosition({position.x, y, position.z});
  if (agent) agent->SetEnabled(agentWasOn);
}

// --- the dialog engine's view

Player::ControlState Player::GetControlState() const {
  const PlayerControl* control = CameraControl();
  // Without a control the learner counts as frozen, which also is what the dialog engine is told
  // for a player without a camera.
  return control ? control->State() : State::FREEZE;
}

void Player::SetControlState(ControlState state) {
  if (PlayerControl* control = CameraControl()) control->SetState(state);
}

void Player::FreeCursor(bool doFree) {
  if (PlayerControl* control = CameraControl()) control->FreeCursor(doFree);
}

void Player::IgnoreNavigationUntilInteractionComplete() {
  PlayerControl* control = CameraControl();
  // A learner who is already frozen is left alone: scheduling the hand-back here would end a
  // freeze that someone else, such as StartDialog, had set.
  if (!control || control->State() == State::FREEZE) return;
  control->SetState(State::FREEZE);
  control->GiveBackPlayerControlNextTick(State::PLAYER_CONTROLLER);
}

void Player::StartDialog(const std::vector<Core::Character*>& /*characters*/) {
  // The image the pointer showed over the character (a talk bubble, say) goes with the click.
  Pointer::PopCursor();
  // The cursor image is popped before this check, so that happens for a player without a camera
  // too; the freeze and the panel do not follow.
  if (!hasCamera) return;
  if (PlayerControl* control = CameraControl()) control->SetState(State::FREEZE);
  if (!Dialogs::DialogManager::Exists()) return;
  if (Gui::IDialogPanel* panel = Dialogs::DialogManager::Instance().DialogPanel()) {
    panel->StartDialog("");
  }
}

Core::LipsyncManager* Player::Lipsync() { return LipsyncManager::Of(this); }

void Player::GiveScore(const std::string& type, int value, const engine::Vector3& position) {
  engine::Vector3 target = position;
  const PlayerControl* control = CameraControl();
  // The zero vector stands for "no position given", so a score meant for the world origin is moved
  // as well. With the control at (2, 1, 0) looking along +z, the score shows at (2, 1, 0.5).
  // Without a control the position stays zero.
  if (target == engine::Vector3(0.0f, 0.0f, 0.0f) && control) {
    const engine::Transform& transform = control->GetTransform();
    target = transform.position() + transform.forward() * kScoreDistance;
  }
  const Score* score = Score::GetScoreForName(type);
  Send(Message::Type::SCORE, std::make_shared<ScoreModificator>(score, value, target));
  if (Storyline* storyline = Storyline::HubStoryline()) {
    storyline->HandleDialogScoreFeedback(type, value);
  }
}

}  // namespace Core
