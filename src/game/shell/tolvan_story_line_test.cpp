/*
 * Boots the storyline in a small world and follows it frame by frame through start-up, the return
 * from a chapter and a reflection line. SetUp registers builders for the scenes, so each load of
 * the driver's scene creates a new ScenarioMaster with a recording menu scenario and raises
 * driverScenesBuilt. A test arranges its preconditions first and then calls Boot, which runs the
 * storyline's Start; Until then waits for the part that takes several frames. The timing checks
 * count frames of 1/60 s.
 */
#include "game/shell/tolvan_story_line.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "foundation/execute.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/panel_message_receiver.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/dialog_runner_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/scenario_world.h"
#include "ui/panels/fader.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using testsupport::RecordingScenario;
using SceneNames = ScenarioMaster::SceneNames;
using ScenarioType = ScenarioMaster::ScenarioType;
using Core::Utilities::Execute;

// The inner text goes after the language specifications but inside the node, which is how Library
// nests a child node under its parent.
std::string Line(int id, const std::string& phrase, const std::string& inner = {}) {
  return "<DialogNode id=\"" + std::to_string(id) +
         "\" player=\"false\"><NPC name=\"Captain\" gender=\"Male\"/><LanguageSpecifications>"
         "<LanguageSpecification language=\"english\"><Phrase>" +
         phrase + "</Phrase></LanguageSpecification></LanguageSpecifications>" + inner +
         "</DialogNode>";
}

// The tests look this dialog up as "4_Welcome", its id and name joined by an underscore. Node 1 is
// the root and node 2 its child.
std::string Library() {
  return "<Dialogs><Dialog id=\"4\"><Name>Welcome</Name><Roots>" +
         Line(1, "Welcome aboard.", "<Children>" + Line(2, "Mind the gangway.") + "</Children>") +
         "</Roots></Dialog></Dialogs>";
}

// The game scene around its storyline: the hub, the learner, the fader, the reflection panel
// with its receiver, and a "ScenarioMaster" scene whose driver holds a menu scenario.
class TolvanStoryLineTest : public testsupport::DialogRunnerTest {
 protected:
  void SetUp() override {
    DialogRunnerTest::SetUp();
    engine::SceneObject* learner = engine::SceneObject::Create("Learner");
    learner->AddComponent<Core::PlayerControl>();
    learnerRecord = learner->AddComponent<Core::Player>();
    engine::SceneObject* faderObject = engine::SceneObject::Create("Fader");
    auto* image = engine::SceneObject::CreateChild("FadeImage", *faderObject)
                      ->AddComponent<engine::ui::Image>();
    fader = faderObject->AddComponent<Core::Gui::Fader>();
    fader->fadeImage = image;
    panels = engine::SceneObject::Create("Panels")
                 ->AddComponent<Core::Gui::PanelSupervision::PanelSupervisor>();
    for (const char* name :
         {"ReflectionPanel", "BlackOutManual", "ScenarioDropdown", "FadeTextPanel"}) {
      engine::SceneObject* object = engine::SceneObject::Create(name);
      auto* panel = object->AddComponent<testsupport::SteppedPanel>();
      panel->transitionDuration = 0.1f;
      panel->Init();
      panels->AddPanel(*panel);
      // Only this panel gets a receiver, since ShowReflection looks for one on the panel's own
      // object.
      if (std::string(name) == "ReflectionPanel") {
        reflection = object->AddComponent<PanelMessageReceiver>();
      }
    }
    // The builder captures the fixture so that it can count its runs: 1 after boot, 2 once a
    // return home has loaded the scene again.
    engine::Scenes::RegisterBuilder(ScenarioMaster::kMasterSceneName, [this](engine::Scene& s) {
      engine::SceneObject* driver = engine::SceneObject::Create("ScenarioMaster", &s);
      driver->AddComponent<ScenarioMaster>();
      auto* menu =
          engine::SceneObject::CreateChild("Menu", *driver)->AddComponent<RecordingScenario>();
      menu->scenarioType = ScenarioType::Menu;
      // The menu needs no location scene and no blackout, so the only fade seen in these tests is
      // the storyline's own.
      menu->sceneToLoad = SceneNames::None;
      menu->showBlackOutOnStart = false;
      ++driverScenesBuilt;
    });
    engine::Scenes::RegisterBuilder(ScenarioMaster::NameOf(SceneNames::Mess), [](engine::Scene& s) {
      engine::SceneObject::Create("Floor", &s);
    });
    // With loads spread over three frames, ReloadScenarioMaster really has to wait for its handle.
    engine::Scenes::SetAsyncLoadFrames(3);
    Core::Dialogs::DialogCache::DialogsResource = Library();
  }
  void TearDown() override {
    // The resource is static, so without this the library would still be set for the next test.
    Core::Dialogs::DialogCache::DialogsResource.clear();
    DialogRunnerTest::TearDown();
  }

