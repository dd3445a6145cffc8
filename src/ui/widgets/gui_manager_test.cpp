/*
 * Exercises the by-name panel registry together with the panels that fill it. The fixture builds a
 * scene whose hub object carries the hub and the manager, and AddPanel wakes panels that register
 * themselves during their wake. The tests then follow a panel from registration through lookup,
 * showing and hiding, and check the flags, callbacks and log lines that result. Later tests add a
 * transition, a supervised panel or child components to see how these change the outcome.
 */
#include "ui/widgets/gui_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "ui/panels/transition_animation_controller.h"
#include "ui/widgets/gui_managed_panel.h"

namespace Core {
namespace {

using engine::LogLevel;

// A scene with its hub and GUI manager; panels are added with their scene settings set before
// they wake, as a scene file would.
class GUIManagerTest : public testsupport::EngineTest {
 protected:
  // The hub is added before the manager, whose Awake looks for the hub instance and does not
  // register itself when there is none.
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = &engine::Scenes::CreateScene("Game");
    hubObject_ = engine::SceneObject::Create("BrisdalSim", scene_);
    hub_ = hubObject_->AddComponent<BrisdalSim>();
    manager_ = hubObject_->AddComponent<GUIManager>();
  }
  // The object stays inactive while the settings are written, because the panel settles its name
  // and registers as it wakes. Setting them after SetActive(true) would be too late: a panel meant
  // as "ScoreMobile" would already be registered under its object's name.
  GUIManagedPanel* AddPanel(const std::string& objectName, const std::string& registrationName = "",
                            bool mobile = false) {
    engine::SceneObject* object = engine::SceneObject::Create(objectName, scene_);
    object->SetActive(false);
    auto* panel = object->AddComponent<GUIManagedPanel>();
    panel->_registrationName = registrationName;
    panel->_mobileVersion = mobile;
    object->SetActive(true);
    return panel;
  }

