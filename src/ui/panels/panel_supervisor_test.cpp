/*
 * Runs PanelSupervisor against stepped panels in a small engine scene and checks panel states,
 * hold counters and captured log lines. The fixtures build on each other: a bare canvas, then a
 * world with a player and a simulation hub, and separately a helper for grouped panels. A test
 * usually sets up its panels and their flags first and creates the supervisor last, because waking
 * is what registers and initialises them. Requests that skip the animation settle within the call,
 * while animated ones need frames stepped before their end state can be checked.
 */
#include "ui/panels/panel_supervisor.h"

#include <gtest/gtest.h>

#include <string>

#include "app/brisdal_sim.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "ui/panels/i_supervised_panel_sub_script.h"
#include "ui/panels/panel_supervision_canvas_reporter.h"

namespace Core::Gui::PanelSupervision {
namespace {

using testsupport::SteppedPanel;

class PanelSupervisorTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Scenes::CreateScene("Panels");
    canvas = engine::SceneObject::Create("Canvas");
    // The supervisor looks for panels below active canvases when it wakes, so without this
    // component the panels made by AddPanel would not be found.
    canvas->AddComponent<engine::ui::Canvas>();
  }
  // Only builds the object and its component below the canvas. Registration is left to the
  // supervisor's wake-up, or to a direct call of the supervisor's own AddPanel when it is already
  // awake.
  SteppedPanel* AddPanel(const std::string& name) {
    return engine::SceneObject::CreateChild(name, *canvas)->AddComponent<SteppedPanel>();
  }
  // Adding the component to an active object wakes it at once, so panels created before this call
  // are registered and hidden when it returns. Call it once per test, after the panels and their
  // flags are set up.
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
  // The duration has to be wrapped in std::optional. A bare 0.5f would convert to bool more
  // readily than to an optional, picking the overload that skips the animation, and the panel
  // would not be in ShowTransition afterwards.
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
  // Nothing is left to animate for a panel that is already hidden, so the callback runs inside the
  // call and no frame is stepped before the check.
  supervisor.HidePanel(
      "A", [&] { hiddenAlready = true; }, false);
  EXPECT_TRUE(hiddenAlready);
}

TEST_F(PanelSupervisorTest, MobileVariantStandsInOnlyBesideThePlainName) {
  SteppedPanel* plain = AddPanel("Bubble");
  SteppedPanel* mobile = AddPanel("BubbleMobile");
  // This mobile panel has no plain "Hint" beside it, so asking for "Hint" below must fail rather
  // than fall back to it.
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
  // The one match is the warning logged by the earlier request at the default trace level. A count
  // of 2 would mean that the second request had warned as well.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Can't show Hint"), 1);
}

TEST_F(PanelSupervisorTest, DuplicateNamesAndDestroyedPanels) {
  AddPanel("Same");
  SteppedPanel* second = AddPanel("Same");
  PanelSupervisor& supervisor = Supervisor();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Already have panel with name: Same"), 1);
  // Offering the duplicate again is refused again. The error count is checked before this call
  // because the refusal logs another error.
  EXPECT_FALSE(supervisor.AddPanel(*second));

  SteppedPanel* gone = AddPanel("Gone");
  // Registered, though its group already had a record, so the answer is false.
  EXPECT_FALSE(supervisor.AddPanel(*gone));
  EXPECT_TRUE(supervisor.PanelExists("Gone"));
  // DestroyImmediate tears the panel down inside the call, so the registry entry must already be
  // gone on the next line, with no frame in between.
  engine::DestroyImmediate(&gone->Owner());
  EXPECT_FALSE(supervisor.PanelExists("Gone"));
}

// A panel being destroyed gives itself up to the supervisor if there is one. That clean-up must
// not bring a supervisor into being, which is why the check asks Exists() and not Instance().
TEST_F(PanelSupervisorTest, DestroyingAPanelWithoutSupervisorCreatesNone) {
  SteppedPanel* lonely = AddPanel("Lonely");
  engine::DestroyImmediate(&lonely->Owner());
  EXPECT_FALSE(PanelSupervisor::Exists());
}

