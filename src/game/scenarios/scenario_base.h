#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/message.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tweener_handle.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/scenario_master.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {
class Character;
namespace Utilities {
class IDeferredExecution;
}
}  // namespace Core

// The base of every scenario script: one step of a chapter at one location. It prepares the world
// (dressing, cast, door) and runs the script's named story events one at a time; each event does
// its work and names the event that follows.
//
// Scripts reach characters and named positions through the With... lookups: a missing one is
// reported by its lookup and the step goes on without it, so a scene that lacks an object never
// stops the frame loop. Delayed and waiting steps belong to the scenario and end with it.
class ScenarioBase : public engine::Component {
 public:
  using SceneNames = ScenarioMaster::SceneNames;
  using Chapters = ScenarioMaster::Chapters;
  using ScenarioType = ScenarioMaster::ScenarioType;
  using ScenarioCharacters = ScenarioMaster::ScenarioCharacters;

  static constexpr const char* kFirstScenarioEvent = "FirstScenarioEvent";
  static constexpr float kDoorSeconds = 1.5f;

  // --- scene settings
  SceneNames sceneToLoad = SceneNames::None;
  Chapters belongsToChapter = Chapters::None;
  ScenarioType scenarioType = ScenarioType::None;
  std::vector<ScenarioCharacters> scenarioCharacters;
  engine::Ref<engine::SceneObject> activateOnFristEvent, activateOnLastEvent;
  bool showGamePlayPanelOnStart = true;
  bool showBlackOutOnStart = true;
  bool disableAdvancedWater = true;
  bool disableSimpleWater = false;
  bool disableSkyline = true;
  bool disableRipples = false;
  bool useAlternateSkybox = false;
  bool playShipAmbienceOnDropdown = true;
  bool triggersFailedChapter = false;
  engine::Ref<engine::SceneObject> door;
  engine::Ref<engine::SceneObject> navNodesObject, camPosObject, lookAtsObject, buttonPosObject;

  // --- run-time state
  std::vector<engine::Ref<engine::SceneObject>> navNodes, camPositions, lookAts, buttonPositions;
  // The door's opening turn, made at each start when there is a door; paused until a script plays
  // it.
  engine::TweenerHandle<float> DoorTween;

  ScenarioType GetScenarioType() const { return scenarioType; }
  SceneNames SceneToLoad() const { return sceneToLoad; }
  Chapters BelongsToChapter() const { return belongsToChapter; }
  bool ShowBlackOutOnStart() const { return showBlackOutOnStart; }
  bool PlayShipAmbienceOnDropdown() const { return playShipAmbienceOnDropdown; }
  bool IsRunning() const { return isRunning_; }
  void SetIsRunning(bool running) { isRunning_ = running; }
  const std::string& PreviousStoryEvent() const { return previousStoryEvent_; }
  void SetPreviousStoryEvent(std::string value) { previousStoryEvent_ = std::move(value); }
  const std::string& CurrentStoryEvent() const { return currentStoryEvent_; }
  // Keeps the event it replaces as the previous one.
  void SetCurrentStoryEvent(std::string value);
  const std::string& NextStoryEvent() const { return nextStoryEvent_; }
  // Logged, so a script's course can be followed in the log.
  void SetNextStoryEvent(std::string value);

  // --- overridable contract
  // Builds the lists of named positions from the containers' direct children.
  virtual void Init();
  // Prepares the world and runs "FirstScenarioEvent".
  virtual void StartScenario();
  // Parks a running scenario and drops its pending steps.
  virtual void EndScenario();
  // Shifts the story events; an override then does the work of the event now current.
  virtual void DoNextStoryEvent();
  virtual void GoEndStoryEvent(const std::string& name);
  virtual void ActionReceived(const std::string& action);
  // Hook for scripts that react to a conversation's start; the base scenario has nothing to do.
  virtual void DialogStartHandler(const Core::MessageSystem::MessageData& payload);
  virtual void DialogEndHandler(const Core::MessageSystem::MessageData& payload);
  virtual void DialogTagHandler(const Core::MessageSystem::MessageData& payload);
  // Hook called when the reflection panel closes; the base scenario has nothing to undo.
  virtual void RefectionIsClosing();

  // --- steps
  // Runs the next story event as soon as no dialog runs (at once when none does). Every call is a
  // step of its own; pending steps are not merged.
  void ProgressWhenAllowed();
  // Runs the next story event after `seconds` of scaled time, unless the scenario ended first.
  void DoNextStoryEventAfter(float seconds);
  // Runs `action` after `seconds` of scaled time, unless the scenario ended first.
  void Delayed(float seconds, std::function<void()> action);
  // Runs `action` once `condition` holds (tested at once, then every frame), unless the scenario
  // ended first.
  void WhenHolds(std::function<bool()> condition, std::function<void()> action);
  // Steps scheduled by this scenario that have not run yet.
  std::size_t PendingSteps();
  // Drops the steps not yet run; for an ending of a scenario's own.
  void CancelPendingSteps();

  // --- lookups: a miss is logged and gives null
  engine::SceneObject* GetNavNode(const std::string& name) const;
  engine::Transform* GetCamPosTransform(const std::string& name) const;
  engine::Transform* GetLookAtTransform(const std::string& name) const;
  engine::Transform* GetButtonPositionTransform(const std::string& name) const;
  std::vector<Core::Character*> GetScenarioCharactersList() const;

  // The null-tolerant layer over those lookups: `use` runs only with a found object, and the
  // result says whether it ran. The miss itself has been logged by the lookup.
  bool WithCharacter(const std::string& name,
                     const std::function<void(CharacterGetter::TolvanCharacter&)>& use) const;
  bool WithNavNode(const std::string& name,
                   const std::function<void(engine::Transform&)>& use) const;
  bool WithCamPos(const std::string& name,
                  const std::function<void(engine::Transform&)>& use) const;
  bool WithLookAt(const std::string& name,
                  const std::function<void(engine::Transform&)>& use) const;
  bool WithButtonPosition(const std::string& name,
                          const std::function<void(engine::Transform&)>& use) const;

  // Teleports the player to the named node (when a name is given) and blends the cinematic camera
  // back to the player, which gives the learner the first-person view back.
  void ReturnToFPS(const std::string& navNodeName, float blendTime);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void RegisterOnBus();
  void Keep(std::shared_ptr<Core::Utilities::IDeferredExecution> step);
  void DressWorld() const;
  void PlaceCast() const;
  void MakeDoorTween();

  std::string previousStoryEvent_, currentStoryEvent_, nextStoryEvent_;
  bool isRunning_ = false;
  bool registered_ = false;
  std::vector<std::shared_ptr<Core::Utilities::IDeferredExecution>> pendingSteps_;
};
