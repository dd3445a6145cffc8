/*
 * Builds a score row with both a canvas label and a text mesh, assigns one score and checks that
 * the two show the same localized name.
 */
#include "game/shell/score_ui_bar_mesh_text.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "foundation/texts.h"
#include "scoring/score_renderer.h"
#include "tests/support/ui_test_scene.h"

namespace Tolvan::Pilot {
namespace {

using testing_support::UiBuilder;

class ScoreUiBarMeshTextTest : public testing_support::UiTest {};

TEST_F(ScoreUiBarMeshTextTest, TheLabelShowsTheLocalizedNameBesideTheBasesRow) {
  // The key "safety" and its text differ, so a label showing the raw key would fail.
  Core::Utilities::Texts::Initialize(
      "english",
      std::string(R"(<Texts><Text k="safety"><english>Safety culture</english></Text></Texts>)"));
  engine::SceneObject& object = UiBuilder::Rect("Bar", UiBuilder::Canvas().Owner()).Owner();
  auto* bar = object.AddComponent<ScoreUiBarMeshText>();
  bar->scoreNameText = &UiBuilder::Label("Name", object, "");
  auto* label = engine::SceneObject::CreateChild("Label", object)->AddComponent<engine::TextMesh>();
  bar->scoreNameTextMesh = label;
  Core::ScoreRenderer safety;
  safety.SetName("safety");
  bar->AssignScoreRenderer(safety, nullptr);
  // The row keeps the key as its score name; only the labels carry the translation.
  EXPECT_EQ(bar->ScoreName(), "safety");
  EXPECT_EQ(bar->scoreNameText->text(), "Safety culture");
  EXPECT_EQ(label->text(), "Safety culture");
}

}  // namespace
}  // namespace Tolvan::Pilot
