/*
 * Runs a mission as a chain of phases driven by one Update per frame. A phase marks itself done
 * when no objective is in progress; on the following update the mission ends it, waits out the
 * switch delay with CurrentPhase empty, then begins the next. currentPhaseIndex_ and nextPhase_
 * carry the state across that gap, and a mission with no phase left sets IsDone. Begin and End
 * announce changes on the message bus and to the hub storyline, and between them ended objectives
 * refresh the mission's visibility.
 */
#include "scoring/mission.h"

#include <algorithm>
#include <string_view>

#include "app/data_carrier.h"
#include "app/message.h"
#include "app/message_listener.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "foundation/texts.h"
#include "scoring/mission_objective.h"
#include "scoring/objective_compiler.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::MessageData;
using MessageSystem::MessageListener;

float SceneNow() { return static_cast<float>(engine::Time::timeSinceLevelLoad()); }

MessageSystem::MessageBus& Bus() { return DataCarrier::Instance().MessageBus(); }

}  // namespace

// --- phase

void MissionPhase::Begin() {
  BeginTime = SceneNow();
  if (AudioManager::Exists()) AudioManager::Instance().PlayGameEvent();
  for (const auto& objective : Objectives) {
    if (objective) {
      objective->Begin();
    } else {
      engine::Debug::LogError("Mission objective did not compilde correctly. Misspelled??");
    }
  }
  Bus().SendMessage(Message::Type::MISSION_PHASE_BEGIN, shared_from_this());
}

void MissionPhase::Update() {
  // Objectives may be added while others update; walk by index.
  for (std::size_t i = 0; i < Objectives.size(); ++i) {
    if (auto objective = Objectives[i]) objective->Update();
  }
  // Empty slots and objectives not yet begun don't count as in progress, so a phase with no
  // objectives is done on its first update.
  IsDone = std::none_of(Objectives.begin(), Objectives.end(), [](const auto& objective) {
    return objective && objective->Status == ObjectiveStatus::InProgress;
  });
}

void MissionPhase::End() {
  Bus().SendMessage(Message::Type::MISSION_PHASE_END, shared_from_this());
}

void MissionPhase::AddObjective(std::shared_ptr<MissionObjective> objective) {
  Objectives.push_back(objective);
  if (BeginTime > 0 && objective) {
    objective->Begin();
    if (AudioManager::Exists()) AudioManager::Instance().PlayGameEvent();
  }
}

// --- mission

Mission::Mission(const std::string& name, std::string raw)
    : Name(TrimMissionText(name)), Raw(std::move(raw)) {}

std::string Mission::Description() const { return Utilities::Texts::Instance().GetText(Name); }

int Mission::GetCurrentPhaseIndex() const {
  // Between phases CurrentPhase is empty and this gives -1, although currentPhaseIndex_ already
  // points to the phase being waited for.
  if (!CurrentPhase) return -1;
  auto it = std::find(phases_.begin(), phases_.end(), CurrentPhase);
  return it == phases_.end() ? -1 : static_cast<int>(it - phases_.begin());
}

MissionPhase& Mission::AddPhase() {
  auto phase = std::make_shared<MissionPhase>();
  phase->mission = this;
  phases_.push_back(phase);
  CurrentPhase = phase;
  return *phase;
}

void Mission::Begin() {
  CurrentPhase.reset();
  currentPhaseIndex_ = -1;
  // A zero delay still only schedules: the first phase begins in the next Update, after
  // MISSION_START has gone out.
  NextPhase(0);
  Bus().SendMessage(Message::Type::MISSION_START, weak_from_this().lock());
  if (Storyline* storyline = Storyline::HubStoryline()) storyline->MissionBegin(*this);
  // A listener needs shared ownership of the mission; listening_ keeps a repeated Begin from
  // registering twice.
  if (auto self = weak_from_this().lock(); self && !listening_) {
    Bus().Register(Message::Type::MISSION_OBJECTIVE_END,
                   MessageListener::Member(self, &Mission::ObjectiveEndHandler));
    listening_ = true;
  }
}

void Mission::Update() {
  if (Storyline* storyline = Storyline::HubStoryline()) storyline->MissionUpdate(*this);
  // Found done at second 10, a phase is ended and the next one set for second 11; updates until
  // then run no objectives.
  if (CurrentPhase && CurrentPhase->IsDone) NextPhase(1);
  if (isSwitchingPhase_) {
    CheckSwitchPhase();
  } else if (!IsDone && CurrentPhase) {
    CurrentPhase->Update();
  }
}