// The panel was registered, so it had a supervisor to report to. Once that is destroyed the panel
// must drop the link and still complete its own transition.
TEST_F(PanelSupervisorTest, PanelOutlivingItsSupervisorStopsReporting) {
  SteppedPanel* a = AddPanel("A");
  PanelSupervisor& supervisor = Supervisor();
  engine::DestroyImmediate(&supervisor.Owner());
  a->Show(nullptr, true);  // would report to the destroyed supervisor
  EXPECT_EQ(a->State(), TransitionState::Shown);
}

// Both requests skip the animation, so each whole transition runs inside its call and the recorded
// order needs no frames. The show's callback comes after the listeners of the show-complete event,
// not before them.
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

// A scene with a learner (control and camera), a hub and a canvas of panels.
class PanelSupervisorWorldTest : public PanelSupervisorTest {
 protected:
  void SetUp() override {
    PanelSupervisorTest::SetUp();
    hub = engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    // The hub starts out running, so a stopped hub later in a test can be put down to the panels'
    // holds.
    hub->SetIsRunning(true);
    engine::SceneObject* body = engine::SceneObject::Create("Player");
    camera = engine::SceneObject::CreateChild("Camera", *body);
    control = body->AddComponent<PlayerControl>();
    control->debug = false;
    body->AddComponent<Player>();
  }
  // This overload hides the one-argument AddPanel of the base fixture, hence the qualified call.
  // The flags are set before the supervisor exists, so they are in place for the first transition.
  SteppedPanel* AddPanel(const std::string& name, bool block, bool mouse, bool sim) {
    SteppedPanel* panel = PanelSupervisorTest::AddPanel(name);
    panel->blockForWorld = block;
    panel->freeMouse = mouse;
    panel->pauseSim = sim;
    return panel;
  }
  // Fits only scenes in which each open panel has all three flags set. The supervisor's counters
  // count panels, but the effects are switched once: with two panels open the counters read 2, the
  // hub is stopped and the control's pause counter is 1, not 2.
  void ExpectHeldBy(int panels) {
    PanelSupervisor& s = PanelSupervisor::Instance();
    EXPECT_EQ(s.WorldBlockers(), panels);
    EXPECT_EQ(s.MouseFreers(), panels);
    EXPECT_EQ(s.SimPausers(), panels);
    EXPECT_EQ(hub->IsRunning(), panels == 0);
    EXPECT_EQ(control->PauseCounter(), panels > 0 ? 1 : 0);
    engine::SceneObject* blocker = s.MainCameraRaycastBlocker();
    // The blocker can be null, for instance before anything has blocked the world, so its active
    // state is checked only when it exists.
    if (blocker) {
      EXPECT_EQ(blocker->activeSelf(), panels > 0);
    }
  }

  BrisdalSim* hub = nullptr;
  PlayerControl* control = nullptr;
  engine::SceneObject* camera = nullptr;
};

TEST_F(PanelSupervisorWorldTest, OverlappingPanelsPauseOnceAndReleaseWithTheLast) {
  AddPanel("A", true, true, true);
  AddPanel("B", true, true, true);
  PanelSupervisor& supervisor = Supervisor();
  supervisor.ShowPanel("A");
  // The show is still animating here, which shows that the holds are taken when the transition
  // starts and not when it completes.
  ExpectHeldBy(1);
  supervisor.ShowPanel("B", nullptr, true);
  ExpectHeldBy(2);
  EXPECT_EQ(control->PauseCounter(), 1);  // the control is paused once for both
  Frames(40);
  supervisor.HidePanel("A");
  ExpectHeldBy(1);
  supervisor.HidePanel("B");  // released when the last one starts hiding
  ExpectHeldBy(0);
  EXPECT_TRUE(log.Contains("=> SIM paused by PanelSupervisor"));
  EXPECT_TRUE(log.Contains("=> SIM unpaused by PanelSupervisor"));
}

// Each interruption reverses a transition that has not finished. The number of holders must go 1,
// 0, 1, 0 with the start of each transition, because waiting for completions that never come would
// leave the counters off.
TEST_F(PanelSupervisorWorldTest, InterruptedTransitionsStayBalanced) {
  SteppedPanel* a = AddPanel("A", true, true, true);
  PanelSupervisor& supervisor = Supervisor();
  supervisor.ShowPanel("A");
  Frames(5);
  supervisor.HidePanel("A");  // interrupts the show
  EXPECT_EQ(a->State(), TransitionState::HideTransition);
  ExpectHeldBy(0);
  Frames(5);
  supervisor.ShowPanel("A");  // interrupts the hide
  ExpectHeldBy(1);
  Frames(40);
  EXPECT_EQ(a->State(), TransitionState::Shown);
  supervisor.HidePanel("A", nullptr, true);
  ExpectHeldBy(0);
}

