/*
 * Checks the globe's motion by stepping a small UI scene in fixed frames and comparing rotations
 * by angle. The fixture builds holder, marker, panel and supervisor, then the globe, and runs one
 * frame so that each test begins with the idle spin. Tests drive the public methods, run past the
 * end of the 2 s turn, and look at the tween handles, the marker and the rotation. The last one
 * also builds a separate globe from scene JSON.
 */
#include "game/shell/scale_3d_by_rect_transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using testing_support::UiBuilder;

// The menu's globe under a 400-wide rectangle, with a marker carrying a scale and a colour
// animation, the chapter-choice panel (hidden) and the panel supervisor; stepped in 0.1 s frames.
class GlobeTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject& canvas = UiBuilder::Canvas().Owner();
    holder = &UiBuilder::Rect("GlobeFrame", canvas, {0, 0}, {400, 300});
    engine::SceneObject* mesh = engine::SceneObject::CreateChild("Globe", holder->Owner());
    auto filter = std::make_shared<engine::Mesh>();
    // The mesh is one unit along each axis, so its upright depth equals the globe's scale.
    filter->boundsMin = {-0.5f, -0.5f, -0.5f};
    filter->boundsMax = {0.5f, 0.5f, 0.5f};
    mesh->AddComponent<engine::MeshFilter>()->sharedMesh = filter;
    mesh->AddComponent<engine::MeshRenderer>();

    blip = engine::SceneObject::CreateChild("Blip", canvas);
    blip->AddComponent<engine::TextMesh>()->SetText("You are here");
    scaleTween = blip->AddComponent<engine::TweenAnimation>();
    scaleTween->endValue = {2, 2, 2, 1};
    scaleTween->easeType = engine::Ease::Linear;
    scaleTween->loops = -1;
    scaleTween->loopType = engine::LoopType::Yoyo;
    colorTween = blip->AddComponent<engine::TweenAnimation>();
    colorTween->animationType = engine::TweenAnimation::Kind::Fade;
    colorTween->endValue = {0, 0, 0, 0};
    colorTween->easeType = engine::Ease::Linear;
    colorTween->loops = -1;
    colorTween->loopType = engine::LoopType::Yoyo;

    chooseGame = UiBuilder::Rect("ChooseGameScreen", canvas)
                     .Owner()
                     .AddComponent<testsupport::SteppedPanel>();
    // With no transition time the panel can count as shown after the single frame that
    // ShowChooseGame steps.
    chooseGame->transitionDuration = 0;
    engine::SceneObject::Create("Supervisor")
        ->AddComponent<Core::Gui::PanelSupervision::PanelSupervisor>();

    globe = mesh->AddComponent<Scale3DByRectTransform>();
    // The fields are set before the first frame is stepped, so Start already works with them: 0.5
    // times the width of 400 gives scale 200.
    globe->scaleFactor = 0.5f;
    // Out and back over each float.
    globe->foatingEaseCurve =
        engine::AnimationCurve({engine::Keyframe(0, 0, 2, 2), engine::Keyframe(0.5f, 1, 0, 0),
                                engine::Keyframe(1, 0, -2, -2)});
    globe->blipImage = blip;
    globe->blipScaleTween = scaleTween;
    globe->blipColorTween = colorTween;
    globe->nameAndRotations = {{"NorthAtlantic", {20, 30, 0}}, {"NorthSea", {10, 80, 0}}};
    Frames(1, kStep);
  }

  // Adding 0.5 rounds to the nearest frame count, so a quotient just below a whole number loses no
  // frame: 2.1 s gives 21 frames.
  static void Run(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f), kStep); }
  // Degrees between two rotations, and between the globe's local rotation and `euler`.
  static float Between(const engine::Quaternion& a, const engine::Quaternion& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them. The
    // absolute value is needed because q and -q are the same rotation, and the cap at 1 keeps a
    // rounding error from making acos return NaN.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
  }
  float Off(const engine::Vector3& euler) const {
    return Between(globe->GetTransform().localRotation(), engine::QuaternionFromEuler(euler));
  }
  int RunningTweens() const {
    // Each active handle counts as 1, so the sum shows whether two tweens compete for the
    // rotation.
    return globe->defualtRotateTween().IsActive() + globe->locationRotateTween().IsActive() +
           globe->floatingTween().IsActive();
  }
  void ShowChooseGame() {
    Core::Gui::PanelSupervision::PanelSupervisor::Instance().ShowPanel("ChooseGameScreen");
    Frames(1, kStep);
  }

  static constexpr float kStep = 0.1f;
  engine::ui::RectTransform* holder = nullptr;
  engine::SceneObject* blip = nullptr;
  engine::TweenAnimation* scaleTween = nullptr;
  engine::TweenAnimation* colorTween = nullptr;
  testsupport::SteppedPanel* chooseGame = nullptr;
  Scale3DByRectTransform* globe = nullptr;
};

