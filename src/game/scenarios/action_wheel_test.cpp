/*
 * Tests the wheel through two fixtures: one fires the buttons' onClick events directly, the other
 * works through the terminal presenter. Both create the PanelSupervisor first, put a stepped panel
 * and the wheel on one object, and give each option a tween that grows it from scale 0 to 1. The
 * tests open or close the wheel, let time pass with Frames, and compare visibility, scale and the
 * names the callback recorded.
 */
#include "game/scenarios/action_wheel.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/terminal_presenter.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using Core::Gui::PanelSupervision::PanelSupervisor;
using Core::Gui::PanelSupervision::TransitionState;

// The wheel panel with four option buttons below it, one of them inside a group and one switched
// off in the scene; each button has its entry tween, a growth from nothing.
class ActionWheelTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The supervisor must exist before Instance() is used, and the panel must be added before a
    // test opens the wheel: PoplulateWheel asks for the panel by the name of the wheel's object,
    // "ActionWheel".
    engine::SceneObject::Create("Panels")->AddComponent<PanelSupervisor>();
    engine::SceneObject* object = engine::SceneObject::Create("ActionWheel");
    panel = object->AddComponent<testsupport::SteppedPanel>();
    panel->transitionDuration = 0.1f;
    panel->Init();
    PanelSupervisor::Instance().AddPanel(*panel);
    wheel = object->AddComponent<ActionWheel>();
    engine::SceneObject* group = engine::SceneObject::CreateChild("Group", *object);
    for (const char* name : {"DiscussRed", "IgnoreGreen", "Pry", "Ignore"}) {
      // Pry sits one level deeper, inside Group, so a search of the direct children alone would
      // miss it.
      engine::SceneObject* option =
          engine::SceneObject::CreateChild(name, std::string(name) == "Pry" ? *group : *object);
      buttons[name] = option->AddComponent<engine::ui::Button>();
      auto* entry = option->AddComponent<engine::TweenAnimation>();
      entry->animationType = engine::TweenAnimation::Kind::Scale;
      entry->endValue = {1, 1, 1, 1};
      entry->duration = 0.2f;
      // With autoPlay off and the scale at zero, a button grows when the wheel restarts its tween,
      // so a later scale of 1 proves the restart.
      entry->autoPlay = false;
      option->GetTransform().SetLocalScale({0, 0, 0});
    }
    buttons["Ignore"]->Owner().SetActive(false);
  }

  std::vector<engine::Ref<engine::SceneObject>> Items(std::vector<const char*> names) {
    std::vector<engine::Ref<engine::SceneObject>> items;
    for (const char* name : names) items.emplace_back(&buttons[name]->Owner());
    return items;
  }
  // Appends to the fixture's list, so a test can compare the order and the number of calls as well
  // as the names.
  ActionWheel::Callback Record() {
    return [this](const std::string& name) { chosen.push_back(name); };
  }
  bool Active(const char* name) { return buttons[name]->Owner().activeSelf(); }
  float Scale(const char* name) { return buttons[name]->Owner().GetTransform().localScale().x; }
  // Fires the event directly instead of hitting the button on screen, so the outcome depends on
  // the attached listeners.
  void Press(const char* name) { buttons[name]->onClick.Invoke(); }

  testsupport::SteppedPanel* panel = nullptr;
  ActionWheel* wheel = nullptr;
  std::map<std::string, engine::ui::Button*> buttons;
  std::vector<std::string> chosen;
};

TEST_F(ActionWheelTest, OpensWithTheListedButtonsGrowingInAndCallsBackWithTheButtonsName) {
  wheel->PoplulateWheel(Items({"Pry", "Ignore"}), Record());
  EXPECT_TRUE(panel->IsShownOrInShowTransision());
  EXPECT_TRUE(Active("Pry")) << "a button inside a group of the wheel";
  EXPECT_TRUE(Active("Ignore")) << "a button switched off in the scene";
  EXPECT_FALSE(Active("DiscussRed"));
  EXPECT_FALSE(Active("IgnoreGreen"));
  // Lets the 0.2 second tween run to its end before the scale is read.
  Frames(30);
  EXPECT_NEAR(Scale("Pry"), 1.0f, 1e-4f) << "the entry tween played";

  Press("Pry");
  Press("Ignore");
  EXPECT_EQ(chosen, (std::vector<std::string>{"Pry", "Ignore"}));
}

TEST_F(ActionWheelTest, ClosingHidesRewindsAndDisarmsEveryButton) {
  wheel->PoplulateWheel(Items({"DiscussRed", "IgnoreGreen"}), Record());
  Frames(30);
  wheel->CloseWheel();
  Frames(1);
  EXPECT_FALSE(panel->IsShownOrInShowTransision());
  // Goes through all four buttons, as closing also covers those that were not offered in this
  // opening.
  for (const char* name : {"DiscussRed", "IgnoreGreen", "Pry", "Ignore"}) {
    EXPECT_FALSE(Active(name)) << name;
    EXPECT_TRUE(buttons[name]->onClick.Empty()) << name;
  }
  EXPECT_NEAR(Scale("DiscussRed"), 0.0f, 1e-4f) << "rewound for the next opening";
  Press("DiscussRed");
  EXPECT_TRUE(chosen.empty());

  // Opened again, the entry tween plays from its beginning.
  wheel->PoplulateWheel(Items({"DiscussRed"}), Record());
  // After one frame a tween that began at 0 is still below half; one that had not been rewound
  // would already stand at 1.
  Frames(1);
  EXPECT_LT(Scale("DiscussRed"), 0.5f);
  Frames(30);
  EXPECT_NEAR(Scale("DiscussRed"), 1.0f, 1e-4f);
}

