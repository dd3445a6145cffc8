/*
 * Checks the countdown in three settings: the text format alone, a timer on a bare object stepped
 * frame by frame, and a scene built from JSON whose label and bar are bound to the timer. The
 * fixture's Set loads a budget with a callback that counts time-outs, and a listener added in
 * SetUp counts change notices per property name. Tests then advance time with Frames in steps of
 * 1/60 s and read the timer's getters, so the expected values follow from frames divided by 60.
 */
#include "game/scenarios/universal_timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/property_changed_event_args.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The countdown on its panel object, with what its bound views were last told.
class UniversalTimerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    timer = engine::SceneObject::Create(UniversalTimer::kPanelName)->AddComponent<UniversalTimer>();
    // Attached before a test sets its budget, so the notices of the first SetTimer are counted
    // too.
    timer->PropertyChanged()->AddListener(
        [this](engine::Object*, const Core::PropertyBindingSystem::PropertyChangedEventArgs& args) {
          ++notified[args.PropertyName()];
        });
  }

  // Sets the budget with a callback that counts the time-outs.
  void Set(float seconds) {
    timer->SetTimer(seconds, [this] { ++timeOuts; });
  }

  UniversalTimer* timer = nullptr;
  int timeOuts = 0;
  std::map<std::string, int> notified;
};

TEST(UniversalTimerFormat, WholeMinutesAndTheWholeSecondsWithinTheMinute) {
  struct Case {
    float seconds;
    const char* shown;
  };
  // 599.6 tells flooring from rounding, which would show 10:00. 3600 shows that minutes run past
  // 59, and -3 that a negative time is shown as zero.
  for (const Case& c : {Case{600.0f, "10:00"}, Case{605.7f, "10:05"}, Case{599.6f, "09:59"},
                        Case{59.99f, "00:59"}, Case{61.0f, "01:01"}, Case{0.4f, "00:00"},
                        Case{0.0f, "00:00"}, Case{3600.0f, "60:00"}, Case{-3.0f, "00:00"}}) {
    EXPECT_EQ(UniversalTimer::Format(c.seconds), c.shown) << c.seconds << " s";
  }
}

TEST_F(UniversalTimerTest, SetShowsTheFullBudgetAndCountsOnlyAfterTheStart) {
  Set(600);
  EXPECT_EQ(timer->TimeLeftString(), "10:00");
  EXPECT_FLOAT_EQ(timer->FillAmount(), 1.0f);
  // A name that was not notified reads as 0 from the map, so a missing notice fails the check.
  EXPECT_GT(notified["TimeLeftString"], 0) << "the panel's text is told";
  EXPECT_GT(notified["FillAmount"], 0) << "the panel's fill is told";
  EXPECT_FALSE(timer->IsRunning());
  Frames(30, kFrame);
  EXPECT_FLOAT_EQ(timer->GetTimeLeft(), 600.0f) << "a set timer waits for its start";

  timer->StartTimer();
  Frames(24, kFrame);  // 0.4 s
  // 600 - 0.4 = 599.6, floored to 599 = 9 * 60 + 59: the text drops a whole second as soon as the
  // count begins.
  EXPECT_EQ(timer->TimeLeftString(), "09:59");
  EXPECT_NEAR(timer->GetTimeLeft(), 599.6f, 1e-3f);
  EXPECT_NEAR(timer->FillAmount(), 599.6f / 600.0f, 1e-6f);

  timer->StopTimer();
  Frames(60, kFrame);
  EXPECT_NEAR(timer->GetTimeLeft(), 599.6f, 1e-3f) << "a pause keeps the remaining time";
  timer->StartTimer();
  Frames(60, kFrame);
  EXPECT_NEAR(timer->GetTimeLeft(), 598.6f, 1e-3f);
}

