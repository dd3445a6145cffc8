// The testers' tools of the scenario driver: the unlock, the jump list, the jump to the success
// screen and the time freeze.

#include <string>
#include <vector>

#include "app/string_extensions.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/image_effects.h"
#include "engine/ui/dropdown.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/chapter_state_manager.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using Panels = Core::Gui::PanelSupervision::PanelSupervisor;
using ScenarioType = ScenarioMaster::ScenarioType;

// NotInUse is the enum's last value, 28, so the count is 29. This holds only while the values run
// from 0 without gaps and NotInUse stays last; the list's filling and the index check in
// OnDropdownChanged both depend on it.
constexpr int kScenarioTypeCount = static_cast<int>(ScenarioType::NotInUse) + 1;

}  // namespace

bool ScenarioMaster::InDebugMode(const char* tool) const {
  if (debugButtons) return true;
  engine::Debug::LogWarning(
      std::string("ScenarioMaster.") + tool + ": the testers' tools are locked; nothing happens",
      this);
  return false;
}

void ScenarioMaster::TurnDebugOn() {
  ++debugCount;
  // The test is for equality, so one call alone gets past it. With a count of 7, calls 1 to 6
  // return here, the seventh goes on, and the eighth and later ones only raise debugCount.
  if (debugCount != debugUnlockCount || debugButtons) return;
  if (!debugToolsAllowed) {
    engine::Debug::LogWarning(
        "ScenarioMaster.TurnDebugOn: the testers' tools are not allowed in this scene", this);
    return;
  }
  debugButtons = true;
  auto& panels = Panels::Instance();
  panels.ShowPanel("DebugIndicator");
  panels.ShowPanel("ScenarioDropdown");
  // The list is looked up with inactive children included, because it may be switched off inside
  // its panel. Without a list, debug mode stays on, the reference is empty and
  // PopulateScenarioDropdown stops with its own warning.
  Core::Gui::PanelSupervision::ISupervisedPanel* panel = panels.GetPanel("ScenarioDropdown");
  engine::ui::Dropdown* list =
      panel ? panel->SceneObject().GetComponentInChildren<engine::ui::Dropdown>(true) : nullptr;
  if (!list) {
    engine::Debug::LogError("ScenarioMaster.TurnDebugOn: the panel ScenarioDropdown holds no list",
                            this);
  }
  scenarioDropdown = engine::Ref<engine::ui::Dropdown>(list);
  PopulateScenarioDropdown();
}

void ScenarioMaster::PopulateScenarioDropdown() {
  engine::ui::Dropdown* list = scenarioDropdown.Get();
  if (!list) {
    engine::Debug::LogWarning("ScenarioMaster.PopulateScenarioDropdown: no scenario list", this);
    return;
  }
  std::vector<std::string> names;
  names.reserve(kScenarioTypeCount);
  for (int i = 0; i < kScenarioTypeCount; ++i)
    names.push_back(NameOf(static_cast<ScenarioType>(i)));
  // Clearing first keeps index and type value equal when the list is filled again. Appended names
  // would begin at index 29, which OnDropdownChanged refuses.
  list->ClearOptions();
  list->AddOptions(names);
}

void ScenarioMaster::OnDropdownChanged() {
  if (!InDebugMode("OnDropdownChanged")) return;
  engine::ui::Dropdown* list = scenarioDropdown.Get();
  if (!list) {
    engine::Debug::LogWarning("ScenarioMaster.OnDropdownChanged: no scenario list", this);
    return;
  }
  const int index = list->value();
  // The index is cast straight to a ScenarioType below, so only 0 to 28 may pass.
  if (index < 0 || index >= kScenarioTypeCount) {
    engine::Debug::LogWarning(
        "ScenarioMaster.OnDropdownChanged: no scenario type " + std::to_string(index), this);
    return;
  }
  ResetAll();
  const auto type = static_cast<ScenarioType>(index);
  // A jump to a score screen has no played chapter behind it, so the chapter state manager is told
  // to use fake scores. Jumps to other types leave that switch as it was.
  if (type == ScenarioType::ScoreScreen || type == ScenarioType::FinalScoreScreen) {
    if (ChapterStateManager::Exists()) ChapterStateManager::Instance().SetUseFakeScores(true);
  }
  StartScenarioByType(type);
  auto& panels = Panels::Instance();
  panels.HidePanel("MainMenuPanel");
  panels.ShowPanel("BlackOut");
  // The switch may still be waiting for the blackout and the scenes here, so the script is looked
  // up by the chosen type and not as the current scenario. A type without a script skips the
  // ambience, water and harbour steps.
  if (ScenarioBase* scenario = GetScenarioByType(type)) {
    if (scenario->PlayShipAmbienceOnDropdown())
      Core::AudioManager::Instance().PlayAmbienceByname("chipambience", true, 3.0f, -1.0f);
    // ScenarioGrounded leaves the advanced water as it is and drops the harbour. The others lose
    // the water, and of these only ShipIsBurning and Introduction do not ask for the harbour to be
    // unloaded.
    if (type == ScenarioType::ScenarioGrounded) {
      UnloadScene(SceneNames::Ship_Harbour);
    } else {
      if (engine::SceneObject* water = advancedWater.Get()) water->SetActive(false);
      if (type != ScenarioType::ShipIsBurning && type != ScenarioType::Introduction)
        UnloadScene(SceneNames::Ship_Harbour);
    }
  }
  if (auto* vignette = CameraVignette(*this)) vignette->SetEnabled(false);
}

void ScenarioMaster::ResetAll() { EndDialog(); }

void ScenarioMaster::GoToENDScenario() {
  if (!InDebugMode("GoToENDScenario")) return;
  engine::Debug::LogError(Core::Extension::StringExtensions::C(
                              "GoToENDScenario-=-=-=-=--=-= : ScenarioMaster", {1, 1, 1, 1}),
                          this);
  StartScenarioByType(ScenarioType::SuccessScreen);
}

void ScenarioMaster::SwitchTimeScale() {
  if (!InDebugMode("SwitchTimeScale")) return;
  // TimeScaleIsZero tells what the next call does, not the present state. It starts true, so the
  // first call sets the scale to 0 and flips it to false, and the second sets 1 and flips it back.
  engine::Time::SetTimeScale(TimeScaleIsZero ? 0.0f : 1.0f);
  TimeScaleIsZero = !TimeScaleIsZero;
}

void ScenarioMaster::DebugLog(const std::string& text) { engine::Debug::LogError(text, this); }
