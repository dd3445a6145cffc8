#include "ui/widgets/material_shadow_coordinator.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "foundation/shadow_tween_extensions.h"
#include "tests/support/engine_fixture.h"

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
  const Case cases[] = {{10.0f, 10.0f, true}, {40.0f, 24.0f, true}, {0.0f, 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    shadow->SetElevation(2.0f);
    const int before = shadow->RedrawCount();
    Extension::ShadowTweenExtensions::DOElevation(*shadow, c.target, 1.0f);
    Frames(30, 1.0f / 60.0f);
    EXPECT_GT(shadow->Elevation(), 0.0f);
    EXPECT_LE(shadow->Elevation(), MaterialShadowCoordinator::kMaxElevation);
    EXPECT_TRUE(shadow->ShadowsActive());
    Frames(40, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(shadow->Elevation(), c.end);
    EXPECT_EQ(shadow->ShadowsActive(), c.activeAtEnd);
    EXPECT_GT(shadow->RedrawCount(), before + 1);
  }
}

TEST_F(MaterialShadowCoordinatorTest, KillingTheCoordinatorsTweensStopsTheElevation) {
  Extension::ShadowTweenExtensions::DOElevation(*shadow, 20.0f, 1.0f);
  Frames(10);
  engine::Tweens::Kill(shadow);
  const float stopped = shadow->Elevation();
  Frames(60);
  EXPECT_FLOAT_EQ(shadow->Elevation(), stopped);
  EXPECT_LT(stopped, 20.0f);
}

}  // namespace
}  // namespace Core::Gui