TEST_F(PanelSupervisorWorldTest, CountersFollowTheOpenPanelsThroughAShowHideStorm) {
  std::vector<SteppedPanel*> panels;
  for (int i = 0; i < 6; ++i) panels.push_back(AddPanel("P" + std::to_string(i), true, true, true));
  PanelSupervisor& supervisor = Supervisor();
  // A fixed seed makes the sequence repeatable, so a failing step number can be reached again.
  engine::SeededRandom random(7);
  for (int step = 0; step < 400; ++step) {
    const int index = random.Next(0, 6);
    const std::string name = "P" + std::to_string(index);
    switch (random.Next(0, 5)) {
      case 0:
        supervisor.ShowPanel(name);
        break;
      case 1:
        supervisor.HidePanel(name);
        break;
      case 2:
        supervisor.ShowPanel(name, nullptr, true);
        break;
      case 3:
        supervisor.HidePanel(name, nullptr, true);
        break;
      default:
        Frames(random.Next(1, 8));
        break;
    }
    // The expected count is worked out from the panels' own states and not from the supervisor's
    // records, so the two can disagree. A panel in its hide transition already counts as closed,
    // since its holds end when the hide starts.
    int open = 0;
    for (SteppedPanel* p : panels) open += p->IsShownOrInShowTransision() ? 1 : 0;
    // ASSERT stops at the first step that diverges, because later steps would only repeat the same
    // imbalance.
    ASSERT_EQ(supervisor.WorldBlockers(), open) << "step " << step;
    ASSERT_EQ(supervisor.MouseFreers(), open) << "step " << step;
    ASSERT_EQ(supervisor.SimPausers(), open) << "step " << step;
    ASSERT_EQ(hub->IsRunning(), open == 0) << "step " << step;
    ASSERT_EQ(control->PauseCounter(), open > 0 ? 1 : 0) << "step " << step;
  }
  // Some of these panels may be hidden already. Hiding them again must leave the counters at 0 and
  // not push them below it.
  for (int i = 0; i < 6; ++i) supervisor.HidePanel("P" + std::to_string(i));
  Frames(40);
  ExpectHeldBy(0);
}

TEST_F(PanelSupervisorWorldTest, APanelDestroyedWhileShownGivesBackWhatItHeld) {
  SteppedPanel* a = AddPanel("A", true, true, true);
  // The timer has none of the three flags, so A stays the only holder while both panels are shown.
  // Its group is set before the supervisor wakes, because registration is what creates the group's
  // record.
  AddPanel("Timer", false, false, false)->inGroup = PanelGroup::Time;
  a->groupsToHideWhenActive = PanelGroup::Time;
  PanelSupervisor& supervisor = Supervisor();
  supervisor.ShowPanel("Timer", nullptr, true);
  supervisor.ShowPanel("A", nullptr, true);
  ExpectHeldBy(1);
  // A skipped show hides the groups without animation too.
  EXPECT_EQ(supervisor.GetPanel("Timer")->State(), TransitionState::Hidden);
  Frames(40);
  // A is destroyed while still shown, without a hide request, so its holds and its hidden group
  // can only be given back by the removal itself.
  engine::DestroyImmediate(&a->Owner());
  ExpectHeldBy(0);
  // The group it hid comes back.
  EXPECT_EQ(supervisor.GetPanel("Timer")->State(), TransitionState::Shown);
}

// The hub goes first, so the panel's release finds nothing to restart. The counter must still fall
// to 0, and the failed lookup must stay out of the log, as during scene teardown this order is
// ordinary.
TEST_F(PanelSupervisorWorldTest, APanelGoingAfterTheHubLogsNoMissingHub) {
  SteppedPanel* a = AddPanel("A", false, false, true);
  PanelSupervisor& supervisor = Supervisor();
  supervisor.ShowPanel("A", nullptr, true);
  engine::DestroyImmediate(&hub->Owner());
  engine::DestroyImmediate(&a->Owner());
  EXPECT_EQ(supervisor.SimPausers(), 0);
  EXPECT_FALSE(log.Contains("Could not find BrisdalSim GameObject"));
}