TEST_F(GlobeTest, StartsHiddenMarkerScaledSetBackByItsDepthAndSpinning) {
  EXPECT_FALSE(blip->activeSelf());
  EXPECT_EQ(globe->parentRectTransform(), holder);
  EXPECT_EQ(globe->GetTransform().localScale(), engine::Vector3(200));
  // The unit mesh upright at scale 200 is 200 deep.
  EXPECT_NEAR(globe->GetTransform().localPosition().z, -200, 1e-3f);
  EXPECT_TRUE(globe->defualtRotateTween().IsPlaying());
  EXPECT_EQ(RunningTweens(), 1);
  // The spin began at the start rotation: a full turn every 20 s, a quarter in 5 s.
  const engine::Quaternion begun = globe->GetTransform().localRotation();
  // The spin covers 18 degrees a second, so the one frame stepped in SetUp can have turned the
  // globe by at most 1.8 degrees.
  EXPECT_LT(Off({-90, -160, 0}), 2.0f);
  // The expected quarter turn is multiplied on the left, which turns about the parent's y axis and
  // not about the tilted axis of the globe.
  Run(5);
  EXPECT_LT(Between(globe->GetTransform().localRotation(),
                    engine::QuaternionFromEuler({0, -90, 0}) * begun),
            0.5f);
  // Together with the 5 s before, this makes 20 s, one whole turn, so the rotation has to match
  // the starting one again.
  Run(15);
  EXPECT_LT(Between(globe->GetTransform().localRotation(), begun), 0.5f)
      << "a whole turn, not the shortest way back";
  EXPECT_TRUE(globe->defualtRotateTween().IsPlaying()) << "it loops for ever";
}

TEST_F(GlobeTest, TheScaleFollowsTheHoldingRectangleInTheNextFrame) {
  holder->SetSizeDelta({600, 300});
  // The resize alone changes nothing; the scale is taken from the rectangle in Update, where 0.5
  // times 600 gives 300.
  EXPECT_EQ(globe->GetTransform().localScale(), engine::Vector3(200));
  Frames(1, kStep);
  EXPECT_EQ(globe->GetTransform().localScale(), engine::Vector3(300));
}

TEST_F(GlobeTest, TurnsToALocationThenFloatsWithTheMarkerOnlyWhileTheChapterChoiceShows) {
  struct Case {
    const char* name;
    bool choiceShown;
  } cases[] = {{"chapter choice hidden", false}, {"chapter choice shown", true}};
  // Both cases share one globe and one panel, so the hidden case has to come first: nothing here
  // hides the panel again once it is shown.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second case begins while the globe still floats from the first, so the spin is restored
    // before the next turn.
    globe->DoIdleRotation();
    if (c.choiceShown) ShowChooseGame();
    globe->RotateTo("NorthAtlantic");
    EXPECT_EQ(RunningTweens(), 1);
    EXPECT_TRUE(globe->locationRotateTween().IsPlaying());
    // This is one frame more than the turn's 2 s, enough for its completion to start the float.
    Run(2.1f);
    EXPECT_TRUE(globe->floatingTween().IsPlaying());
    EXPECT_EQ(RunningTweens(), 1);
    EXPECT_EQ(blip->activeSelf(), c.choiceShown);
    // The float goes 10 degrees further about y and back, loop after loop.
    Run(5);
    // Halfway through the 10 s loop the curve is at 1, so y is 30 + 10 = 40; at the end it is back
    // at 0 and y at 30. The float may already be a frame ahead, which the tolerance of 1 degree
    // absorbs.
    EXPECT_LT(Off({20, 40, 0}), 1.0f);
    Run(5);
    EXPECT_LT(Off({20, 30, 0}), 1.0f);
  }
}

TEST_F(GlobeTest, TheMarkersAnimationsRestartFromTheirBeginningWhenItShows) {
  ShowChooseGame();
  globe->RotateTo("NorthAtlantic");
  Run(2.1f);
  ASSERT_TRUE(blip->activeSelf());
  // The scale needs time to move away from 1, or the later check could not tell a restart from an
  // animation that never ran.
  Run(0.5f);
  EXPECT_GT(blip->GetTransform().localScale().x, 1.1f);
  globe->RotateTo("NorthSea");
  EXPECT_FALSE(blip->activeSelf());
  // The run stops soon after the turn ends, while the restarted animations have hardly moved.
  Run(2.05f);
  ASSERT_TRUE(blip->activeSelf());
  // Restarted: both are back near their beginning.
  EXPECT_LT(blip->GetTransform().localScale().x, 1.2f);
  EXPECT_GT(blip->GetComponent<engine::TextMesh>()->color().a, 0.8f);
}

