#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "characters/character.h"
#include "characters/fuse_character_setup.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/scenario_master.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "ui/panels/panel_supervisor.h"

namespace testsupport {

// A scenario script for tests, written the way the game's scripts are: it records every story
// event it performs, lets a test react to an event, and turns learner actions and dialog ends
// into its next event while it runs.
class RecordingScenario : public ScenarioBase {
 public:
  std::vector<std::string> performed;
  int reflectionClosings = 0;
  std::function<void(RecordingScenario&, const std::string&)> onEvent;

  void DoNextStoryEvent() override {
    ScenarioBase::DoNextStoryEvent();
    performed.push_back(CurrentStoryEvent());
    if (onEvent) onEvent(*this, CurrentStoryEvent());
  }
  void ActionReceived(const std::string& action) override {
    if (!IsRunning()) return;
    ScenarioBase::ActionReceived(action);
    SetNextStoryEvent(action);
    ProgressWhenAllowed();
  }
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override {
    if (!IsRunning()) return;
    ScenarioBase::DialogEndHandler(payload);
    SetCurrentStoryEvent(NextStoryEvent());
    ProgressWhenAllowed();
  }
  void RefectionIsClosing() override { ++reflectionClosings; }
};

// The game scene as the scenario driver sees it: the supervised panels it names, the cast in the
// registry, the driver, and location scenes that load additively over a few frames.
class ScenarioWorld : public EngineTest {
 protected:
  using SceneNames = ScenarioMaster::SceneNames;
  using ScenarioType = ScenarioMaster::ScenarioType;
  static constexpr float kFrame = 1.0f / 60.0f;
  using Chapters = ScenarioMaster::Chapters;
  using Cast = ScenarioMaster::ScenarioCharacters;
  using TransitionState = Core::Gui::PanelSupervision::TransitionState;

  static constexpr float kPanelSeconds = 0.2f;

  void SetUp() override {
    EngineTest::SetUp();
    game = &engine::Scenes::CreateScene("Tolvan_Rubex");
    panels = engine::SceneObject::Create("Panels", game)
                 ->AddComponent<Core::Gui::PanelSupervision::PanelSupervisor>();
    for (const char* name :
         {"BlackOutManual", "GamePlayPanel", "FadeTextPanel", "MovieBoarders", "Hud",
          "ReflectionPanel", "ScenarioDropdown", "SuperSkipButton", "SuperSkipALLButton"}) {
      AddPanel(name);
    }
    registryObject = engine::SceneObject::Create("Cast", game);
    for (const char* name : {"Captain", "CO", "Bosun"}) {
      engine::SceneObject* person = engine::SceneObject::Create(name, game);
      person->AddComponent<Core::Character>();
      person->AddComponent<Core::FuseCharacterSetup>();
      cast.emplace_back(person);
    }
    masterObject = engine::SceneObject::Create("ScenarioMaster", game);
    master = masterObject->AddComponent<ScenarioMaster>();
    for (int i = 1; i < ScenarioMaster::kSceneNameCount; ++i) {
      engine::Scenes::RegisterBuilder(
          ScenarioMaster::NameOf(static_cast<SceneNames>(i)),
          [](engine::Scene& scene) { engine::SceneObject::Create("Floor", &scene); });
    }
    engine::Scenes::SetAsyncLoadFrames(3);
  }

  testsupport::SteppedPanel* AddPanel(const std::string& name) {
    engine::SceneObject* object = engine::SceneObject::Create(name, game);
    auto* panel = object->AddComponent<testsupport::SteppedPanel>();
    panel->transitionDuration = kPanelSeconds;
    panel->Init();
    panels->AddPanel(*panel);
    return panel;
  }

  // The registry over the cast, built as at its first run.
  CharacterGetter& Registry() {
    if (!registry) {
      registry = registryObject->AddComponent<CharacterGetter>();
      registry->characterObjects = cast;
      registry->OnStart();
    }
    return *registry;
  }

  // A scenario below the driver with its own navigation nodes (`nodes` by name).
  RecordingScenario* AddScenario(ScenarioType type, SceneNames scene,
                                 std::vector<Cast> characters = {},
                                 std::vector<std::string> nodes = {}) {
    engine::SceneObject* object =
        engine::SceneObject::CreateChild(ScenarioMaster::NameOf(type), *masterObject);
    auto* scenario = object->AddComponent<RecordingScenario>();
    scenario->scenarioType = type;
    scenario->sceneToLoad = scene;
    scenario->scenarioCharacters = std::move(characters);
    if (!nodes.empty()) {
      engine::SceneObject* container = engine::SceneObject::CreateChild("NavNodes", *object);
      for (const auto& node : nodes) engine::SceneObject::CreateChild(node, *container);
      scenario->navNodesObject = engine::Ref<engine::SceneObject>(container);
      scenario->Init();
    }
    return scenario;
  }

  bool Loaded(SceneNames scene) const { return master->SceneIsLoaded(scene); }
  TransitionState BlackOut() { return panels->GetPanel("BlackOutManual")->State(); }

  // Frames until `done` holds, at most `frames` of 1/60 s.
  static bool Until(const std::function<bool()>& done, int frames = 200) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  // Starts the scenario through the driver; false when it did not start.
  bool Start(ScenarioType type) {
    master->StartScenarioByType(type);
    return Until([&] {
      ScenarioBase* running = master->GetCurrentScenario();
      return running && running->GetScenarioType() == type;
    });
  }
  // Steps the scaled time on by `seconds`, in frames.
  static void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

  engine::Scene* game = nullptr;
  Core::Gui::PanelSupervision::PanelSupervisor* panels = nullptr;
  engine::SceneObject* registryObject = nullptr;
  std::vector<engine::Ref<engine::SceneObject>> cast;
  CharacterGetter* registry = nullptr;
  engine::SceneObject* masterObject = nullptr;
  ScenarioMaster* master = nullptr;
};

}  // namespace testsupport
