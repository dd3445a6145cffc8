/*
 * Builds a scene from JSON text and checks that the image effect components on its objects take
 * their enabled flags and fields from it, and that an unknown blend mode is reported.
 */
#include "engine/render/image_effects.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class ImageEffectsTest : public testsupport::EngineTest {};

TEST_F(ImageEffectsTest, ASceneFileSetsTheEffectsAndTheirEnableFlags) {
  Scene& scene = Scenes::CreateScene("Eyes");
  // The enabled flag stands beside "fields", not inside it. Build is expected to return true
  // despite the unknown mode on the second object, so such a value costs an error in the log and
  // not the scene.
  ASSERT_TRUE(SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Eyes", "components": [{"type": "Camera"},
        {"type": "VignetteAndChromaticAberration", "enabled": false,
         "fields": {"intensity": 0.5, "chromaticAberration": 3}},
        {"type": "ScreenOverlay", "fields": {"blendMode": "Multiply", "texture": "Frost"}}]},
      {"name": "Odd", "components": [{"type": "ScreenOverlay", "fields": {"blendMode": "Sparkle"}}]}
    ]})"),
                               "eyes.json"));
  SceneObject* eyes = Scenes::Find("Eyes");
  auto* vignette = eyes->GetComponent<VignetteAndChromaticAberration>();
  auto* overlay = eyes->GetComponent<ScreenOverlay>();
  // These stop the test on a missing component, before the pointers are used below.
  ASSERT_NE(vignette, nullptr);
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(vignette->enabled());
  EXPECT_FLOAT_EQ(vignette->intensity, 0.5f);
  EXPECT_FLOAT_EQ(vignette->chromaticAberration, 3);
  // The overlay's description gives no enabled flag, so this checks the default.
  EXPECT_TRUE(overlay->enabled());
  EXPECT_EQ(overlay->blendMode, ScreenOverlay::BlendMode::Multiply);
  EXPECT_EQ(overlay->texture, "Frost");
  // An unknown mode is named in the log and the default is kept.
  EXPECT_EQ(log.Count(LogLevel::Error, "Odd.ScreenOverlay.blendMode: unknown mode \"Sparkle\""), 1);
  EXPECT_EQ(Scenes::Find("Odd")->GetComponent<ScreenOverlay>()->blendMode,
            ScreenOverlay::BlendMode::Overlay);
}

}  // namespace
}  // namespace engine