  engine::Scene* scene_ = nullptr;
  engine::SceneObject* hubObject_ = nullptr;
  BrisdalSim* hub_ = nullptr;
  GUIManager* manager_ = nullptr;
};

// A component without behaviour, so that the lookup test has a type of its own to search for.
struct Marker : engine::Component {};

// An empty or blank registration name falls back to the object's name: "   " on the object
// "Reflection" gives "Reflection".
TEST_F(GUIManagerTest, RegistersOnHubAndPanelsRegisterOnIt) {
  EXPECT_EQ(hub_->GUIManager().Get(), manager_);
  GUIManagedPanel* byObject = AddPanel("DialogPanel");
  GUIManagedPanel* byName = AddPanel("Object", "  Feedback ");
  GUIManagedPanel* blank = AddPanel("Reflection", "   ");
  EXPECT_EQ(byObject->Name(), "DialogPanel");
  EXPECT_EQ(byName->Name(), "  Feedback ");  // a set name is kept as written
  EXPECT_EQ(blank->Name(), "Reflection");
  EXPECT_EQ(manager_->GetPanel("DialogPanel"), byObject);
  EXPECT_EQ(manager_->GetPanel("Reflection"), blank);
  EXPECT_EQ(manager_->GetPanel("Nothing"), nullptr);
}

// The second panel gets false from RegisterGUI and reports it as one error; the name keeps leading
// to the first panel.
TEST_F(GUIManagerTest, DuplicateNameIsRefusedWithError) {
  GUIManagedPanel* first = AddPanel("A", "Panel");
  AddPanel("B", "Panel");
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not register panel using the name Panel"), 1);
  EXPECT_EQ(manager_->GetPanel("Panel"), first);
}

// Destroying the hub object takes the manager with it. The new hub gets no GUI manager, so the
// panel wakes with nowhere to register and logs the same error as a duplicate name.
TEST_F(GUIManagerTest, PanelWithoutManagerReportsError) {
  engine::Scene& other = engine::Scenes::CreateScene("Other");
  engine::DestroyImmediate(hubObject_);
  engine::SceneObject::Create("BrisdalSim", &other)->AddComponent<BrisdalSim>();
  AddPanel("Orphan");
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not register panel using the name Orphan"), 1);
}

TEST_F(GUIManagerTest, MobilePanelIsPreferredForShowAndBothAreHidden) {
  GUIManagedPanel* plain = AddPanel("Score");
  // The mobile flag turns the registration name "Score" into "ScoreMobile", so both panels fit in
  // the registry and a request for "Score" finds this one first.
  GUIManagedPanel* mobile = AddPanel("ScoreMobileObject", "Score", true);
  EXPECT_EQ(mobile->Name(), "ScoreMobile");
  EXPECT_EQ(manager_->GetPanel("Score"), mobile);

  EXPECT_TRUE(manager_->ShowGUI("Score"));
  EXPECT_TRUE(mobile->IsVisible);
  EXPECT_FALSE(plain->IsVisible);

  // ShowGUI reached only the mobile panel. The plain one is marked visible by hand so that HideGUI
  // has a state to clear on it as well.
  plain->IsVisible = true;
  manager_->HideGUI("Score");
  EXPECT_FALSE(mobile->IsVisible);
  EXPECT_FALSE(plain->IsVisible);
  EXPECT_FALSE(mobile->enabled());
}

// An unknown name is an ordinary answer for both calls and leaves no warning in the log.
TEST_F(GUIManagerTest, ShowOfUnknownNameIsFalseAndHideIsHarmless) {
  EXPECT_FALSE(manager_->ShowGUI("Nothing"));
  manager_->HideGUI("Nothing");
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(GUIManagerTest, IsVisibleByPlainNameOnly) {
  AddPanel("Map", "Map", true);             // only "MapMobile" registered
  EXPECT_TRUE(manager_->IsVisible("Map"));  // nothing under the plain name
  GUIManagedPanel* prompt = AddPanel("Prompt");
  EXPECT_FALSE(manager_->IsVisible("Prompt"));
  manager_->ShowGUI("Prompt");
  EXPECT_TRUE(manager_->IsVisible("Prompt"));
  // Destroying the owner empties the registry's reference while the name stays in the map. The
  // lookup then yields null, and IsVisible answers true as it does for an unknown name.
  engine::DestroyImmediate(&prompt->Owner());
  EXPECT_TRUE(manager_->IsVisible("Prompt"));  // a destroyed panel counts as none
}

// In both directions the plain action runs before the scene event. The first call hides a panel
// whose IsVisible is still false, and the callbacks run all the same, so a repeated request is not
// skipped.
TEST_F(GUIManagerTest, ShowAndHideRunActionsAndEventsThenSwitchThePanel) {
  GUIManagedPanel* panel = AddPanel("Panel");
  std::vector<std::string> calls;
  panel->ShowAction = [&] { calls.push_back("ShowAction"); };
  panel->HideAction = [&] { calls.push_back("HideAction"); };
  panel->OnShow().AddListener([&] { calls.push_back("OnShow"); });
  panel->OnHide().AddListener([&] { calls.push_back("OnHide"); });

  panel->SetVisible(false);
  EXPECT_FALSE(panel->enabled());
  panel->SetVisible(true);
  EXPECT_TRUE(panel->enabled());
  EXPECT_EQ(calls, (std::vector<std::string>{"HideAction", "OnHide", "ShowAction", "OnShow"}));

  // With the visibility logic off only the notifications happen.
  panel->DisableVisibilityLogic = true;
  // The panel was enabled by the SetVisible(true) above. Hide still clears IsVisible, but the
  // component keeps that enabled state.
  panel->Hide();
  EXPECT_FALSE(panel->IsVisible);
  EXPECT_TRUE(panel->enabled());
}

// Show hands over to the supervised panel on the same object, which is in its show transition
// right after the call, before a frame has passed.
TEST_F(GUIManagerTest, ATransitionOrASupervisedPanelAnimatesInsteadOfTheSwitch) {
  GUIManagedPanel* supervised = AddPanel("Supervised");
  auto* stepped = supervised->Owner().AddComponent<testsupport::SteppedPanel>();
  stepped->Init();
  supervised->Show();
  EXPECT_EQ(stepped->State(), Gui::PanelSupervision::TransitionState::ShowTransition);
  EXPECT_TRUE(supervised->enabled());

  GUIManagedPanel* animated = AddPanel("Animated");
  auto* controller = animated->Owner().AddComponent<Gui::TransitionAnimationController>();
  // No _transition was set in the scene, so the controller is found on the panel's own object.
  EXPECT_EQ(animated->TransitionController(), controller);
  animated->Hide();
  EXPECT_TRUE(animated->enabled());  // the transition hides it, the component stays on
  EXPECT_FALSE(animated->IsVisible);
}

// The flag is set before the wake, like the other scene settings. The expected line spells the
// boolean as "False", and the object's name must appear in the log too.
TEST_F(GUIManagerTest, DebugLinesNameStepAndFlag) {
  engine::SceneObject* object = engine::SceneObject::Create("Debugged", scene_);
  object->SetActive(false);
  auto* panel = object->AddComponent<GUIManagedPanel>();
  panel->_debug = true;
  object->SetActive(true);
  panel->Show();
  EXPECT_TRUE(log.Contains("GUIManagedPanel.Show() DisableVisibilityLogic == False"));
  EXPECT_TRUE(log.Contains("Debugged"));
}

// The marker sits on an inactive child at first, so it is found only because the search includes
// inactive objects. Once the panel's object has a marker of its own, that one wins over the
// child's.
TEST_F(GUIManagerTest, ComponentLookupOnPanelThenItsDescendants) {
  GUIManagedPanel* panel = AddPanel("Panel");
  engine::SceneObject* child = engine::SceneObject::CreateChild("Child", panel->Owner());
  child->SetActive(false);
  auto* marker = child->AddComponent<Marker>();
  EXPECT_EQ(manager_->GetGUIComponent<Marker>("Panel"), marker);  // inactive ones included
  auto* own = panel->Owner().AddComponent<Marker>();
  EXPECT_EQ(manager_->GetGUIComponent<Marker>("Panel"), own);
  EXPECT_EQ(manager_->GetGUIComponent<Marker>("Nothing"), nullptr);
  EXPECT_EQ(manager_->GetPanelObject("Panel"), &panel->Owner());
}

}  // namespace
}  // namespace Core