TEST_F(UniversalTimerTest, StandsStillWhileGameTimeIsStopped) {
  Set(30);
  timer->StartTimer();
  // With a scale of 0 Update still runs but subtracts a step of 0. At a scale of 2, 30 frames last
  // 0.5 s and count as 1 s, so 30 becomes 29.
  engine::Time::SetTimeScale(0);
  Frames(120, kFrame);
  EXPECT_FLOAT_EQ(timer->GetTimeLeft(), 30.0f);
  engine::Time::SetTimeScale(2);
  Frames(30, kFrame);
  EXPECT_NEAR(timer->GetTimeLeft(), 29.0f, 1e-3f);
  // The scale belongs to engine::Time and not to the timer, so it is put back by hand.
  engine::Time::SetTimeScale(1);
}

TEST_F(UniversalTimerTest, APenaltyDrainsQuicklyThenTheCountRunsAtNormalSpeed) {
  Set(600);
  timer->StartTimer();
  timer->ReduceTime(200, 310);
  EXPECT_TRUE(timer->InReduceMode());
  int frames = 0;
  // The mark is 600 - 200 = 400 and a frame takes 310 / 60, about 5.17 s: 38 frames take 196.3 s
  // and 39 take 201.5 s. The limit of 600 frames ends the loop if the count stands still.
  while (timer->GetTimeLeft() > 400.0f && frames < 600) {
    Frames(1, kFrame);
    ++frames;
  }
  // 200 s at 310 times real speed is about 0.65 s, here 39 frames.
  EXPECT_NEAR(frames * kFrame, 200.0f / 310.0f, 2 * kFrame);
  const float fastStep = 310 * kFrame;
  EXPECT_GE(timer->GetTimeLeft(), 400.0f - fastStep) << "overshoot of at most one frame's step";

  // The mode is cleared by the next Update that finds the time at or below the mark, so one more
  // frame is needed before the flag can be checked.
  Frames(1, kFrame);
  EXPECT_FALSE(timer->InReduceMode());
  const float after = timer->GetTimeLeft();
  Frames(60, kFrame);
  EXPECT_NEAR(timer->GetTimeLeft(), after - 1.0f, 1e-3f) << "normal speed after the penalty";
  EXPECT_EQ(timeOuts, 0);
}

TEST_F(UniversalTimerTest, APenaltyBeyondTheRemainingTimeEndsInOneTimeOut) {
  Set(30);
  timer->StartTimer();
  timer->ReduceTime(200, 310);
  // The mark of 30 - 200 = -170 lies beyond zero, so the fast count runs into the time-out in the
  // sixth frame. The other frames find the timer stopped, which keeps the callback at one call.
  Frames(120, kFrame);
  EXPECT_EQ(timeOuts, 1);
  EXPECT_FLOAT_EQ(timer->GetTimeLeft(), 0.0f);
  EXPECT_EQ(timer->TimeLeftString(), "00:00");
  EXPECT_FLOAT_EQ(timer->FillAmount(), 0.0f);
  EXPECT_FALSE(timer->IsRunning());
  EXPECT_FALSE(timer->InReduceMode());
}

TEST_F(UniversalTimerTest, ARestartFromInsideTheCallbackIsUndoneAndOneAfterItCounts) {
  timer->SetTimer(0.5f, [this] {
    ++timeOuts;
    timer->StartTimer();
  });
  timer->StartTimer();
  // The budget is gone after about 30 frames. With 0 s left, a restart that held would time out
  // again in the frames that follow, so a count of 1 shows that it did not.
  Frames(90, kFrame);
  EXPECT_EQ(timeOuts, 1);
  EXPECT_FALSE(timer->IsRunning()) << "the time-out stops the count after its callback";

  // Also replaces the restarting callback. 1 s less 30 frames leaves 0.5 s.
  Set(1);
  timer->StartTimer();
  Frames(30, kFrame);
  EXPECT_NEAR(timer->GetTimeLeft(), 0.5f, 1e-3f);
}