// A kind that moves between positions while shown and reports a show transition each time.
class MovingPanel : public SteppedPanel {
 public:
  // Reports a show start and a completed show with no hide in between. A supervisor that counted
  // transitions would go up by one with each call and never come back to 0 on the single hide.
  void MoveTo() {
    UpdateTransitionState(TransitionState::ShowTransition, false);
    UpdateTransitionState(TransitionState::Shown, false);
  }
};

TEST_F(PanelSupervisorWorldTest, ASecondShowReportWithoutAHideTakesNoSecondHold) {
  MovingPanel* panel =
      engine::SceneObject::CreateChild("Mover", *canvas)->AddComponent<MovingPanel>();
  panel->blockForWorld = panel->freeMouse = panel->pauseSim = true;
  PanelSupervisor& supervisor = Supervisor();
  supervisor.ShowPanel("Mover", nullptr, true);
  panel->MoveTo();
  panel->MoveTo();
  ExpectHeldBy(1);
  supervisor.HidePanel("Mover", nullptr, true);
  ExpectHeldBy(0);
}

// Loose has all three flags but is put straight into Shown without a show transition, so it never
// takes a hold. Its hide still reports a start, and if that lowered the counters, A's holds would
// be lost while A is open.
TEST_F(PanelSupervisorWorldTest, AHideReportOfAPanelThatNeverShowedReleasesNothing) {
  AddPanel("A", true, true, true);
  SteppedPanel* loose = AddPanel("Loose", true, true, true);
  PanelSupervisor& supervisor = Supervisor();
  supervisor.ShowPanel("A", nullptr, true);
  // A panel shown before the supervisor registered it: its hide must not end A's holds.
  loose->UpdateTransitionState(TransitionState::Shown, true);
  supervisor.HidePanel("Loose", nullptr, true);
  ExpectHeldBy(1);
}

TEST_F(PanelSupervisorWorldTest, BlockerSitsJustBeyondTheNearPlaneAndCoversTheView) {
  auto* lens = camera->AddComponent<engine::Camera>();
  // The lens values are set before the first show, because the blocker is placed from the camera
  // when the world gets blocked. An aspect of 2 keeps width and height apart, so swapping them
  // would fail the checks.
  lens->SetNearClipPlane(0.3f);
  lens->SetFieldOfView(60);
  lens->SetAspect(2);
  AddPanel("A", true, false, false);
  PanelSupervisor& supervisor = Supervisor();
  supervisor.ShowPanel("A", nullptr, true);
  engine::SceneObject* blocker = supervisor.MainCameraRaycastBlocker();
  ASSERT_NE(blocker, nullptr);
  EXPECT_EQ(blocker->Name(), "MainCameraWorldRaycastBlocker");
  EXPECT_EQ(blocker->Parent(), camera);
  EXPECT_TRUE(blocker->activeSelf());
  auto* box = blocker->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  // As a trigger the box does not push physical bodies that touch it.
  EXPECT_TRUE(box->isTrigger());
  const engine::Transform& t = blocker->GetTransform();
  EXPECT_NEAR(t.localPosition().z, 0.353f, 1e-5f);
  // Height of the view at the blocker's distance, using half of the 60 degree field of view: 2 *
  // 0.353 * tan(30°) is about 0.408. The aspect of 2 makes the width about 0.815. The distance
  // itself is 0.053 past the near plane at 0.3.
  const float height = 2 * 0.353f * std::tan(30.0f * 3.14159265f / 180);
  EXPECT_NEAR(t.localScale().y, height, 1e-4f);
  EXPECT_NEAR(t.localScale().x, height * 2, 1e-4f);
  EXPECT_FLOAT_EQ(t.localScale().z, 0.05f);
  EXPECT_EQ(supervisor.CustomCameraRaycastBlocker(), nullptr);  // no cinematic camera
  supervisor.HidePanel("A", nullptr, true);
  EXPECT_FALSE(blocker->activeSelf());
}