  // The single frame runs Start, but the driver's scene is not loaded yet when this returns; tests
  // that need the menu wait for RunningMenu.
  TolvanStoryLine* Boot() {
    story = engine::SceneObject::Create("Story")->AddComponent<TolvanStoryLine>();
    Frames(1);
    return story;
  }
  static bool MasterLoaded() {
    const engine::Scene* scene = engine::Scenes::GetSceneByName(ScenarioMaster::kMasterSceneName);
    return scene && scene->isLoaded();
  }
  // Null while there is no driver, while the driver has no current scenario, or when that scenario
  // is of another type, so it can be polled during a reload.
  static RecordingScenario* RunningMenu() {
    if (!ScenarioMaster::Exists()) return nullptr;
    auto* current = ScenarioMaster::Instance().GetCurrentScenario();
    return dynamic_cast<RecordingScenario*>(current);
  }
  // Frames of 1/60 s until `done` holds, at most `frames`.
  static bool Until(const std::function<bool()>& done, int frames = 300) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frames(1);
    }
    // One more check after the last frame. The default of 300 frames allows 5 s, and the condition
    // is tested up to 301 times.
    return done();
  }

  Core::Player* learnerRecord = nullptr;
  Core::Gui::Fader* fader = nullptr;
  Core::Gui::PanelSupervision::PanelSupervisor* panels = nullptr;
  PanelMessageReceiver* reflection = nullptr;
  TolvanStoryLine* story = nullptr;
  int driverScenesBuilt = 0;
};

// The boot runs the simulation, loads the dialogs and loads the driver's scene, whose menu
// scenario starts behind a black screen that clears only 1 s after the driver started.
TEST_F(TolvanStoryLineTest, BootStartsTheSimulationLoadsDialogsAndOpensTheMenuBehindTheFade) {
  // The dialog table is static too; emptied here, it makes the lookup of "4_Welcome" below prove
  // that Start loaded the dialogs.
  Core::Dialogs::DialogCache::AllDialogs.clear();
  learnerRecord->Tags = {"met_captain"};
  Boot();
  EXPECT_TRUE(Core::BrisdalSim::Instance()->IsRunning());
  EXPECT_NE(Core::Dialogs::DialogCache::GetDialog("4_Welcome"), nullptr);
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 1.0f) << "covered at once";
  EXPECT_TRUE(learnerRecord->Tags.empty());
  EXPECT_TRUE(story->HasDoneFirstStartup());

  ASSERT_TRUE(Until([] { return RunningMenu() != nullptr; }));
  EXPECT_TRUE(MasterLoaded());
  EXPECT_EQ(RunningMenu()->performed, std::vector<std::string>{"FirstScenarioEvent"});
  Frames(54);  // 0.9 s after the driver started
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 1.0f) << "still black within the first second";
  // 84 frames are 1.4 s after the driver started, about 0.4 s into the fade, so well under half of
  // the black has gone.
  Frames(30);  // into the 2 s fade-in
  EXPECT_LT(fader->FadeAmount(), 1.0f);
  EXPECT_GT(fader->FadeAmount(), 0.5f);
  // 204 frames make 3.4 s, past the 1 s wait and the 2 s fade together.
  Frames(120);
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 0.0f);
  EXPECT_EQ(driverScenesBuilt, 1);
}