void Mission::NextPhase(float switchTime) {
  if (CurrentPhase) CurrentPhase->End();
  // From the -1 set by Begin this gives 0. With two phases, 1 becomes 2, no phase is picked and
  // the mission is done.
  ++currentPhaseIndex_;
  CurrentPhase.reset();
  if (currentPhaseIndex_ >= 0 && currentPhaseIndex_ < static_cast<int>(phases_.size())) {
    nextPhase_ = phases_[static_cast<std::size_t>(currentPhaseIndex_)];
  }
  if (nextPhase_) {
    isSwitchingPhase_ = true;
    nextPhaseSwitchTime_ = SceneNow() + switchTime;
  } else {
    IsDone = true;
  }
}

void Mission::CheckSwitchPhase() {
  if (SceneNow() < nextPhaseSwitchTime_) return;
  isSwitchingPhase_ = false;
  CurrentPhase = nextPhase_;
  // NextPhase takes an empty nextPhase_ as the end of the mission, so the used one must be cleared
  // here.
  nextPhase_.reset();
  if (CurrentPhase) CurrentPhase->Begin();
  UpdateVisibility();
}

void Mission::JumpToPhase(int index) {
  if (index < 0 || index >= static_cast<int>(phases_.size())) {
    engine::Debug::LogError("JumpToPhase: mission " + Name + " has no phase " +
                            std::to_string(index));
    return;
  }
  // Moves the counter too, so the next switch goes on from here: after a jump to 2 it picks phase
  // 3.
  currentPhaseIndex_ = index;
  // Drops a scheduled switch, which would otherwise replace the chosen phase on a later update.
  isSwitchingPhase_ = false;
  nextPhase_.reset();
  CurrentPhase = phases_[static_cast<std::size_t>(index)];
  CurrentPhase->Begin();
  UpdateVisibility();
}

void Mission::UpdateVisibility() {
  bool shown = false;
  if (ShowInGUI && CurrentPhase) {
    // One objective that isn't hidden is enough; a missing description counts as shown, an empty
    // slot doesn't.
    shown = std::any_of(CurrentPhase->Objectives.begin(), CurrentPhase->Objectives.end(),
                        [](const auto& objective) {
                          return objective &&
                                 (!objective->DescriptionFromData ||
                                  *objective->DescriptionFromData != HIDE_MISSION_OBJECTIVE);
                        });
  }
  Visible = shown;
}

void Mission::End() {
  // Objectives left running would go on editing characters' tags and the minimap.
  if (CurrentPhase) {
    for (std::size_t i = 0; i < CurrentPhase->Objectives.size(); ++i) {
      auto objective = CurrentPhase->Objectives[i];
      if (objective && objective->Status == ObjectiveStatus::InProgress) objective->End();
    }
    CurrentPhase->End();
    CurrentPhase.reset();
  }
  isSwitchingPhase_ = false;
  nextPhase_.reset();
  StopListening();
  Bus().SendMessage(Message::Type::MISSION_END, weak_from_this().lock());
  if (Storyline* storyline = Storyline::HubStoryline()) storyline->MissionEnd(*this);
}

void Mission::StopListening() {
  if (!listening_) return;
  listening_ = false;
  if (auto self = weak_from_this().lock()) {
    Bus().UnRegister(Message::Type::MISSION_OBJECTIVE_END,
                     MessageListener::Member(self, &Mission::ObjectiveEndHandler));
  }
}

void Mission::ObjectiveEndHandler(const MessageData& data) {
  // The pointer form of any_cast gives null for another payload type instead of throwing. The bus
  // is shared, so the owner check filters out other missions' objectives.
  const auto* objective = std::any_cast<std::shared_ptr<MissionObjective>>(&data);
  if (objective && *objective && (*objective)->mission == this) UpdateVisibility();
}

bool Mission::HasObjectiveInProgress() const {
  if (!CurrentPhase) return false;
  return std::any_of(CurrentPhase->Objectives.begin(), CurrentPhase->Objectives.end(),
                     [](const auto& o) { return o && o->Status == ObjectiveStatus::InProgress; });
}

std::shared_ptr<Mission> Mission::Copy() const {
  auto copy = std::make_shared<Mission>();
  copy->Name = Name;
  copy->Raw = Raw;
  copy->ShowInGUI = ShowInGUI;
  for (const auto& phase : phases_) {
    MissionPhase& phaseCopy = copy->AddPhase();
    for (const auto& objective : phase->Objectives) {
      std::shared_ptr<MissionObjective> objectiveCopy = objective ? objective->Clone() : nullptr;
      // ObjectiveEndHandler compares this pointer, so each clone must name the copy as its
      // mission.
      if (objectiveCopy) objectiveCopy->mission = copy.get();
      // Empty slots are copied too, keeping objective positions the same as in the template.
      phaseCopy.Objectives.push_back(objectiveCopy);
    }
  }
  copy->CurrentPhase = copy->phases_.empty() ? nullptr : copy->phases_.back();
  return copy;
}

}  // namespace Core
