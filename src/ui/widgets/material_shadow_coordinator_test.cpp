/*
 * Checks the elevation shadow from three sides: what the setter stores and when it recomputes, how
 * tweens drive it, and how the three layers are made, replaced or found. Each test starts with an
 * active coordinator at the default elevation 2, whose box layers were already made by OnEnable
 * inside AddComponent. RedrawCount tells a recompute from a mere store, and Frames advances the
 * engine so that tweens move and pending destruction takes effect. Slots run ambient, first key
 * light, second key light.
 */
#include "ui/widgets/material_shadow_coordinator.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "foundation/argument_exception.h"
#include "foundation/shadow_tween_extensions.h"
#include "tests/support/engine_fixture.h"
#include "ui/widgets/box_shadow.h"
#include "ui/widgets/circle_shadow.h"

namespace Core::Gui {
namespace {

class MaterialShadowCoordinatorTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    shadow = engine::SceneObject::Create("Shadow")->AddComponent<MaterialShadowCoordinator>();
  }
  MaterialShadowCoordinator* shadow = nullptr;
};

TEST_F(MaterialShadowCoordinatorTest, SetterClampsSwitchesLayersAndRedrawsOnlyOnChange) {
  struct Case {
    float value;
    float stored;
    bool active;
    bool redraws;
  };
  // Applied in order, starting from the default elevation 2 with the layers on.
  const Case cases[] = {
      {30.0f, 24.0f, true, true},       // clamped to the top
      {24.0f, 24.0f, true, false},      // unchanged: nothing recomputed
      {0.00005f, 0.0f, false, false},   // off, stored as 0, not recomputed
      {-0.00005f, 0.0f, false, false},  // near zero from below counts as off too
      {5.0f, 5.0f, true, true},         // back on
      {-3.0f, 0.0f, true, true},        // a real negative clamps to 0 and stays on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Counts are compared as differences because enabling has already recomputed the layers. The
    // first case goes from 2 to 30, stores 24 and adds 1; the second stores the same 24 and adds
    // 0.
    const int before = shadow->RedrawCount();
    shadow->SetElevation(c.value);
    EXPECT_FLOAT_EQ(shadow->Elevation(), c.stored);
    EXPECT_EQ(shadow->ShadowsActive(), c.active);
    EXPECT_EQ(shadow->RedrawCount() - before, c.redraws ? 1 : 0);
  }
}

TEST_F(MaterialShadowCoordinatorTest, EnablingRedrawsFromTheCurrentElevation) {
  const int before = shadow->RedrawCount();
  EXPECT_GE(before, 1);
  // OnEnable recomputes whether or not the elevation changed, so switching off and on adds exactly
  // one.
  shadow->Owner().SetActive(false);
  shadow->Owner().SetActive(true);
  EXPECT_EQ(shadow->RedrawCount(), before + 1);
  EXPECT_FLOAT_EQ(shadow->Elevation(), 2.0f);
}