// After a chapter the driver asks for home: the running conversation ends with DIALOG_END before
// the scenes go, the location scene and the old driver are unloaded, pending scheduler actions
// are dropped, and a fresh driver runs the menu scenario again.
TEST_F(TolvanStoryLineTest, ReturnHomeAfterAChapterEndsTheDialogTearsDownAndReloadsTheDriver) {
  Boot();
  ASSERT_TRUE(Until([] { return RunningMenu() != nullptr; }));
  ScenarioMaster* firstDriver = &ScenarioMaster::Instance();
  // The raw pointer is used only up to the reset. The Ref can still be asked afterwards whether
  // the old driver is alive.
  const engine::Ref<ScenarioMaster> firstRef(firstDriver);
  firstDriver->LoadScene(SceneNames::Mess);
  ASSERT_TRUE(Until([&] { return firstDriver->SceneIsLoaded(SceneNames::Mess); }));
  ASSERT_TRUE(manager->StartDialog("4_Welcome", player, Npc("Captain")));
  bool staleActionRan = false;
  // The delay must outlast the reset and still fall within the frames run at the end; otherwise
  // the flag would stay false for the wrong reason.
  Execute::Delayed(3.0f, [&] { staleActionRan = true; });
  // Forgets the messages from starting the dialog, so that what follows comes from the reset.
  sent.clear();

  firstDriver->ResetAndGoHome();
  Frames(1);  // the bus delivers and the instant fade lands
  EXPECT_EQ(Kinds({Type::DIALOG_END}), std::vector<Type>{Type::DIALOG_END});
  EXPECT_FALSE(manager->IsInDialog());
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 1.0f);

  // All three conditions are needed: a running menu alone could still belong to the old driver,
  // and the second build alone does not show that the old driver is gone or the new one started.
  ASSERT_TRUE(Until(
      [&] { return driverScenesBuilt == 2 && !firstRef.Alive() && RunningMenu() != nullptr; }));
  EXPECT_FALSE(ScenarioMaster::Instance().SceneIsLoaded(SceneNames::Mess));
  EXPECT_TRUE(MasterLoaded());
  // 300 frames are 5 s, longer than both the 3 s delay and the remaining fade.
  Frames(300);
  EXPECT_FALSE(staleActionRan) << "the chapter's delayed action died with its scheduler";
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 0.0f);
}

TEST_F(TolvanStoryLineTest, TheFirstResetEndsNoDialog) {
  // Loaded by hand because the conversation has to run before Boot, which would otherwise load the
  // dialogs.
  Core::Dialogs::DialogCache::LoadAllDialogs();
  ASSERT_TRUE(manager->StartDialog("4_Welcome", player, Npc("Captain")));
  sent.clear();
  Boot();
  EXPECT_TRUE(manager->IsInDialog());
  EXPECT_TRUE(Kinds({Type::DIALOG_END}).empty());
}

TEST_F(TolvanStoryLineTest, AReflectionShowsItsPhraseOnTheReflectionPanelOnly) {
  Boot();
  auto dialog = Core::Dialogs::DialogCache::GetDialog("4_Welcome");
  ASSERT_NE(dialog, nullptr);
  const auto nodes = dialog->GetAllNodes();
  ASSERT_FALSE(nodes.empty());
  // Clears the dialog view's earlier calls, so the last check sees only what ShowReflection
  // caused.
  panel.calls.clear();
  story->ShowReflection(nodes.front());
  EXPECT_EQ(reflection->Body(), "Welcome aboard.");
  EXPECT_EQ(reflection->Title(), "");
  EXPECT_TRUE(panels->GetPanel("ReflectionPanel")->IsShownOrInShowTransision());
  EXPECT_TRUE(panel.calls.empty()) << "nothing goes to the dialog view";
}

}  // namespace
