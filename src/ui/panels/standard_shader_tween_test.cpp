/*
 * Runs a StandardShaderTween on a parent object against a material worn by its child, and reads
 * the results back from that same material. AddTween prepares the component with a half-second
 * linear run and logs its events in `raised`; each test then issues requests and steps the engine
 * with Frames. The frame counts depend on that setup: one run takes 30 steps of kStep, so changing
 * the duration or the step means recounting them.
 */
#include "ui/panels/standard_shader_tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace Core::Tweening {
namespace {

using engine::Color;
using State = StandardShaderTween::TransitionState;
// With a 0.5 s run this gives 30 frames, each moving red by 0.8 / 30, about 0.027.
constexpr float kStep = 1.0f / 60.0f;

class MaterialTransitionTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    lamp = engine::SceneObject::Create("Lamp");
    bulb = engine::SceneObject::CreateChild("Bulb", *lamp);
    material = std::make_shared<engine::Material>("Glass", "Standard");
    material->SetColor("_Color", kOwn);
    material->SetColor("_EmissionColor", Color(0, 0, 0, 1));
    bulb->AddComponent<engine::Renderer>()->SetMaterials({material});
  }

  // The parent is inactive while the component is added, so `configure` has finished before
  // activation. Listeners are attached afterwards, so an event raised by the activation itself
  // would not be recorded.
  template <class F>
  StandardShaderTween* AddTween(F&& configure) {
    lamp->SetActive(false);
    auto* tween = lamp->AddComponent<StandardShaderTween>();
    tween->duration = 0.5f;
    tween->easeType = Gui::Animation::Easing::Linear;
    tween->endValues.MaterialColor = kEnd;
    configure(*tween);
    lamp->SetActive(true);
    for (auto* event : {&tween->events.OnAnimateIn(), &tween->events.OnAnimateInCompleted(),
                        &tween->events.OnAnimateOut(), &tween->events.OnAnimateOutCompleted()}) {
      const std::string name = event == &tween->events.OnAnimateIn()            ? "in"
                               : event == &tween->events.OnAnimateInCompleted() ? "in done"
                               : event == &tween->events.OnAnimateOut()         ? "out"
                                                                                : "out done";
      // The name is captured by value because the local string dies with each pass, before the
      // listener fires.
      event->AddListener([this, name] { raised.push_back(name); });
    }
    return tween;
  }
  StandardShaderTween* AddTween() {
    return AddTween([](StandardShaderTween&) {});
  }

  // The alphas differ, 0.5 against 1, so a result shows which of the two colours its alpha came
  // from.
  const Color kOwn{0.2f, 0.2f, 0.2f, 0.5f};
  const Color kEnd{1, 0.6f, 0, 1};
  engine::SceneObject* lamp = nullptr;
  engine::SceneObject* bulb = nullptr;
  engine::MaterialPtr material;
  std::vector<std::string> raised;
};

TEST_F(MaterialTransitionTest, RunsToTheEndValuesAndBackRaisingTheEventsOfEachDirection) {
  StandardShaderTween* tween = AddTween();
  int completions = 0;
  tween->AnimateIn(false, [&] { ++completions; });
  EXPECT_EQ(tween->State(), State::IsAnimatingToEnd);
  Frames(15, kStep);
  // Halfway in, red should be 0.6; the tolerance of 0.03 allows for about one frame of drift.
  EXPECT_NEAR(material->color().r, 0.2f + 0.8f * 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(material->color().a, 0.5f) << "ColorOnly keeps the remembered alpha";
  Frames(20, kStep);
  EXPECT_EQ(tween->State(), State::IsAtEnd);
  EXPECT_EQ(material->color(), Color(1, 0.6f, 0, 0.5f));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(raised, (std::vector<std::string>{"in", "in done"}));

  tween->AnimateIn();  // already there
  EXPECT_EQ(tween->State(), State::IsAtEnd);
  tween->AnimateOut(false, [&] { ++completions; });
  EXPECT_EQ(tween->State(), State::IsAnimatingToStart);
  Frames(2, kStep);
  // Two frames back from 1.0 leave red near 0.95; a way back starting from 0.2 would fail here.
  EXPECT_GT(material->color().r, 0.9f) << "the way back starts at the end values";
  Frames(35, kStep);
  EXPECT_EQ(tween->State(), State::IsAtStart);
  EXPECT_EQ(material->color(), kOwn);
  EXPECT_EQ(completions, 2);
  // One pair per direction is listed, so the repeated AnimateIn at the end raised nothing.
  EXPECT_EQ(raised, (std::vector<std::string>{"in", "in done", "out", "out done"}));
  EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0) << "a finished run leaves no tween";
}

TEST_F(MaterialTransitionTest, ARequestAgainstARunningRunReversesItInPlace) {
  StandardShaderTween* tween = AddTween();
  tween->AnimateIn();
  Frames(12, kStep);
  const float reached = material->color().r;
  tween->AnimateOut();
  EXPECT_EQ(tween->State(), State::IsAnimatingToStart);
  Frames(1, kStep);
  EXPECT_LT(material->color().r, reached) << "it turns back from where it was";
  // 1 + 14 = 15 frames cover the 12 already run with some slack, but are only half of a
  // full-length way back.
  Frames(14, kStep);
  EXPECT_EQ(tween->State(), State::IsAtStart) << "back over the part already run";
  EXPECT_EQ(material->color(), kOwn);
}

