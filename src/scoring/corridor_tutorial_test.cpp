// The first-time tutorial as the learner meets it in the corridor of the content: the scene starts
// it, and keys, the mouse and a click on the fire extinguisher carry it through to its end.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene_loader.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/resources/resources.h"
#include "engine/ui/terminal_presenter.h"
#include "foundation/texts.h"
#include "player/first_person_control.h"
#include "player/player.h"
#include "scoring/tutorial_coordinator.h"
#include "scoring/tutorial_interaction_simple.h"
#include "scoring/user_task.h"
#include "tests/support/engine_fixture.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/widgets/message_view_model.h"
#include "ui/widgets/tooltip_stem.h"

namespace Core {
namespace {

using Gui::PanelSupervision::TransitionState;

// Thirty steps per game second, the measure behind the frame counts in the test.
constexpr float kDt = 1.0f / 30.0f;

// Loads the real corridor content and watches it from outside: listeners record events and
// messages, and a terminal presenter turns text commands into the learner's input.
class CorridorTutorialTest : public testsupport::EngineTest {
 protected:
  // Content paths and the English texts are set before the scene loads, because the test compares
  // message bodies with English sentences. The recording listeners are attached after the load, so
  // they hold only what happens from then on.
  void SetUp() override {
    EngineTest::SetUp();
    engine::Application::SetContentPath(SIM_CONTENT_DIR);
    engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
    Utilities::Texts::Initialize("english", std::nullopt);
    ASSERT_TRUE(engine::Scenes::LoadBuildList(SIM_CONTENT_DIR "/build.json"));
    engine::SceneObject::Create("Loader")->AddComponent<SceneLoader>()->Load("Corridor");
    Frames(2, kDt);
    ASSERT_TRUE(TutorialCoordinator::Exists());
    coordinator = &TutorialCoordinator::Instance();
    for (auto [event, name] : {std::pair{&coordinator->OnTutorialFinished(), "finished"},
                               std::pair{&coordinator->OnTutorialEndedOrSkipped(), "ended"}}) {
      // The listener outlives this loop, so it keeps its own copy of the name.
      event->AddListener([this, name = std::string(name)] { events.push_back(name); });
    }
    bubble =
        engine::Scenes::Find("MessageCanvas/MessagePanel")->GetComponent<Gui::MessageViewModel>();
    ASSERT_NE(bubble, nullptr);
    // Every message the learner gets to see, in order.
    bubble->SupervisedPanel()->Events().OnShowComplete().AddListener(
        [this] { seen.push_back(bubble->Title() + ": " + bubble->Body()); });
    // Hidden until its task runs, so not found by name.
    auto* interaction =
        coordinator->Owner().GetComponentInChildren<TutorialInteractionSimple>(true);
    ASSERT_NE(interaction, nullptr);
    // Kept as a pointer because the object is inactive at this stage, and the test follows its
    // active state from hidden to shown and back.
    extinguisher = &interaction->Owner();
    ASSERT_EQ(extinguisher->Name(), "FireExtinguisher");
    stem = engine::Scenes::Find("MessageCanvas/TutorialStem")->GetComponent<Gui::TooltipStem>();

    engine::ui::TerminalPresenter::Options options;
    // The input stream stays empty: Run hands each command straight to the presenter. The output
    // is kept so that a failure can print it.
    options.input = &commands;
    options.output = &screen;
    options.echoCommands = false;
    presenter = std::make_unique<engine::ui::TerminalPresenter>(options);
    ASSERT_TRUE(presenter->Install());
  }
  // Takes things down in reverse order: the presenter goes while the engine and its streams still
  // exist, and the engine fixture goes last.
  void TearDown() override {
    presenter.reset();
    Utilities::Texts::Reset();
    EngineTest::TearDown();
  }

  // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
  // recorded with the command's text.
  void Run(const std::string& command) { ASSERT_TRUE(presenter->Execute(command)) << command; }
  // Steps frames until `done` holds, at most `seconds` of game time.
  static bool Until(const std::function<bool()>& done, float seconds) {
    // The condition is tested before each frame, so one that already holds costs no time, and once
    // more after the last. A limit of 3 seconds is about 90 frames.
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (done()) return true;
      Frames(1, kDt);
    }
    return done();
  }
  // The body text alone is not enough: the panel must also have finished its show transition.
  bool Shows(const std::string& body) const {
    return bubble->SupervisedPanel()->State() == TransitionState::Shown && bubble->Body() == body;
  }

  TutorialCoordinator* coordinator = nullptr;
  Gui::MessageViewModel* bubble = nullptr;
  engine::SceneObject* extinguisher = nullptr;
  Gui::TooltipStem* stem = nullptr;
  std::istringstream commands;
  std::ostringstream screen;
  // Declared after the two streams it points to, so it is destroyed before them.
  std::unique_ptr<engine::ui::TerminalPresenter> presenter;
  std::vector<std::string> events;
  std::vector<std::string> seen;
};

// Each input is sent only once the message asking for it is fully shown, so the steps cannot run
// ahead of the tutorial.
TEST_F(CorridorTutorialTest, FirstStartWalksLooksAndClicksThroughToTheEnd) {
  ASSERT_TRUE(coordinator->IsRunning());
  EXPECT_FALSE(extinguisher->activeSelf());

  ASSERT_TRUE(Until([&] { return Shows("Hold W or the up arrow to walk forward."); }, 3));
  Run("hold W 0.4");
  ASSERT_TRUE(Until([&] { return Shows("Hold S or the down arrow to walk backward."); }, 5));
  Run("hold S 0.4");
  ASSERT_TRUE(Until(
      [&] { return Shows("Hold the right mouse button and move the mouse to look around."); }, 5));
  // Right and back left again: over 60 degrees turned, facing as before.
  Run("hold Mouse1 1.2");
  // Six moves of four frames take 24 frames, or 0.8 seconds, which fits within the 1.2 second
  // hold. The moves add up to zero, so the view ends where it began and the extinguisher can be
  // clicked.
  for (int dx : {120, 120, 120, -120, -120, -120}) {
    Run("mouse by " + std::to_string(dx) + " 0");
    Frames(4, kDt);
  }
  ASSERT_TRUE(Until([&] { return Shows("Click the fire extinguisher to check it."); }, 5));
  EXPECT_TRUE(extinguisher->activeSelf());
  EXPECT_TRUE(stem->enabled());
  // With the 24 frames of mouse moves, at least 54 frames or 1.8 seconds have passed since the
  // hold began.
  Frames(30, kDt);  // the right button is up again
  Run("click FireExtinguisher");
  ASSERT_TRUE(Until([&] { return !coordinator->IsRunning(); }, 3)) << screen.str();

  // Comparing the whole list also catches a message that is repeated, skipped or out of order.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Moving around: Hold W or the up arrow to walk forward.",
                      "Moving around: Hold S or the down arrow to walk backward.",
                      "Moving around: Hold the right mouse button and move the mouse to look "
                      "around.",
                      "Using things on board: Click the fire extinguisher to check it.",
                  }));
  EXPECT_TRUE(coordinator->IsFinished());
  // The ended event comes twice, with finished between them; the exact sequence is part of what is
  // checked.
  EXPECT_EQ(events, (std::vector<std::string>{"ended", "finished", "ended"}));
  EXPECT_FALSE(extinguisher->activeSelf());
  EXPECT_TRUE(extinguisher->GetComponent<TutorialInteractionSimple>()->isComplete);
  // The messages are gone and the learner may walk.
  EXPECT_TRUE(
      Until([&] { return bubble->SupervisedPanel()->State() == TransitionState::Hidden; }, 3));
  // The player hands out its control as a more general type, so the cast checks that the
  // first-person one is in use before movement is asked about.
  auto* control = dynamic_cast<FirstPersonControl*>(Player::Instance()->CameraControl());
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(control->EnableMovement());
}

}  // namespace
}  // namespace Core
