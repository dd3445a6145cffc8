#include "ui/panels/panel_supervisor.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/misc_stepped_panel.h"

namespace Core::Gui::PanelSupervision {
namespace {

using testsupport::SteppedPanel;

class PanelSupervisorTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Scenes::CreateScene("Panels");
    canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
  }
  SteppedPanel* AddPanel(const std::string& name) {
    return engine::SceneObject::CreateChild(name, *canvas)->AddComponent<SteppedPanel>();
  }
  PanelSupervisor& Supervisor() {
    engine::SceneObject::Create("Supervisor")->AddComponent<PanelSupervisor>();
    return PanelSupervisor::Instance();
  }

  engine::SceneObject* canvas = nullptr;
};

TEST_F(PanelSupervisorTest, WakeRegistersCanvasPanelsAndHidesThem) {
  SteppedPanel* a = AddPanel("A");
  EXPECT_EQ(a->State(), TransitionState::Shown);  // not initialised yet
  PanelSupervisor& supervisor = Supervisor();
  EXPECT_TRUE(supervisor.PanelExists("A"));
  EXPECT_EQ(a->State(), TransitionState::Hidden);

  bool shown = false;
  supervisor.ShowPanel(
      "A", [&] { shown = true; }, std::optional<float>(0.5f));
  EXPECT_EQ(a->State(), TransitionState::ShowTransition);
  EXPECT_TRUE(supervisor.IsPanelShowing("A"));
  // A second show while showing waits for the same completion.
  bool alsoShown = false;
  supervisor.ShowPanel(
      "A", [&] { alsoShown = true; }, false);
  Frames(40);
  EXPECT_EQ(a->State(), TransitionState::Shown);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(alsoShown);

  supervisor.HidePanel("A");
  EXPECT_TRUE(a->HidingItSelf());
  EXPECT_EQ(a->State(), TransitionState::HideTransition);
  Frames(40);
  EXPECT_EQ(a->State(), TransitionState::Hidden);
  bool hiddenAlready = false;
  supervisor.HidePanel(
      "A", [&] { hiddenAlready = true; }, false);
  EXPECT_TRUE(hiddenAlready);
}

TEST_F(PanelSupervisorTest, MobileVariantStandsInOnlyBesideThePlainName) {
  SteppedPanel* plain = AddPanel("Bubble");
  SteppedPanel* mobile = AddPanel("BubbleMobile");
  AddPanel("HintMobile");
  PanelSupervisor& supervisor = Supervisor();
  supervisor.ShowPanel("Bubble", nullptr, true);
  EXPECT_EQ(mobile->State(), TransitionState::Shown);
  EXPECT_EQ(plain->State(), TransitionState::Hidden);
  EXPECT_EQ(
      log.Count(engine::LogLevel::Message, "=> Returning mobile version of panel: BubbleMobile"),
      1);

  supervisor.ShowPanel("Hint");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "=> Panel with name: Hint not found"), 1);
  EXPECT_EQ(
      log.Count(engine::LogLevel::Warning, "=> Can't show Hint panel, because it can't be found!"),
      1);
  supervisor.HidePanel("Nothing");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "=> Can't hide Nothing panel, because it can't be found!"),
            1);

  // At the error level the warnings are left out.
  supervisor.debugLevel = TraceLevel::Error;
  supervisor.ShowPanel("Hint");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Can't show Hint"), 1);
}

TEST_F(PanelSupervisorTest, DuplicateNamesAndDestroyedPanels) {
  AddPanel("Same");
  SteppedPanel* second = AddPanel("Same");
  PanelSupervisor& supervisor = Supervisor();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Already have panel with name: Same"), 1);
  EXPECT_FALSE(supervisor.AddPanel(*second));

  SteppedPanel* gone = AddPanel("Gone");
  EXPECT_TRUE(supervisor.AddPanel(*gone));
  engine::DestroyImmediate(&gone->Owner());
  EXPECT_FALSE(supervisor.PanelExists("Gone"));
}

TEST_F(PanelSupervisorTest, DestroyingAPanelWithoutSupervisorCreatesNone) {
  SteppedPanel* lonely = AddPanel("Lonely");
  engine::DestroyImmediate(&lonely->Owner());
  EXPECT_FALSE(PanelSupervisor::Exists());
}

TEST_F(PanelSupervisorTest, PanelOutlivingItsSupervisorStopsReporting) {
  SteppedPanel* a = AddPanel("A");
  PanelSupervisor& supervisor = Supervisor();
  engine::DestroyImmediate(&supervisor.Owner());
  a->Show(nullptr, true);  // would report to the destroyed supervisor
  EXPECT_EQ(a->State(), TransitionState::Shown);
}

TEST_F(PanelSupervisorTest, EventsFireInTransitionOrder) {
  SteppedPanel* a = AddPanel("A");
  PanelSupervisor& supervisor = Supervisor();
  std::vector<std::string> order;
  a->Events().OnShowStart().AddListener([&] { order.push_back("showStart"); });
  a->Events().OnShowComplete().AddListener([&] { order.push_back("showComplete"); });
  a->Events().OnHideStart().AddListener([&] { order.push_back("hideStart"); });
  a->Events().OnHideComplete().AddListener([&] { order.push_back("hideComplete"); });
  supervisor.ShowPanel(
      "A", [&] { order.push_back("callback"); }, true);
  supervisor.HidePanel("A", nullptr, true);
  EXPECT_EQ(order, (std::vector<std::string>{"showStart", "showComplete", "callback", "hideStart",
                                             "hideComplete"}));
}

}  // namespace
}  // namespace Core::Gui::PanelSupervision
