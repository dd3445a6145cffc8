/*
 * Builds a small canvas with a panel, an inactive label as the template and a centre marker, then
 * runs the panel and its spawner through real frames. Requests go in through the spawner, a frame
 * turns them into clones, and the tests read position, colour and lifetime from those clones. The
 * last test asks the panel itself for a position.
 */
#include "ui/widgets/combat_text_panel_ui.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas_scaler.h"
#include "tests/support/ui_test_scene.h"
#include "ui/widgets/combat_text_spawner.h"

namespace Core {
namespace {

using testing_support::UiBuilder;

// The panel as a scene sets it up: full-screen under a canvas with a 800 x 600 reference.
class CombatTextPanelUITest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::ui::Canvas& canvas = UiBuilder::Canvas("Hud");
    canvas.Owner().AddComponent<engine::ui::CanvasScaler>();
    engine::SceneObject& panelObject =
        UiBuilder::Rect("CombatTexts", canvas.Owner(), {0, 0}, {800, 600}).Owner();
    engine::ui::Text& text = UiBuilder::Label("CombatText", canvas.Owner(), "", {0, 0}, {100, 20});
    text.Owner().SetActive(false);
    panel = panelObject.AddComponent<CombatTextPanelUI>();
    panel->combatTextTemplate = &text.Owner();
    panel->centerScreen = &UiBuilder::Rect("Centre", panelObject, {0, 40}, {10, 10});
    Frames(1);  // the panel's start step sets up the spawner
    spawner = panelObject.GetComponent<CombatTextSpawner>();
  }
  CombatTextPanelUI* panel = nullptr;
  CombatTextSpawner* spawner = nullptr;
};

TEST_F(CombatTextPanelUITest, TheSpawnerIsSetUpFromThePanel) {
  ASSERT_NE(spawner, nullptr);
  EXPECT_FLOAT_EQ(spawner->spawnCooldown, 0.8f);
  EXPECT_EQ(spawner->combatTextPanel.Get(), &panel->Owner());
  EXPECT_FLOAT_EQ(panel->ReferenceResolutionX, 800);
}

TEST_F(CombatTextPanelUITest, AColouredTextAppearsAtTheCentreMarker) {
  spawner->SpawnText("Noted", 0, engine::Color::Blue());
  Frames(1);
  ASSERT_EQ(spawner->SpawnedCombatTexts().size(), 1u);
  engine::SceneObject& clone = *spawner->SpawnedCombatTexts()[0].clone;
  // Update moves the shown texts before it spawns a new one, so after one frame the clone still
  // stands at the marker's height.
  EXPECT_NEAR(clone.GetTransform().localPosition().y, 40, 1);
  EXPECT_EQ(clone.GetComponent<engine::ui::Text>()->color().b, 1);
}

TEST_F(CombatTextPanelUITest, ANegativeScoreFallsWhenAskedAndGoesAfterItsTime) {
  panel->useNegativeScoreFalling = true;
  spawner->SpawnTextAt("Risk", -2, TextSpawnLocation::CenterScreen);
  Frames(1, 1.0f / 60);
  ASSERT_EQ(spawner->SpawnedCombatTexts().size(), 1u);
  // Kept as a Ref because the spawner pops its own entry when the text expires; the Ref then tells
  // whether the clone is gone.
  engine::Ref<engine::SceneObject> clone = spawner->SpawnedCombatTexts()[0].clone;
  const float start = clone->GetTransform().localPosition().y;
  // The marker's 40 less the 50 units of padding that a negative score gets when falling is on.
  EXPECT_NEAR(start, 40 - 50, 1);
  Frames(60, 1.0f / 60);
  EXPECT_NEAR(clone->GetTransform().localPosition().y, start - 30, 1);  // 0.5 a frame
  // With the 60 frames before, the text has aged 190 / 60, about 3.17 s, which has to exceed the
  // fade-out time.
  Frames(130, 1.0f / 60);
  EXPECT_FALSE(clone);
}

TEST_F(CombatTextPanelUITest, AFarPointIsClampedIntoTheReferenceArea) {
  // Positions count from the centre, so the 800 x 600 area ends at x = 400 and y = -300; the clamp
  // stays 100 and 50 units inside those edges.
  engine::Vector3 far = panel->GetSpawnPos(engine::Vector2(5000, -5000));
  EXPECT_FLOAT_EQ(far.x, 400 - 100);
  EXPECT_FLOAT_EQ(far.y, -300 + 50);
}

}  // namespace
}  // namespace Core
