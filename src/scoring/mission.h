#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/message.h"
#include "engine/core/object.h"

namespace Core {

class Character;
class Mission;
class MissionObjective;

// A set of objectives that run side by side. Owned by its mission (as std::shared_ptr, so bus
// payloads can share it); may hold empty slots left by objective lines of an unknown type.
class MissionPhase : public std::enable_shared_from_this<MissionPhase> {
 public:
  std::vector<std::shared_ptr<MissionObjective>> Objectives;
  bool IsDone = false;
  // Scene seconds when the phase began; 0 until then.
  float BeginTime = 0;
  Mission* mission = nullptr;

  // Begins every objective (an empty slot is logged instead), then sends MISSION_PHASE_BEGIN.
  void Begin();
  // Updates every objective; done once none is in progress.
  void Update();
  // Sends MISSION_PHASE_END.
  void End();
  // Appends; an objective added to a phase that has begun begins at once.
  void AddObjective(std::shared_ptr<MissionObjective> objective);
};

// One task the learner has been given: a sequence of phases, each switched to one second (scene
// time) after the previous one was found done. The player record begins it when it is added,
// updates it once per frame, ends and drops it when it reports IsDone. Missions are always made
// as std::shared_ptr, so the bus payload can share ownership. Main thread only.
class Mission : public std::enable_shared_from_this<Mission> {
 public:
  static constexpr const char* HIDE_MISSION_OBJECTIVE = "HIDE";

  Mission() = default;
  // Stores the name trimmed of surrounding white space.
  explicit Mission(const std::string& name, std::string raw = {});
  virtual ~Mission() = default;

  std::string Name;
  // The mission's script text.
  std::string Raw;
  bool IsDone = false;
  engine::Ref<Core::Character> MissionGiver;
  bool ShowInGUI = true;
  bool Visible = true;
  std::shared_ptr<MissionPhase> CurrentPhase;

  // The localized text of the name.
  std::string Description() const;
  const std::vector<std::shared_ptr<MissionPhase>>& Phases() const { return phases_; }
  bool IsStarted() const { return currentPhaseIndex_ >= 0; }
  bool IsSwitchingPhase() const { return isSwitchingPhase_; }
  // Position of the current phase in the list; -1 when there is none.
  int GetCurrentPhaseIndex() const;

  // Appends a phase and makes it current.
  MissionPhase& AddPhase();

  // Schedules the first phase for the next update, sends MISSION_START, calls the storyline's
  // MissionBegin and starts listening for ended objectives.
  virtual void Begin();
  // Once per frame from the player record.
  virtual void Update();
  // Ends the current phase and schedules the next one switchTime scene seconds from now; done
  // when there is none.
  void NextPhase(float switchTime);
  void CheckSwitchPhase();
  // Makes the phase at index current and begins it; the phase that was current is not ended.
  void JumpToPhase(int index);
  void UpdateVisibility();
  // Sends MISSION_END and calls the storyline's MissionEnd. Also ends the objectives still in
  // progress and the current phase and stops listening, so an ended mission no longer edits
  // characters' tags or the minimap.
  virtual void End();

  // Whether an objective of the current phase is in progress.
  virtual bool HasObjectiveInProgress() const;

  // A fresh, unstarted mission made from this one as a template: the same name, script, phases
  // and objectives (unbegun copies), no giver and not done.
  std::shared_ptr<Mission> Copy() const;

 private:
  void ObjectiveEndHandler(const MessageSystem::MessageData& data);
  void StopListening();

  std::vector<std::shared_ptr<MissionPhase>> phases_;
  int currentPhaseIndex_ = 0;
  bool isSwitchingPhase_ = false;
  std::shared_ptr<MissionPhase> nextPhase_;
  float nextPhaseSwitchTime_ = 0;
  bool listening_ = false;
};

}  // namespace Core
