/*
 * Exercises the shared panel base through SteppedPanel, with a RecordingSupervisor assigned in
 * place of the real one. State changes accepted by UpdateTransitionState land in `reports`, from
 * which the tests read their order and skipped flag; other tests look at the captured log, the
 * canvas group or the callbacks of delayed requests. A new panel counts as shown, so tests that
 * need a hidden one call Init first, and clear `reports` where Init's own entry would disturb the
 * count.
 */
#include "ui/panels/supervised_panel_base.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "ui/panels/panel_supervisor.h"

namespace Core::Gui::PanelSupervision {
namespace {

using testsupport::SteppedPanel;

// Records every report a panel makes.
class RecordingSupervisor : public IPanelSupervisor {
 public:
  struct Report {
    TransitionState state;
    bool skipped;
  };
  void HandleOnTransitionStateChanged(ISupervisedPanel& panel, bool instantChange) override {
    // The state is read from the panel during the call, so a report sent before the new state was
    // stored would show up as the old one.
    reports.push_back({panel.State(), instantChange});
  }
  std::vector<Report> reports;
};

class SupervisedPanelBaseTest : public testsupport::EngineTest {
 protected:
  // The recorder is not an engine object, so the panel keeps it as a plain pointer; the fixture
  // member provides the lifetime.
  SteppedPanel* MakePanel(const std::string& name = "Panel") {
    SteppedPanel* panel = engine::SceneObject::Create(name)->AddComponent<SteppedPanel>();
    panel->AssignSupervisor(&supervisor);
    return panel;
  }
  RecordingSupervisor supervisor;
};

TEST_F(SupervisedPanelBaseTest, ANewPanelIsShownUntilInitHidesItAsASkippedChange) {
  SteppedPanel* panel = MakePanel();
  EXPECT_EQ(panel->State(), TransitionState::Shown);
  EXPECT_TRUE(supervisor.reports.empty());
  panel->Init();
  // A single entry means Init went straight from Shown to Hidden, without passing through
  // HideTransition.
  ASSERT_EQ(supervisor.reports.size(), 1u);
  EXPECT_EQ(supervisor.reports[0].state, TransitionState::Hidden);
  EXPECT_TRUE(supervisor.reports[0].skipped);
}

TEST_F(SupervisedPanelBaseTest, ASkippedShowPassesThroughTheTransitionWithTwoSkippedReports) {
  SteppedPanel* panel = MakePanel();
  panel->Init();
  supervisor.reports.clear();
  panel->Show(nullptr, true);
  ASSERT_EQ(supervisor.reports.size(), 2u);
  EXPECT_EQ(supervisor.reports[0].state, TransitionState::ShowTransition);
  EXPECT_EQ(supervisor.reports[1].state, TransitionState::Shown);
  EXPECT_TRUE(supervisor.reports[0].skipped && supervisor.reports[1].skipped);
}

TEST_F(SupervisedPanelBaseTest, TheSameStateAgainLogsAndReportsNothing) {
  SteppedPanel* panel = MakePanel();
  // At Verbose a state line would get through, so its absence below comes from the unchanged state
  // and not from the trace level.
  panel->debugLevel = TraceLevel::Verbose;
  panel->UpdateTransitionState(TransitionState::Shown, false);
  EXPECT_TRUE(supervisor.reports.empty());
  EXPECT_FALSE(log.Contains("is changing state to"));
}

TEST_F(SupervisedPanelBaseTest, TraceLevelGatesEachKindOfLine) {
  struct Case {
    TraceLevel level;
    bool error, warning, info, verbose;
  };
  // Each level lets through its own kind of line and the more severe ones, so every row has one
  // more true than the row before.
  const Case cases[] = {{TraceLevel::Off, false, false, false, false},
                        {TraceLevel::Error, true, false, false, false},
                        {TraceLevel::Warning, true, true, false, false},
                        {TraceLevel::Info, true, true, true, false},
                        {TraceLevel::Verbose, true, true, true, true}};
  SteppedPanel* panel = MakePanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    log.Clear();
    panel->debugLevel = c.level;
    panel->LogError("e-line");
    panel->LogWarning("w-line");
    panel->LogInfo("i-line");
    panel->LogVerbose("v-line");
    EXPECT_EQ(log.Contains("e-line"), c.error);
    EXPECT_EQ(log.Contains("w-line"), c.warning);
    EXPECT_EQ(log.Contains("i-line"), c.info);
    EXPECT_EQ(log.Contains("v-line"), c.verbose);
  }
  // The state-change line is a verbose one.
  log.Clear();
  panel->debugLevel = TraceLevel::Info;
  // Init does change the state here, from Shown to Hidden, so only the Info level keeps the line
  // out.
  panel->Init();
  EXPECT_FALSE(log.Contains("panel is changing state to"));
  panel->debugLevel = TraceLevel::Verbose;
  panel->Show(nullptr, true);
  // The first word is the object's name, the default of MakePanel; the second belongs to the
  // message.
  EXPECT_TRUE(log.Contains("Panel panel is changing state to ShowTransition"));
  EXPECT_TRUE(log.Contains("Panel panel is changing state to Shown"));
}

TEST_F(SupervisedPanelBaseTest, ShownOrInShowTransitionHoldsForTwoStatesOfFour) {
  SteppedPanel* panel = MakePanel();
  const std::pair<TransitionState, bool> cases[] = {{TransitionState::Shown, true},
                                                    {TransitionState::Hidden, false},
                                                    {TransitionState::ShowTransition, true},
                                                    {TransitionState::HideTransition, false}};
  for (const auto& [state, showing] : cases) {
    // The state is set directly, without Show or Hide, so the predicate is tested apart from any
    // transition.
    panel->UpdateTransitionState(state, false);
    EXPECT_EQ(panel->IsShownOrInShowTransision(), showing) << TransitionStateName(state);
  }
}

TEST_F(SupervisedPanelBaseTest, CanvasGroupFlagsComeBackAsFoundAtTheFirstLookup) {
  SteppedPanel* panel = MakePanel();
  auto* group = panel->Owner().AddComponent<engine::ui::CanvasGroup>();
  // Two of these flags differ from the panel's member defaults, and all three are inverted after
  // the first lookup. A reset that wrote defaults or the latest values would therefore fail.
  group->interactable = false;
  group->blocksRaycasts = true;
  group->ignoreParentGroups = true;
  EXPECT_EQ(panel->CanvasGroup(), group);
  group->interactable = true;
  group->blocksRaycasts = false;
  group->ignoreParentGroups = false;
  EXPECT_EQ(panel->CanvasGroup(), group);  // a later lookup saves nothing
  panel->ResetCanvasGroup();
  EXPECT_FALSE(group->interactable);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_TRUE(group->ignoreParentGroups);
}

TEST_F(SupervisedPanelBaseTest, APanelWithoutCanvasGroupGetsOne) {
  SteppedPanel* panel = MakePanel();
  engine::ui::CanvasGroup* group = panel->CanvasGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(panel->Owner().GetComponent<engine::ui::CanvasGroup>(), group);
}

TEST_F(SupervisedPanelBaseTest, DelayedShowIsJudgedByTheStateWhenItFires) {
  SteppedPanel* panel = MakePanel();
  panel->Init();
  panel->debugLevel = TraceLevel::Verbose;
  int completions = 0;
  panel->ShowDelayed(
      0.5f, [&] { ++completions; }, true);
  EXPECT_TRUE(log.Contains("SteppedPanel.ShowDelayed()"));
  // The panel is already shown when the delayed request fires, so that request neither reports a
  // change nor runs its callback.
  panel->Show(nullptr, true);  // shown before the delay ends
  supervisor.reports.clear();
  Frames(40);
  EXPECT_TRUE(supervisor.reports.empty());  // the late request started nothing
  EXPECT_EQ(completions, 0);

  // On a hidden panel the same request runs once the delay (scaled time) is over.
  panel->Hide(nullptr, true);
  panel->ShowDelayed(
      0.5f, [&] { ++completions; }, std::optional<float>(0.1f));
  // 20 frames end before the 0.5 s delay and 40 after it; the last 10 give the 0.1 s animation
  // time to finish.
  Frames(20);
  EXPECT_EQ(panel->State(), TransitionState::Hidden);
  Frames(20);
  EXPECT_NE(panel->State(), TransitionState::Hidden);
  Frames(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(SupervisedPanelBaseTest, DelayedRequestsNeverReachADestroyedPanel) {
  SteppedPanel* panel = MakePanel();
  panel->Init();
  bool ran = false;
  panel->ShowDelayed(
      0.2f, [&] { ran = true; }, true);
  panel->HideDelayed(
      0.3f, [&] { ran = true; }, true);
  EXPECT_EQ(panel->PendingDelayedRequests(), 2);
  // The object is gone before any frame is stepped, so both delays expire without a panel. `panel`
  // must not be used after this.
  engine::DestroyImmediate(&panel->Owner());
  Frames(30);
  EXPECT_FALSE(ran);
}

TEST_F(SupervisedPanelBaseTest, DelayedRequestsCanBeCancelled) {
  SteppedPanel* panel = MakePanel();
  panel->Init();
  bool ran = false;
  panel->ShowDelayed(
      0.2f, [&] { ran = true; }, true);
  panel->CancelDelayedRequests();
  EXPECT_EQ(panel->PendingDelayedRequests(), 0);
  Frames(30);
  EXPECT_FALSE(ran);
  // Init left the panel hidden, and it still is: cancelling dropped the show itself, not just its
  // callback.
  EXPECT_EQ(panel->State(), TransitionState::Hidden);
}

TEST_F(SupervisedPanelBaseTest, ACopyKeepsTheSettingsButNotTheState) {
  SteppedPanel* panel = MakePanel();
  panel->pauseSim = true;
  panel->inGroup = PanelGroup::Dialog;
  panel->transitionDuration = 1.5f;
  // Init hides the source, so the Shown state found in the copy can only come from the default.
  panel->Init();
  SteppedPanel copy(*panel);
  EXPECT_TRUE(copy.PauseSim());
  EXPECT_EQ(copy.InGroup(), PanelGroup::Dialog);
  EXPECT_EQ(copy.TransitionDuration(), 1.5f);
  EXPECT_EQ(copy.State(), TransitionState::Shown);
  EXPECT_EQ(copy.Supervisor(), nullptr);
}

// Each value is read as a set of bits: 3 is 1 + 2 and gives "None, Time", and None is a bit of its
// own, not zero. One unnamed bit turns the whole value into a number, so 32 + 8192 prints as
// "8224" although 32 alone is "Dialog".
TEST(PanelGroupNameTest, NamedBitsByNameOthersByNumber) {
  const std::pair<int, const char*> cases[] = {
      {1, "None"}, {32, "Dialog"}, {3, "None, Time"}, {2048, "Custom3"},
      {0, "0"},    {-1, "-1"},     {4096, "4096"},    {32 | 8192, "8224"}};
  for (const auto& [value, name] : cases) {
    EXPECT_EQ(PanelGroupName(static_cast<PanelGroup>(value)), name) << value;
  }
}

}  // namespace
}  // namespace Core::Gui::PanelSupervision