// The base fixture has neither player nor hub, so none of the effects can be applied. The holds
// are still counted and given back, and each effect that could not be applied leaves a log line,
// on the show as well as on the hide.
TEST_F(PanelSupervisorTest, WithoutPlayerOrHubTheCountersStillCount) {
  SteppedPanel* a = AddPanel("A");
  a->blockForWorld = a->freeMouse = a->pauseSim = true;
  PanelSupervisor& supervisor = Supervisor();
  supervisor.ShowPanel("A", nullptr, true);
  EXPECT_EQ(supervisor.WorldBlockers(), 1);
  EXPECT_EQ(supervisor.SimPausers(), 1);
  EXPECT_TRUE(
      log.Contains("=> Tried to call [BlockForWorld(bool)] but it's requirement "
                   "Player.Exists == true wasn't met."));
  EXPECT_TRUE(log.Contains(
      "=> Tried to set [Player.Instance.CameraControl.Pause(true, false)] but it doesn't exist."));
  EXPECT_TRUE(log.Contains(
      "=> Tried to set [BrisdalSim.Instance.IsRunning = false] but it doesn't exist."));
  supervisor.HidePanel("A", nullptr, true);
  EXPECT_EQ(supervisor.MouseFreers(), 0);
  EXPECT_TRUE(
      log.Contains("=> PanelSupervisor tried to set [BrisdalSim.Instance.IsRunning = true] "
                   "but it doesn't exist."));
}

class PanelGroupTest : public PanelSupervisorTest {
 protected:
  // The group has to be set before the supervisor wakes, since registration reads it to create the
  // group's record.
  SteppedPanel* Member(const std::string& name, PanelGroup group) {
    SteppedPanel* panel = AddPanel(name);
    panel->inGroup = group;
    return panel;
  }
};

TEST_F(PanelGroupTest, WhichGroupsAPanelHides) {
  struct Case {
    int hides;
    bool dialogHidden, hintHidden;
  };
  // The mask is matched by bits: 32 hides only the dialog, and adding 64 hides the hint too. With
  // 1, 3 or 0 no bit of either group is set and both stay, while -1 has all bits set and hides
  // both.
  const Case cases[] = {{32, true, false}, {1, false, false}, {3, false, false},
                        {-1, true, true},  {0, false, false}, {32 | 64, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hides);
    engine::Scenes::CreateScene("Groups" + std::to_string(c.hides));
    canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    SteppedPanel* dialog = Member("Dialog", PanelGroup::Dialog);
    SteppedPanel* hint = Member("Hint", PanelGroup::Hint);
    // In no group of its own: with -1 it would hide itself as well.
    SteppedPanel* hider = Member("Hider", static_cast<PanelGroup>(0));
    hider->groupsToHideWhenActive = static_cast<PanelGroup>(c.hides);
    // Created by hand and not through Supervisor(), because the loop needs the object itself to
    // destroy it at the end of the case.
    engine::SceneObject* supervisorObject = engine::SceneObject::Create("Supervisor");
    PanelSupervisor* supervisor = supervisorObject->AddComponent<PanelSupervisor>();
    supervisor->ShowPanel("Dialog", nullptr, true);
    supervisor->ShowPanel("Hint", nullptr, true);
    supervisor->ShowPanel("Hider", nullptr, true);
    EXPECT_EQ(dialog->State() == TransitionState::Hidden, c.dialogHidden);
    EXPECT_EQ(hint->State() == TransitionState::Hidden, c.hintHidden);
    Frames(40);
    supervisor->HidePanel("Hider", nullptr, true);
    Frames(40);
    // Both must be shown after the hider has gone, whether this mask hid them or left them alone.
    EXPECT_EQ(dialog->State(), TransitionState::Shown);
    EXPECT_EQ(hint->State(), TransitionState::Shown);
    // Clears the case away, so that the next one can use the same three panel names with a
    // supervisor of its own.
    engine::DestroyImmediate(canvas);
    engine::DestroyImmediate(supervisorObject);
  }
}

