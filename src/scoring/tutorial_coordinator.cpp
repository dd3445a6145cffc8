/*
 * Plays a queue of tutorial tasks one at a time and raises scene events and a completion callback
 * around the run. StartTutorial gathers tasks from registrants in the object's hierarchy, merges
 * them by phase with the default ones and makes the first task current. From then on Update
 * activates and updates the current task, replaces it once it has finished, and calls EndTutorial
 * when the queue is empty. Scenes can wire the four events and call start, end and skip by name,
 * through what is registered during static initialisation.
 */
#include "scoring/tutorial_coordinator.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/log.h"
#include "app/persistent_call.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/execute.h"
#include "foundation/user_message_provider.h"
#include "player/first_person_control.h"
#include "player/i_player_controller.h"
#include "player/player.h"
#include "player/player_entity.h"
#include "scoring/mouse_look_tutorial.h"
#include "scoring/user_task.h"

namespace Core {
namespace {

using J = nlohmann::json;
using Extension::Log;

// The value itself carries nothing: the initialiser runs for its side effect, registering the
// scene fields and the methods that scenes call by name.
const bool kRegistered = [] {
  auto builder = engine::TypeRegistry::Register<TutorialCoordinator>("Core.TutorialCoordinator");
  builder.Field("useDefaultStart", &TutorialCoordinator::useDefaultStart)
      .Field("playAudio", &TutorialCoordinator::playAudio)
      .Field("audioVolume", &TutorialCoordinator::audioVolume)
      .Field("debugVerbose", &TutorialCoordinator::debugVerbose)
      .Field("onTaskFinishedSound", [](TutorialCoordinator& c, const J& j) {
        // Anything but a string in the scene data clears the sound.
        c.onTaskFinishedSound =
            j.is_string() ? engine::AudioClip::LoadResource(j.get<std::string>()) : nullptr;
      });
  using Accessor = SceneEvent<>& (TutorialCoordinator::*)();
  // The events are reached through accessors rather than public fields, so one setter built on
  // member function pointers serves all four.
  const std::pair<const char*, Accessor> events[] = {
      {"onTutorialStarted", &TutorialCoordinator::OnTutorialStarted},
      {"onTutorialFinished", &TutorialCoordinator::OnTutorialFinished},
      {"onTutorialSkipped", &TutorialCoordinator::OnTutorialSkipped},
      {"onTutorialEndedOrSkipped", &TutorialCoordinator::OnTutorialEndedOrSkipped},
  };
  for (const auto& [name, accessor] : events) {
    // The setter outlives this loop and its table, so it owns copies of the name and the accessor.
    // The second argument labels the listeners, for example "Coach.onTutorialStarted" for an
    // object named Coach.
    builder.Field(
        name, [name = std::string(name), accessor = accessor](TutorialCoordinator& c, const J& j) {
          (c.*accessor)().SetPersistentListeners(j, c.Owner().Name() + "." + name);
        });
  }
  // What a scene's controls and scripts call; a start from the scene has no one to call back.
  PersistentCall::RegisterMethod<TutorialCoordinator>(
      "StartTutorial", [](TutorialCoordinator& c, const engine::Value&) { c.StartTutorial({}); });
  PersistentCall::RegisterMethod<TutorialCoordinator>(
      "EndTutorial", [](TutorialCoordinator& c, const engine::Value&) { c.EndTutorial(); });
  PersistentCall::RegisterMethod<TutorialCoordinator>(
      "SkipTutorial", [](TutorialCoordinator& c, const engine::Value&) { c.SkipTutorial(); });
  return true;
}();

// Copies the event itself. Copying just the pointer would leave both coordinators sharing one
// listener list. `event` must not be null, which holds for the members: they start filled and
// SetOnTutorialStarted ignores null.
std::shared_ptr<SceneEvent<>> CopyEvent(const std::shared_ptr<SceneEvent<>>& event) {
  return std::make_shared<SceneEvent<>>(*event);
}

}  // namespace

// A new scene setting has to be added to this list by hand. Members left out take their default
// initialisers, which is how the queue, current task, callback and flags start empty in a copy.
TutorialCoordinator::TutorialCoordinator(const TutorialCoordinator& other)
    : Utilities::Highlander<TutorialCoordinator>(other),
      useDefaultStart(other.useDefaultStart),
      playAudio(other.playAudio),
      onTaskFinishedSound(other.onTaskFinishedSound),
      audioVolume(other.audioVolume),
      debugVerbose(other.debugVerbose),
      onTutorialStarted_(CopyEvent(other.onTutorialStarted_)),
      onTutorialFinished_(CopyEvent(other.onTutorialFinished_)),
      onTutorialSkipped_(CopyEvent(other.onTutorialSkipped_)),
      onTutorialEndedOrSkipped_(CopyEvent(other.onTutorialEndedOrSkipped_)) {}

Utilities::LocalizedText TutorialCoordinator::LocalizedMovementForwardText() const {
  return Utilities::LocalizedText("tutorial_movement_forward_mobile");
}

Utilities::LocalizedText TutorialCoordinator::LocalizedMovementBackwardText() const {
  return Utilities::LocalizedText("tutorial_movement_backward_mobile");
}

Utilities::LocalizedText TutorialCoordinator::LocalizedMovementLookText() const {
  return Utilities::LocalizedText("tutorial_movement_look_mobile");
}

// The flag changes before the event goes out, so a listener reading IsRunning sees the new value.
// StartTutorial, EndTutorial and SkipTutorial write the flag themselves and raise their event
// before it changes.
void TutorialCoordinator::SetIsRunning(bool value) {
  if (value == isRunning_) return;
  isRunning_ = value;
  if (value) {
    onTutorialStarted_->Invoke();
  } else {
    onTutorialEndedOrSkipped_->Invoke();
  }
}

// Setting the value it already has does nothing, and a change back to false raises no event.
void TutorialCoordinator::SetIsFinished(bool value) {
  if (value == isFinished_) return;
  isFinished_ = value;
  if (value) {
    onTutorialFinished_->Invoke();
    onTutorialEndedOrSkipped_->Invoke();
  }
}

void TutorialCoordinator::PlayTutorialSound() {
  AudioManager::Instance().Play(onTaskFinishedSound, audioVolume, false, false, false, nullptr);
}

std::shared_ptr<UserTask> TutorialCoordinator::MakeWalkTask(Utilities::LocalizedText instructions,
                                                            bool forward) {
  auto task = std::make_shared<UserTask>(
      Utilities::LocalizedText(kMovementTitleToken), std::move(instructions),
      [forward] {
        // Looked up at each call instead of captured, so a controller that appears or is replaced
        // after the task was made still counts. While there is none the answer is false, the same
        // as not moving.
        const IPlayerController* controller = PlayerEntity::Controller();
        if (!controller) return false;
        return forward ? controller->IsMovingForward() : controller->IsMovingBackward();
      },
      kDefaultWalkTime, false);
  // Through the virtual hook, so a tutorial built on this one hands control back its own way.
  engine::Ref<TutorialCoordinator> self(this);
  // The handler belongs to the task, which is shared and may outlive the coordinator; the
  // reference is tested so that a late activation does nothing.
  task->SetActivationHandler([self] {
    if (TutorialCoordinator* coordinator = self.Get()) coordinator->GiveBackControl();
  });
  return task;
}

void TutorialCoordinator::SetupDefaultTutorials() {
  engine::Debug::Log(Log::Method(this, "SetupDefaultTutorials"), this);
  // The order of these calls is the order of play: forward, backward, look.
  tutorialTasks_.push_back(MakeWalkTask(LocalizedMovementForwardText(), true));
  tutorialTasks_.push_back(MakeWalkTask(LocalizedMovementBackwardText(), false));
  MouseLookTutorial look(kDefaultLookAngle);
  tutorialTasks_.push_back(look.CreateTask(
      Utilities::LocalizedText::ToText(Utilities::LocalizedText(kMovementTitleToken)),
      Utilities::LocalizedText::ToText(LocalizedMovementLookText())));
}

void TutorialCoordinator::SetupTutorials() {
  // Rebuilt at each start, so registrations from an earlier start are not queued a second time.
  // The task queue is not cleared: tasks already in it come before those added here.
  extraTaskRegistrations_.clear();
  for (ITutorialTaskRegistrant* registrant :
       Owner().GetComponentsInChildren<ITutorialTaskRegistrant>(true)) {
    TutorialTaskRegistration registration = registrant->TaskRegistration();
    if (!registration.Task) {
      // A registrant that could not make its task: queueing the gap would stall the tutorial
      // on a task that does not exist.
      const auto* component = dynamic_cast<const engine::Component*>(registrant);
      // The registrant interface gives no object name, so the cast looks for the component behind
      // it; when that fails the warning goes out without a name.
      engine::Debug::LogWarning(
          Log::MethodWarning(
              this, "SetupTutorials",
              "registration without a task refused" +
                  (component ? " (from " + component->Owner().Name() + ")" : std::string())),
          this);
      continue;
    }
    extraTaskRegistrations_.push_back(std::move(registration));
  }
  // Each phase is queued at its place between the hooks, so the order of these calls fixes the
  // order of the tutorial. The phases around the default tasks are queued even when
  // useDefaultStart is off.
  QueueExtraTasks(TutorialPhase::BeforePreDefaultTasks);
  SetupPreDefaultTutorials();
  QueueExtraTasks(TutorialPhase::AfterPreDefaultTasks);
  if (useDefaultStart) SetupDefaultTutorials();
  QueueExtraTasks(TutorialPhase::BeforePostDefaultTasks);
  SetupPostDefaultTutorials();
  QueueExtraTasks(TutorialPhase::AfterPostDefaultTasks);
}

// Picks the registrations of one phase, sorts them and appends their tasks. The pointers stay
// valid because extraTaskRegistrations_ is not changed while this runs.
void TutorialCoordinator::QueueExtraTasks(TutorialPhase phase) {
  std::vector<const TutorialTaskRegistration*> ofPhase;
  for (const TutorialTaskRegistration& registration : extraTaskRegistrations_)
    if (registration.TutorialPhase == phase) ofPhase.push_back(&registration);
  // Must be a stable sort, so equal sub-orders keep the order in which the registrants were found:
  // A, B and C with sub-orders 2, 1, 1 are queued as B, C, A.
  std::stable_sort(ofPhase.begin(), ofPhase.end(), [](const auto* a, const auto* b) {
    return a->DesiredSubOrder < b->DesiredSubOrder;
  });
  for (const TutorialTaskRegistration* registration : ofPhase)
    tutorialTasks_.push_back(registration->Task);
}

void TutorialCoordinator::StartTutorial(Callback onCompletedCallback) {
  SetupTutorials();
  onTutorialCompletedCallback_ = std::move(onCompletedCallback);
  // Tasks handed in through SetNewTutorialTasks may hold gaps; they are passed over.
  while (!tutorialTasks_.empty() && !tutorialTasks_.front()) tutorialTasks_.pop_front();
  // Leaves before the current task and the flags are touched, so a failed start changes neither.
  if (tutorialTasks_.empty()) {
    engine::Debug::LogError(
        Log::MethodError(this, "StartTutorial", "no tasks to run; the tutorial does not start"),
        this);
    return;
  }
  // The first task becomes current here but is activated by the next Update.
  currentUserTask_ = tutorialTasks_.front();
  tutorialTasks_.pop_front();
  // Starting again during a run replaces the current task without raising the started event a
  // second time. Its listeners run while IsRunning is still false, with the first task already
  // current.
  if (!isRunning_) onTutorialStarted_->Invoke();
  isRunning_ = true;
  isFinished_ = false;
}

void TutorialCoordinator::Verbose(const char* step, const std::string& name) const {
  if (!debugVerbose) return;
  engine::Debug::Log(TypeName() + ".Update" + step + name, this);
}

void TutorialCoordinator::Update() {
  if (!isRunning_) return;
  Verbose("");
  // A finished task gets one more update and is then replaced. Its successor is activated and
  // updated further down in the same frame, so no frame passes without a task being served.
  if (currentUserTask_->IsFinished()) {
    currentUserTask_->Update();
    while (!tutorialTasks_.empty() && !tutorialTasks_.front()) tutorialTasks_.pop_front();
    if (tutorialTasks_.empty()) {
      EndTutorial();
    } else {
      Verbose(" : DEQUEUE NEXT TASK ");
      currentUserTask_ = tutorialTasks_.front();
      tutorialTasks_.pop_front();
    }
  }
  // EndTutorial above leaves the finished task as the current one; without this return it would be
  // updated once more after the end.
  if (isFinished_) return;
  if (!currentUserTask_->IsActivated()) {
    Verbose(" : ACTIVATE TASK ", currentUserTask_->Name());
    if (playAudio) {
      // The sound is due 0.8 s later, when the coordinator may be gone, hence the tested
      // reference. Clip and volume are read at that time, not now.
      engine::Ref<TutorialCoordinator> self(this);
      Utilities::Execute::Delayed(kTaskSoundDelay, [self] {
        if (TutorialCoordinator* coordinator = self.Get()) coordinator->PlayTutorialSound();
      });
    }
    currentUserTask_->Activate();
  }
  Verbose(" : UPDATE TASK ", currentUserTask_->Name());
  currentUserTask_->Update();
}

// The running flag is cleared before SetIsFinished, so listeners of the finished event see a
// tutorial that is no longer running. The callback comes last, after the messages have been
// stopped. Called while idle, this skips the first event but does the rest.
void TutorialCoordinator::EndTutorial() {
  if (isRunning_) onTutorialEndedOrSkipped_->Invoke();
  isRunning_ = false;
  SetIsFinished(true);
  Utilities::UserMessageProvider::Instance().StopAllMessages();
  if (onTutorialCompletedCallback_) onTutorialCompletedCallback_();
}

void TutorialCoordinator::SkipTutorial() {
  if (isRunning_) onTutorialEndedOrSkipped_->Invoke();
  isRunning_ = false;
  isSkipped_ = true;
  if (onTutorialCompletedCallback_) onTutorialCompletedCallback_();
  // Calls the task's handler directly, since a skipped task does not get to finish by itself.
  // There may be no current task, as a skip can come before any start.
  if (currentUserTask_ && currentUserTask_->CompletionHandler())
    currentUserTask_->CompletionHandler()();
  onTutorialSkipped_->Invoke();
  onTutorialEndedOrSkipped_->Invoke();
}

// Adds a listener that gives movement back when the tutorial finishes: through the player's camera
// control if a Player exists, otherwise through the player entity's controller.
void TutorialCoordinator::OnStart() {
  // Chosen once, by what the scene holds when it starts.
  if (Player::Exists()) {
    onTutorialFinished_->AddListener(SceneAction<>(
        static_cast<const engine::Object*>(this), "TutorialCoordinator.EnableWalk", [] {
          // Looked up when the event fires, not when the scene starts. A missing player, or a
          // camera control of another type, gives null and nothing happens.
          Player* player = Player::Instance();
          if (auto* control =
                  player ? dynamic_cast<FirstPersonControl*>(player->CameraControl()) : nullptr)
            control->SetEnableMovement(true);
        }));
  } else {
    onTutorialFinished_->AddListener(SceneAction<>(
        static_cast<const engine::Object*>(this), "TutorialCoordinator.EnableController", [] {
          if (IPlayerController* controller = PlayerEntity::Controller())
            controller->SetEnabled(true);
        }));
  }
}

}  // namespace Core