TEST_F(UniversalTimerTest, ABudgetOfNothingShowsAnEmptyFillAndRunsOutAtOnce) {
  Set(0);
  EXPECT_FALSE(std::isnan(timer->FillAmount())) << "0 / 0 is no fill";
  EXPECT_FLOAT_EQ(timer->FillAmount(), 0.0f);
  EXPECT_EQ(timer->TimeLeftString(), "00:00");
  // The warning comes from SetTimer, before the timer is started.
  EXPECT_TRUE(log.Contains("runs out at the first counted frame"));
  timer->StartTimer();
  Frames(1, kFrame);
  EXPECT_EQ(timeOuts, 1);
  EXPECT_FALSE(std::isnan(timer->FillAmount()));
}

TEST_F(UniversalTimerTest, RunningOutWithoutACallbackIsLoggedAndStops) {
  // nullptr makes an empty std::function, which sends Update to its warning branch. 0.1 s is 6
  // frames; 12 leave room for rounding.
  timer->SetTimer(0.1f, nullptr);
  timer->StartTimer();
  Frames(12, kFrame);
  EXPECT_TRUE(log.Contains("no callback was set"));
  EXPECT_FALSE(timer->IsRunning());
  EXPECT_FLOAT_EQ(timer->GetTimeLeft(), 0.0f);
}

// The panel's label and bar read the countdown through property binders, as the scene wires them.
class UniversalTimerPanelTest : public testsupport::EngineTest {};

TEST_F(UniversalTimerPanelTest, TheBoundLabelAndBarFollowTheCount) {
  // Each binder sits on the child that it feeds and names a property of the timer on the parent.
  // The property names must match those that the timer registers, since the binding goes by name.
  auto doc = nlohmann::json::parse(R"({"objects": [
    {"name": "TimerPanel", "components": [{"type": "UniversalTimer"}], "children": [
      {"name": "Time", "components": [
        {"type": "Engine.UI.Text"},
        {"type": "Core.PropertyBindingSystem.PropertyBinder", "fields": {
          "bindingTarget": {"ref": "TimerPanel"}, "bindingComponentName": "UniversalTimer",
          "bindingPropertyName": "TimeLeftString",
          "valueChangeEventMapper": {"conversionTarget": 4, "stringEvent": [
            {"target": {"ref": "TimerPanel/Time"}, "component": "Engine.UI.Text",
             "method": "SetText"}]}}}]},
      {"name": "Fill", "components": [
        {"type": "Engine.UI.Image", "fields": {"type": "Filled"}},
        {"type": "Core.PropertyBindingSystem.PropertyBinder", "fields": {
          "bindingTarget": {"ref": "TimerPanel"}, "bindingComponentName": "UniversalTimer",
          "bindingPropertyName": "FillAmount",
          "valueChangeEventMapper": {"conversionTarget": 3, "singleEvent": [
            {"target": {"ref": "TimerPanel/Fill"}, "component": "Engine.UI.Image",
             "method": "SetFillAmount"}]}}}]}]}]})");
  // Captures from before the load, so that warnings given while the scene is built and wakes are
  // counted.
  testsupport::LogCapture log;
  // Loaded the way content is: the scene wakes once its fields are set.
  engine::Scenes::RegisterBuilder("TimerPanelScene", [doc](engine::Scene& scene) {
    engine::SceneFile::Build(scene, doc, "timer.json");
  });
  ASSERT_TRUE(engine::Scenes::LoadScene("TimerPanelScene", engine::LoadSceneMode::Additive));
  Frames(1, kFrame);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "the binders find their source";
  auto* timer = engine::Scenes::Find("TimerPanel")->GetComponent<UniversalTimer>();
  auto* label = engine::Scenes::Find("Time")->GetComponent<engine::ui::Text>();
  auto* bar = engine::Scenes::Find("Fill")->GetComponent<engine::ui::Image>();
  timer->SetTimer(30, [] {});
  timer->StartTimer();
  // No frame has passed since SetTimer: it writes the observables itself, and the bound views
  // follow within that call.
  EXPECT_EQ(label->text(), "00:30");
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
  // 900 frames are 15 s, half of the budget of 30, hence a fill of 0.5.
  Frames(60 * 15, kFrame);
  EXPECT_EQ(label->text(), "00:15");
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.01f);
}

}  // namespace