// No frame is stepped here: state, colour and callback must all be settled before each call
// returns.
TEST_F(MaterialTransitionTest, InstantRequestsJumpToTheirEndAndComplete) {
  StandardShaderTween* tween = AddTween();
  int completions = 0;
  tween->AnimateIn(true, [&] { ++completions; });
  EXPECT_EQ(tween->State(), State::IsAtEnd);
  EXPECT_EQ(material->color(), Color(1, 0.6f, 0, 0.5f));
  tween->AnimateOut(true, [&] { ++completions; });
  EXPECT_EQ(tween->State(), State::IsAtStart);
  EXPECT_EQ(material->color(), kOwn);
  EXPECT_EQ(completions, 2);
}

TEST_F(MaterialTransitionTest, ALoopingRunRefusesRequestsUntilStopped) {
  StandardShaderTween* tween = AddTween([](StandardShaderTween& t) {
    // A count of -1 makes the run endless and Yoyo makes it alternate, so the state is compared
    // with `before` instead of a fixed value.
    t.loopCount = -1;
    t.loopType = Gui::Animation::Looping::Yoyo;
  });
  tween->AnimateIn();
  Frames(40, kStep);
  const State before = tween->State();
  tween->AnimateOut();
  tween->AnimateIn();
  EXPECT_EQ(tween->State(), before);
  EXPECT_GE(
      log.Count(engine::LogLevel::Warning, "Tween is looping, cannot interupt unless you stop it."),
      1);
}

TEST_F(MaterialTransitionTest, AStopAtRestResetsAtOnceAndDuringARunAtTheNextArrivalAtTheStart) {
  StandardShaderTween* tween = AddTween();
  tween->AnimateIn(true, nullptr);
  tween->Stop();
  EXPECT_EQ(tween->State(), State::IsAtStart);
  EXPECT_EQ(material->color(), kOwn);

  tween->AnimateIn();
  Frames(5, kStep);
  tween->Stop();
  // During a run Stop only leaves a pending flag. The run still goes on to its end, and the flag
  // survives until the way back arrives at the start.
  EXPECT_TRUE(tween->ResetOnNextStart());
  Frames(40, kStep);
  EXPECT_EQ(tween->State(), State::IsAtEnd) << "arriving at the end does not reset";
  EXPECT_TRUE(tween->ResetOnNextStart());
  int completions = 0;
  tween->AnimateOut(false, [&] { ++completions; });
  Frames(40, kStep);
  EXPECT_EQ(tween->State(), State::IsAtStart);
  EXPECT_FALSE(tween->ResetOnNextStart());
  EXPECT_EQ(completions, 1) << "the arrival's callback runs before the reset";
  EXPECT_EQ(material->color(), kOwn);
}

// A stop deferred to the next arrival at the start must not leave an endless run writing on
// after its renderers, or the component itself, are gone.
TEST_F(MaterialTransitionTest, ADeferredStopDoesNotOutliveTheRenderersOrTheComponent) {
  for (bool destroyComponent : {false, true}) {
    SCOPED_TRACE(destroyComponent ? "component destroyed" : "renderer destroyed");
    // The first pass destroyed the child, so the second needs fresh objects and a fresh material.
    if (destroyComponent) SetUp();
    StandardShaderTween* tween = AddTween([](StandardShaderTween& t) {
      t.loopCount = -1;
      t.loopType = Gui::Animation::Looping::Yoyo;
    });
    tween->AnimateIn();
    Frames(10, kStep);
    tween->Stop();
    ASSERT_TRUE(tween->ResetOnNextStart());
    engine::Destroy(destroyComponent ? lamp : bulb);
    Frames(3, kStep);
    EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
    // Destroying the lamp takes the component with it, so the pointer is read only in the renderer
    // case.
    if (!destroyComponent) {
      EXPECT_EQ(tween->State(), State::IsAtStart);
      EXPECT_FALSE(tween->ResetOnNextStart());
    }
    // The fixture holds the material too, so it stays readable after its renderer is gone.
    const Color left = material->color();
    Frames(60, kStep);
    EXPECT_EQ(material->color(), left) << "nothing writes the material any more";
  }
}

TEST_F(MaterialTransitionTest, EmissionFollowsItsOwnSettingAndReconfiguringNeedsARun) {
  StandardShaderTween* tween = AddTween([](StandardShaderTween& t) {
    t.emissionColorTweenSetting = StandardShaderTween::TweenColorSettings::ColorAndAlpha;
    t.endValues.MaterialEmissionColor = Color(0, 0, 1, 1);
  });
  tween->ReconfigureTweens();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "Cannot reconfigure before the tween has been initialized"),
            1);
  tween->AnimateIn();
  Frames(40, kStep);
  EXPECT_TRUE(material->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(material->GetColor("_EmissionColor"), Color(0, 0, 1, 1));
}

TEST_F(MaterialTransitionTest, GetColorBasedOnSettingMixesWithTheRememberedColour) {
  StandardShaderTween* tween = AddTween();
  using S = StandardShaderTween::TweenColorSettings;
  // AlphaOnly takes the alpha of 1 from the given colour and the 0.2 channels from the remembered
  // one.
  EXPECT_EQ(StandardShaderTween::GetColorBasedOnSetting(*material, Color(1, 1, 1, 1), S::AlphaOnly,
                                                        tween->OriginalColors()),
            Color(0.2f, 0.2f, 0.2f, 1));
  // A value outside the enumerators must throw rather than fall back to some default mix.
  EXPECT_THROW(StandardShaderTween::GetColorBasedOnSetting(
                   *material, Color(1, 1, 1, 1), static_cast<S>(7), tween->OriginalColors()),
               std::out_of_range);
}

}  // namespace
}  // namespace Core::Tweening