TEST_F(MaterialShadowCoordinatorTest, ElevationTweenStepsThroughTheSetter) {
  struct Case {
    float target;
    float end;
    bool activeAtEnd;
  };
  // A target of 40 is accepted, but the steps pass through the clamping setter, so the tween ends
  // at 24. The target 0 ends within the off threshold and takes the layers off.
  const Case cases[] = {{10.0f, 10.0f, true}, {40.0f, 24.0f, true}, {0.0f, 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    shadow->SetElevation(2.0f);
    const int before = shadow->RedrawCount();
    Extension::ShadowTweenExtensions::DOElevation(*shadow, c.target, 1.0f);
    // Thirty frames of 1/60 s are half of the one-second tween, so even the run to 0 is still
    // above 0 here. The 40 frames below bring the total to about 1.17 s, past the end.
    Frames(30, 1.0f / 60.0f);
    EXPECT_GT(shadow->Elevation(), 0.0f);
    EXPECT_LE(shadow->Elevation(), MaterialShadowCoordinator::kMaxElevation);
    EXPECT_TRUE(shadow->ShadowsActive());
    Frames(40, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(shadow->Elevation(), c.end);
    EXPECT_EQ(shadow->ShadowsActive(), c.activeAtEnd);
    // A single jump to the target would add only one recompute; more than one shows intermediate
    // steps.
    EXPECT_GT(shadow->RedrawCount(), before + 1);
  }
}

TEST_F(MaterialShadowCoordinatorTest, KillingTheCoordinatorsTweensStopsTheElevation) {
  Extension::ShadowTweenExtensions::DOElevation(*shadow, 20.0f, 1.0f);
  Frames(10);
  // The tween is registered under the coordinator, so its pointer is enough to stop it. A final
  // value below 20 shows that the tween was cut short and had not simply finished.
  engine::Tweens::Kill(shadow);
  const float stopped = shadow->Elevation();
  Frames(60);
  EXPECT_FLOAT_EQ(shadow->Elevation(), stopped);
  EXPECT_LT(stopped, 20.0f);
}

TEST_F(MaterialShadowCoordinatorTest, EnablingMakesThreeNamedLayersStretchedOverTheElement) {
  for (bool round : {false, true}) {
    SCOPED_TRACE(round);
    engine::SceneObject* owner = engine::SceneObject::Create("Round");
    // On an inactive owner the coordinator does not enable yet. The kind can therefore be written
    // straight into the field, and the first OnEnable makes the right layers with none to replace.
    owner->SetActive(false);
    auto* coordinator = owner->AddComponent<MaterialShadowCoordinator>();
    coordinator->isCircleShadow = round;
    owner->SetActive(true);
    ASSERT_EQ(owner->ChildCount(), 3);
    const char* names[] = {"AmbientLightShadow", "KeyLight1Shadow", "KeyLight2Shadow"};
    for (int k = 0; k < 3; ++k) {
      engine::SceneObject* child = owner->GetChild(k);
      EXPECT_EQ(child->Name(), names[k]);
      EXPECT_EQ(child->layer(), MaterialShadowCoordinator::kUiLayer);
      auto* rect = child->GetComponent<engine::ui::RectTransform>();
      ASSERT_NE(rect, nullptr);
      // Opposite corner anchors with a zero size delta make the layer as large as its parent, also
      // after a resize.
      EXPECT_EQ(rect->anchorMin(), engine::Vector2(0, 0));
      EXPECT_EQ(rect->anchorMax(), engine::Vector2(1, 1));
      EXPECT_EQ(rect->sizeDelta(), engine::Vector2(0, 0));
      EXPECT_EQ(child->GetComponent<BoxShadow>() != nullptr, !round);
      if (round) {
        EXPECT_EQ(child->GetComponent<CircleShadow>()->Segments(), 50);
      }
    }
  }
}

TEST_F(MaterialShadowCoordinatorTest, LayersFollowTheElevationTable) {
  struct Layer {
    float offsetY, blur, spread, alpha;
  };
  struct Row {
    float elevation;
    Layer ambient, key1, key2;
  };
  // The ambient alpha rises evenly from 0.05 at elevation 1 to 0.1 at 24: at 6 it is 0.05 + 0.05 *
  // 5 / 23, about 0.0609. The second key light's spread is negative in the rows from 8 up.
  const Row rows[] = {
      {1, {1, 2.5f, 1, 0.05f}, {0, 1.5f, 0.125f, 0.1f}, {1.5f, 3, 0, 0.32f}},
      {2, {1, 5, 1, 0.0522f}, {0, 3, 0.25f, 0.1f}, {2, 3, 0, 0.32f}},
      {6, {1, 15, 1, 0.0609f}, {3.75f, 9, 0.75f, 0.1f}, {4, 4.5f, 0, 0.32f}},
      {8, {3, 16, 2, 0.0652f}, {5, 12, 1, 0.1f}, {5, 6, -1, 0.32f}},
      {16, {6, 32, 4.571f, 0.0826f}, {10, 24, 2, 0.128f}, {10, 12, -4, 0.32f}},
      {24, {9, 48, 8, 0.1f}, {15, 36, 3, 0.192f}, {15, 18, -7, 0.32f}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.elevation);
    shadow->SetElevation(row.elevation);
    const Layer layers[3] = {row.ambient, row.key1, row.key2};
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      BoxShadow* layer = shadow->boxShadows[k].Get();
      ASSERT_NE(layer, nullptr);
      EXPECT_NEAR(layer->Offset().y, layers[k].offsetY, 1e-3f);
      EXPECT_EQ(layer->Offset().x, 0);
      EXPECT_NEAR(layer->Blur(), layers[k].blur, 1e-3f);
      EXPECT_NEAR(layer->Spread(), layers[k].spread, 1e-3f);
      EXPECT_NEAR(layer->Color().a, layers[k].alpha, 1e-4f);
      EXPECT_EQ(layer->Color().r, 0);
      EXPECT_TRUE(layer->FillCenter());
      EXPECT_EQ(layer->CornerRounding(), 1);
    }
  }
}

TEST_F(MaterialShadowCoordinatorTest, TheAlphaMultiplierScalesEachLayerUpToOpaque) {
  // The setter rewrites the layers at once. At elevation 2 their alphas are 0.0522, 0.1 and 0.32;
  // times 5 that is 0.261, 0.5 and 1.6, the last capped at 1.
  shadow->SetAlphaMultiplier(5);
  EXPECT_NEAR(shadow->boxShadows[0]->Color().a, 0.261f, 1e-3f);
  EXPECT_NEAR(shadow->boxShadows[1]->Color().a, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(shadow->boxShadows[2]->Color().a, 1.0f);
  shadow->SetAlphaMultiplier(50);
  EXPECT_FLOAT_EQ(shadow->AlphaMultiplier(), 10);
}

TEST_F(MaterialShadowCoordinatorTest, ZeroElevationSwitchesTheLayersOffAndKeepsTheirValues) {
  shadow->SetElevation(8);
  const float blur = shadow->boxShadows[0]->Blur();
  shadow->SetElevation(0);
  for (auto& layer : shadow->boxShadows) {
    EXPECT_FALSE(layer->Owner().activeSelf());
  }
  // Going to 0 skips the recompute, so the hidden layer keeps the blur 16 from elevation 8.
  EXPECT_FLOAT_EQ(shadow->boxShadows[0]->Blur(), blur);
  shadow->SetElevation(16);
  for (auto& layer : shadow->boxShadows) EXPECT_TRUE(layer->Owner().activeSelf());
  EXPECT_FLOAT_EQ(shadow->boxShadows[0]->Blur(), 32);
}

TEST_F(MaterialShadowCoordinatorTest, SwitchingTheKindReplacesTheLayersInTheSameFrame) {
  engine::SceneObject& owner = shadow->Owner();
  shadow->SetIsCircleShadow(true);
  // The box layers wait for the end of the frame; the round ones exist already.
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(shadow->circleShadows[k]);
    EXPECT_FALSE(shadow->boxShadows[k]);
    EXPECT_EQ(shadow->circleShadows[k]->Owner().Name(), MaterialShadowCoordinator::kShadowNames[k]);
  }
  Frames(1);
  EXPECT_EQ(owner.ChildCount(), 3);
  for (int k = 0; k < 3; ++k) EXPECT_NE(owner.GetChild(k)->GetComponent<CircleShadow>(), nullptr);
}

TEST_F(MaterialShadowCoordinatorTest, ExistingLayersAreFoundByName) {
  engine::SceneObject* owner = engine::SceneObject::Create("Scene set");
  // The owner stays inactive until the ambient layer is in place. OnEnable then adopts it for slot
  // 0 and creates only the other two, giving three children rather than four.
  owner->SetActive(false);
  engine::SceneObject* ambient = engine::SceneObject::CreateChild("AmbientLightShadow", *owner);
  ambient->AddComponent<engine::ui::RectTransform>();
  BoxShadow* placed = ambient->AddComponent<BoxShadow>();
  auto* coordinator = owner->AddComponent<MaterialShadowCoordinator>();
  owner->SetActive(true);
  EXPECT_EQ(owner->ChildCount(), 3);
  EXPECT_EQ(coordinator->boxShadows[0].Get(), placed);
}

TEST_F(MaterialShadowCoordinatorTest, TweenElevationChecksItsArgumentsAndSkipsANullMove) {
  struct Case {
    float target, duration;
    const char* param;
  };
  // With both arguments negative the target is the one named, so it is checked first.
  const Case bad[] = {{-1, 1, "elevationTarget"}, {-1, -1, "elevationTarget"}, {4, -1, "duration"}};
  for (const Case& c : bad) {
    try {
      shadow->TweenElevation(c.target, c.duration, Animation::Easing::Linear);
      ADD_FAILURE() << c.param;
    } catch (const ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), c.param);
    }
  }
  EXPECT_FALSE(engine::Tweens::IsTweening(shadow));
  shadow->TweenElevation(shadow->Elevation(), 1, Animation::MaterialEasing::Standard);
  EXPECT_FALSE(engine::Tweens::IsTweening(shadow));
  shadow->TweenElevation(12, 0.5f, Animation::MaterialEasing::Standard);
  EXPECT_TRUE(engine::Tweens::IsTweening(shadow));
  Frames(40, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(shadow->Elevation(), 12);
  // 12 is halfway between the table's 8 and 16, so the offset is halfway between 5 and 10.
  EXPECT_FLOAT_EQ(shadow->boxShadows[1]->Offset().y, 7.5f);
}

}  // namespace
}  // namespace Core::Gui