TEST_F(ActionWheelTest, OpeningAgainWithoutClosingArmsEachButtonOnceForTheNewCallback) {
  std::vector<std::string> first;
  wheel->PoplulateWheel(Items({"DiscussRed", "IgnoreGreen"}),
                        [&first](const std::string& name) { first.push_back(name); });
  // DiscussRed is in both lists, so a listener left from the first opening would also write to
  // `first`. IgnoreGreen is in the first list alone and must end up switched off with no listener.
  wheel->PoplulateWheel(Items({"DiscussRed", "Pry"}), Record());
  Press("DiscussRed");
  EXPECT_EQ(chosen, std::vector<std::string>{"DiscussRed"}) << "one press, one call";
  EXPECT_TRUE(first.empty()) << "the earlier callback is disarmed";
  EXPECT_FALSE(Active("IgnoreGreen"));
  EXPECT_TRUE(buttons["IgnoreGreen"]->onClick.Empty());
}

// The wheel on a screen canvas as the terminal shows it: its option buttons carry pictures, no
// captions, so a person and a script know them by their object names.
class ActionWheelOnScreenTest : public testing_support::UiTest {
 protected:
  // Uses a canvas object in place of a plain one, so that the presenter has something to draw. The
  // order is the same: supervisor, panel, wheel, then the options.
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject::Create("Panels")->AddComponent<PanelSupervisor>();
    engine::SceneObject& object = testing_support::UiBuilder::Canvas("ActionWheel").Owner();
    panel = object.AddComponent<testsupport::SteppedPanel>();
    panel->transitionDuration = 0.1f;
    panel->Init();
    PanelSupervisor::Instance().AddPanel(*panel);
    wheel = object.AddComponent<ActionWheel>();
    // The centres lie farther apart than the 60 unit button size, so no button covers another.
    const engine::Vector2 places[] = {{-120, 0}, {120, 0}, {0, 120}};
    int i = 0;
    for (const char* name : {"DiscussRed", "IgnoreGreen", "Pry"}) {
      engine::ui::Button& button =
          testing_support::UiBuilder::Button(name, object, "", places[i++], {60, 60});
      testing_support::UiBuilder::Image("Icon", button.Owner(), {0, 0}, {40, 40})
          .SetSpriteByName(std::string("Icon") + name);
      auto* entry = button.Owner().AddComponent<engine::TweenAnimation>();
      entry->endValue = {1, 1, 1, 1};
      entry->duration = 0.3f;
      entry->autoPlay = false;
      button.Owner().GetTransform().SetLocalScale({0, 0, 0});
      // Options start switched off, so one that shows up on screen later was activated by the
      // wheel.
      button.Owner().SetActive(false);
      items.emplace_back(&button.Owner());
    }
  }

  testsupport::SteppedPanel* panel = nullptr;
  ActionWheel* wheel = nullptr;
  std::vector<engine::Ref<engine::SceneObject>> items;
};

TEST_F(ActionWheelOnScreenTest, TheOptionsAreListedAndPressedByTheirObjectNames) {
  std::vector<std::string> chosen;
  // The third item, Pry, is left out so that the listing can be checked for an option that was not
  // offered.
  wheel->PoplulateWheel({items[0], items[1]},
                        [&chosen](const std::string& name) { chosen.push_back(name); });
  std::ostringstream out;
  engine::ui::TerminalPresenter presenter({"", nullptr, &out, false});
  EXPECT_EQ(presenter.Snapshot().find("[ActionWheel]"), std::string::npos)
      << "an option still grown to nothing can be neither seen nor hit";
  // One frame gives the buttons a size above zero while the 0.3 second tween is still running.
  Frames(1);
  EXPECT_TRUE(presenter.Execute("press DiscussRed")) << "growing, it takes a press";
  Frames(30);
  const std::string screen = presenter.Snapshot();
  // Numbering counts the offered options in order, starting at 1, and the full text match also
  // fixes their indentation.
  EXPECT_NE(screen.find("[ActionWheel]\n  [1] DiscussRed\n  [2] IgnoreGreen\n"), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("Pry"), std::string::npos) << "an option not offered is not listed";

  EXPECT_TRUE(presenter.Execute("press IgnoreGreen"));
  Frames(3);
  EXPECT_EQ(chosen, (std::vector<std::string>{"DiscussRed", "IgnoreGreen"})) << out.str();

  wheel->CloseWheel();
  // Leaves time for the panel's 0.1 second transition before the screen is read again.
  Frames(12);
  EXPECT_EQ(presenter.Snapshot().find("DiscussRed"), std::string::npos);
  EXPECT_FALSE(presenter.Execute("press DiscussRed")) << "a closed wheel offers nothing";
}

}  // namespace