TEST_F(GlobeTest, ASecondTurnWithinTwoSecondsKillsTheFirstAndTurnsFromWhereTheGlobeStands) {
  globe->RotateTo("NorthAtlantic");
  Run(0.5f);
  // The handle is copied, because the next call puts a new tween into the globe's own member.
  engine::TweenHandle first = globe->locationRotateTween();
  globe->RotateTo("NorthSea");
  EXPECT_FALSE(first.IsActive());
  EXPECT_EQ(RunningTweens(), 1);
  // The time counts from the second call, as the new turn takes its full 2 s.
  Run(2.1f);
  EXPECT_TRUE(globe->floatingTween().IsPlaying());
  EXPECT_LT(Off({10, 80, 0}), 1.0f);
}

TEST_F(GlobeTest, IdleWhileFloatingWithTheMarkerHidesItAndSpins) {
  ShowChooseGame();
  globe->RotateTo("NorthSea");
  Run(2.1f);
  ASSERT_TRUE(blip->activeSelf());
  // The return to the spin comes in the middle of a float, so both the float and the marker have
  // to end in this one call.
  globe->DoIdleRotation();
  EXPECT_FALSE(blip->activeSelf());
  EXPECT_TRUE(globe->defualtRotateTween().IsPlaying());
  EXPECT_EQ(RunningTweens(), 1);
}

TEST_F(GlobeTest, AnUnknownLocationStopsTheGlobeWithoutTurnFloatOrMarker) {
  ShowChooseGame();
  engine::Quaternion before = globe->GetTransform().localRotation();
  globe->RotateTo("Atlantis");
  EXPECT_EQ(RunningTweens(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no location named 'Atlantis'"), 1);
  // Three seconds are longer than a turn, so a turn started by mistake would have reached its
  // float by now.
  Run(3);
  EXPECT_EQ(RunningTweens(), 0);
  EXPECT_FALSE(blip->activeSelf());
  // Exact equality is fair here, because with no tween active nothing writes the rotation.
  EXPECT_EQ(globe->GetTransform().localRotation(), before);
}

TEST_F(GlobeTest, ASceneFileSetsTheGlobeUp) {
  engine::Scene& scene = engine::Scenes::CreateScene("Menu");
  // The marker carries two animations of the same type. The reference without an index has to pick
  // the first and index 1 the second, which the comparisons with anims[0] and anims[1] check.
  ASSERT_TRUE(engine::SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Marker", "components": [{"type": "TextMesh"},
        {"type": "TweenAnimation", "fields": {"endValue": 2}},
        {"type": "TweenAnimation", "add": true, "fields": {"animationType": "Fade", "endValue": 0}}]},
      {"name": "World", "components": [
        {"type": "Scale3DByRectTransform", "fields": {"scaleFactor": 0.25,
          "foatingEaseCurve": [[0, 0], [1, 1]],
          "blipImage": {"ref": "Marker"},
          "blipScaleTween": {"ref": "Marker"}, "blipColorTween": {"ref": "Marker", "index": 1},
          "nameAndRotations": [{"name": "NorthAtlantic", "eulerAngle": [1, 2, 3]}]}}]}]})"),
                                       "menu.json"));
  // No frame is stepped in between, so the fields are compared as the scene build left them.
  auto* g = engine::Scenes::Find("World")->GetComponent<Scale3DByRectTransform>();
  ASSERT_NE(g, nullptr);
  EXPECT_FLOAT_EQ(g->scaleFactor, 0.25f);
  EXPECT_EQ(g->foatingEaseCurve.length(), 2);
  engine::SceneObject* marker = engine::Scenes::Find("Marker");
  EXPECT_EQ(g->blipImage.Get(), marker);
  auto anims = marker->GetComponents<engine::TweenAnimation>();
  ASSERT_EQ(anims.size(), 2u);
  EXPECT_EQ(g->blipScaleTween.Get(), anims[0]);
  EXPECT_EQ(g->blipColorTween.Get(), anims[1]);
  ASSERT_EQ(g->nameAndRotations.size(), 1u);
  EXPECT_EQ(g->nameAndRotations[0].name, "NorthAtlantic");
  EXPECT_EQ(g->nameAndRotations[0].eulerAngle, engine::Vector3(1, 2, 3));
}

}  // namespace
