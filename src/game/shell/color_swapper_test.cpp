/*
 * Builds a small scene from JSON and checks the component by the colours that a real image and a
 * real text end up with: at the start, after a toggle off, and after a toggle on with the text
 * reference removed.
 */
#include "game/shell/color_swapper.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

namespace {

class ColorSwapperTest : public testsupport::EngineTest {};

TEST_F(ColorSwapperTest, StartsWithTheSceneChosenStateAndTogglesBothColours) {
  engine::Scene& scene = engine::Scenes::CreateScene("Saves");
  ASSERT_TRUE(engine::SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Back", "components": [{"type": "Image"}]},
      {"name": "Label", "components": [{"type": "Text"}]},
      {"name": "Cell", "components": [{"type": "ColorSwapper", "fields": {
        "ToggleOnAtStart": true, "background": {"ref": "Back"}, "text": {"ref": "Label"},
        "backgroundColorOn": {"r": 1}, "textColorOn": {"g": 1},
        "backgroundColorOff": {"b": 1}, "textColorOff": {"r": 0.5}}}]}
    ]})"),
                                       "saves.json"));
  // One frame is enough for Start to run, which applies the "on" colours here.
  Frames(1);
  auto* back = engine::Scenes::Find("Back")->GetComponent<engine::ui::Image>();
  auto* label = engine::Scenes::Find("Label")->GetComponent<engine::ui::Text>();
  // The scene gives only "r" for this colour, so the check also shows that left-out colour
  // channels read as 0 and a left-out alpha as 1.
  EXPECT_EQ(back->color(), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(label->color(), engine::Color(0, 1, 0, 1));
  auto* swapper = engine::Scenes::Find("Cell")->GetComponent<ColorSwapper>();
  swapper->Toggle(false);
  EXPECT_EQ(back->color(), engine::Color(0, 0, 1, 1));
  EXPECT_EQ(label->color(), engine::Color(0.5f, 0, 0, 1));
  swapper->text = nullptr;  // a missing text is left out
  swapper->Toggle(true);
  EXPECT_EQ(back->color(), engine::Color(1, 0, 0, 1));
}

}  // namespace
