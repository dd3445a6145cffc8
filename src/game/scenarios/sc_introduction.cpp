/*
 * Runs a two-step opening as a chain of named story events: the event that has just become current
 * picks the step, and the first step queues the second. The first step only schedules its timed
 * parts and returns; a received action or a dialog's end then moves the chain on, but only while
 * the scenario runs.
 */
#include "game/scenarios/sc_introduction.h"

#include "app/c.h"
#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/scenario_master.h"

namespace {

using Core::Extension::C;
using Core::Extension::StringExtensions;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ScPartOneIntroduction>("ScPartOneIntroduction")
      .BaseType<ScenarioBase>();
  return true;
}();

void Marker(const std::string& event) {
  engine::Debug::LogWarning(StringExtensions::C("-=-=-=-=--=-=" + event, C::Magenta) + event);
}

}  // namespace

void ScPartOneIntroduction::DoNextStoryEvent() {
  // The base call shifts the pending event into the current one, so it must come before the read
  // below.
  ScenarioBase::DoNextStoryEvent();
  const std::string event = CurrentStoryEvent();
  engine::Debug::LogWarning(
      StringExtensions::C("-=-=-=-=--=-=DoNextStoryEvent : ScPartOneIntroduction", C::Blue) +
      event);
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kGoToMorningMeeting) {
    GoToMorningMeeting();
  }
}

void ScPartOneIntroduction::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  // Replaces the pending event, so an action matching neither branch of DoNextStoryEvent becomes
  // current without starting a step.
  SetNextStoryEvent(action);
  ProgressWhenAllowed();
}

void ScPartOneIntroduction::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  ProgressWhenAllowed();
}

void ScPartOneIntroduction::FirstScenarioEvent() {
  Marker(kFirstScenarioEvent);
  if (engine::SceneObject* harbour = engine::Scenes::Find(kHarbour)) {
    harbour->SetActive(false);
  } else {
    engine::Debug::LogWarning(std::string("No scene object ") + kHarbour + " to hide");
  }
  // Whatever the scenario's water flags made of it a moment before.
  if (engine::SceneObject* water = ScenarioMaster::Instance().advancedWater.Get())
    water->SetActive(false);
  steps_.CameraGlide(kCameraStart, kCameraEnd, kGlideSeconds);
  // Delays all count from this event, not from each other: the button at 10 s appears 3 s after
  // the text, with 5 s of the glide left.
  steps_.After(kFoghornAt, [this] { steps_.Clip("foghorn"); });
  steps_.After(kTextAt, [this] { steps_.ShowText(kTextPanel, kRoleText); });
  steps_.After(kButtonAt, [this] { steps_.Show(kButtonPanel); });
  // Queued at once, so the learner can move on before the button shows.
  SetNextStoryEvent(kGoToMorningMeeting);
}

void ScPartOneIntroduction::GoToMorningMeeting() {
  Marker(kGoToMorningMeeting);
  steps_.Hide(kTextPanel);
  ScenarioMaster::Instance().StartScenarioByType(ScenarioType::MorningMeeting);
  steps_.Ambience("chipambience", 3.0f);
}