// Dialog, Named and Never share one group but enter it differently: shown, hidden by name, and not
// yet requested at all. When the last hider goes, the group's return shows the first and the
// third, and a hide by name outlasts it.
TEST_F(PanelGroupTest, AGroupComesBackOnlyWhenNoPanelHidesItAnyMore) {
  SteppedPanel* dialog = Member("Dialog", PanelGroup::Dialog);
  SteppedPanel* named = Member("Named", PanelGroup::Dialog);
  SteppedPanel* never = Member("Never", PanelGroup::Dialog);
  Member("First", PanelGroup::InfoScreen)->groupsToHideWhenActive = PanelGroup::Dialog;
  Member("Second", PanelGroup::Hint)->groupsToHideWhenActive = PanelGroup::Dialog;
  PanelSupervisor& supervisor = Supervisor();
  supervisor.ShowPanel("Dialog", nullptr, true);
  supervisor.ShowPanel("Named", nullptr, true);
  supervisor.HidePanel("Named", nullptr, true);  // hidden by name: stays hidden
  supervisor.ShowPanel("First", nullptr, true);
  supervisor.ShowPanel("Second", nullptr, true);
  Frames(40);
  EXPECT_EQ(dialog->State(), TransitionState::Hidden);
  supervisor.HidePanel("First", nullptr, true);
  EXPECT_EQ(dialog->State(), TransitionState::Hidden);  // Second still hides the group
  EXPECT_TRUE(log.Contains("=> Unhiding group Dialog. Panel count: 2"));
  supervisor.HidePanel("Second", nullptr, true);
  EXPECT_EQ(dialog->State(), TransitionState::Shown);
  EXPECT_EQ(never->State(), TransitionState::Shown);  // never shown, shown now
  EXPECT_EQ(named->State(), TransitionState::Hidden);
}

TEST_F(PanelGroupTest, ShowOnStartRunsAtTheEndOfTheFirstFrame) {
  SteppedPanel* hider = Member("Hider", PanelGroup::InfoScreen);
  hider->showOnStart = true;
  hider->instantShowOnStart = true;
  hider->groupsToHideWhenActive = PanelGroup::Dialog;
  SteppedPanel* dialog = Member("Dialog", PanelGroup::Dialog);
  dialog->showOnStart = true;
  PanelSupervisor& supervisor = Supervisor();
  // The group records have no hiders yet at wake-up: no error.
  EXPECT_FALSE(log.Contains("is marked for \"ShowOnStart\""));
  EXPECT_EQ(hider->State(), TransitionState::Hidden);
  Frames(1);
  EXPECT_EQ(hider->State(), TransitionState::Shown);
  // The hider is already shown and hides this panel's group, yet the dialog is on its way in.
  // Being in a hidden group does not refuse a show request that comes afterwards.
  EXPECT_EQ(dialog->State(), TransitionState::ShowTransition);
  (void)supervisor;
}

// Shows a panel from its Init, while the supervisor is still waking.
class ShowingSubScript : public engine::Component, public ISupervisedPanelSubScript {
 public:
  void Init() override {
    // A panel reads as Shown until it is initialised, so Init has to come first to make it Hidden.
    // Only then is the Show below a real transition that enters the panel as a hider of its
    // groups.
    panel->Init();
    panel->Show(nullptr, true);
  }
  SteppedPanel* panel = nullptr;
};

// Sub-scripts run before the panels are initialised, so the hider is open and recorded against the
// Dialog group by the time the dialog's start flag is examined. In the previous test no such hider
// exists yet and no error appears.
TEST_F(PanelGroupTest, TheShowOnStartErrorNeedsAHiderAtWakeUp) {
  SteppedPanel* hider = Member("Hider", PanelGroup::InfoScreen);
  hider->groupsToHideWhenActive = PanelGroup::Dialog;
  hider->Owner().AddComponent<ShowingSubScript>()->panel = hider;
  SteppedPanel* dialog = Member("Dialog", PanelGroup::Dialog);
  dialog->showOnStart = true;
  Supervisor();
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "=> Dialog is marked for \"ShowOnStart\", but another panel with "
                      "\"ShowOnStart\" is hiding its guiGroup \"Dialog\". Consider deactivating "
                      "\"ShowOnStart\" if hiding was intended."),
            1);
}

class SubScript : public engine::Component, public ISupervisedPanelSubScript {
 public:
  void Init() override { ++inits; }
  int inits = 0;
};

TEST_F(PanelSupervisorTest, SubScriptsAreInitialisedBeforeThePanels) {
  SteppedPanel* a = AddPanel("A");
  auto* script = a->Owner().AddComponent<SubScript>();
  // Starts as Hidden, the state an initialised panel would have. The final check for Shown
  // therefore fails both when the probe never runs and when it runs too late.
  TransitionState seen = TransitionState::Hidden;
  struct Probe : engine::Component, ISupervisedPanelSubScript {
    SteppedPanel* panel = nullptr;
    TransitionState* seen = nullptr;
    void Init() override { *seen = panel->State(); }
  };
  auto* probe = a->Owner().AddComponent<Probe>();
  // The pointers must be set before the supervisor is created, because its wake-up calls the
  // probe's Init, which dereferences them.
  probe->panel = a;
  probe->seen = &seen;
  Supervisor();
  EXPECT_EQ(script->inits, 1);
  EXPECT_EQ(seen, TransitionState::Shown);  // the panel was not initialised yet
}

TEST_F(PanelSupervisorTest, TheCanvasReporterRegistersActivePanelsOfALateCanvas) {
  PanelSupervisor& supervisor = Supervisor();
  Frames(1);  // past the supervisor's own start
  engine::SceneObject* late = engine::SceneObject::Create("LateCanvas");
  // The canvas stays inactive while it is being filled, so the reporter wakes only on the later
  // SetActive(true), when its children are in place.
  late->SetActive(false);
  late->AddComponent<engine::ui::Canvas>();
  late->AddComponent<PanelSupervisionCanvasReporter>();
  SteppedPanel* on = engine::SceneObject::CreateChild("On", *late)->AddComponent<SteppedPanel>();
  on->showOnStart = true;
  engine::SceneObject* offObject = engine::SceneObject::CreateChild("Off", *late);
  offObject->AddComponent<SteppedPanel>();
  offObject->SetActive(false);
  auto* script = engine::SceneObject::CreateChild("Script", *late)->AddComponent<SubScript>();
  late->SetActive(true);
  Frames(2);
  EXPECT_TRUE(supervisor.PanelExists("On"));
  EXPECT_FALSE(supervisor.PanelExists("Off"));
  // The panel is marked to show on start, but the supervisor's start has already passed, so the
  // mark has no effect on a canvas that arrives late.
  EXPECT_EQ(on->State(), TransitionState::Hidden);  // initialised, not shown on start
  EXPECT_EQ(script->inits, 1);
}

// Both objects carry the same name, but only the first is registered. Removal must compare the
// panel itself and not just the name, or destroying the second would drop the first from the
// registry.
TEST_F(PanelSupervisorTest, DestroyingARejectedDuplicateKeepsTheRegisteredPanel) {
  SteppedPanel* first = AddPanel("Same");
  SteppedPanel* second = AddPanel("Same");
  PanelSupervisor& supervisor = Supervisor();
  engine::DestroyImmediate(&second->Owner());
  EXPECT_TRUE(supervisor.PanelExists("Same"));
  EXPECT_EQ(supervisor.GetPanel("Same"), first);
}

TEST_F(PanelSupervisorTest, DelayedRequestsLookThePanelUpWhenTheyFire) {
  PanelSupervisor& supervisor = Supervisor();
  bool done = false;
  supervisor.ShowPanelDelayed(
      "Later", 0.2f, [&] { done = true; }, true);
  SteppedPanel* later = AddPanel("Later");
  // The supervisor's wake-up has passed, so this panel is registered and initialised by hand. The
  // request above was made before the panel existed and must still find it when the delay ends.
  supervisor.AddPanel(*later);
  later->Init();
  Frames(20);
  EXPECT_EQ(later->State(), TransitionState::Shown);
  EXPECT_TRUE(done);
  supervisor.HidePanelDelayed("Later", 0.1f, nullptr, std::optional<float>(0.1f));
  // These frames have to cover both the 0.1 delay and the 0.1 hide that follows it.
  Frames(20);
  EXPECT_EQ(later->State(), TransitionState::Hidden);
  EXPECT_TRUE(later->HidingItSelf());
}

TEST_F(PanelSupervisorTest, OverrideGivesEveryPanelTheSupervisorsTraceLevel) {
  SteppedPanel* a = AddPanel("A");
  auto* object = engine::SceneObject::Create("Supervisor");
  // The object is inactive while the fields are set, so the supervisor wakes on SetActive(true)
  // with the override in place. Supervisor() would wake it with the defaults, and the panel would
  // already be registered at its own level.
  object->SetActive(false);
  auto* supervisor = object->AddComponent<PanelSupervisor>();
  supervisor->overrideDebugInPanels = true;
  supervisor->debugLevel = TraceLevel::Off;
  object->SetActive(true);
  EXPECT_EQ(a->DebugLevel(), TraceLevel::Off);
}

}  // namespace
}  // namespace Core::Gui::PanelSupervision
