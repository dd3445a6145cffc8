/*
 * Checks that glowing replaces the materials of active renderers only, keeps their textures, and
 * is undone completely. Each renderer gets its own material with a distinct texture and colour, so
 * a mix-up between renderers would show.
 */
#include "foundation/effects/glow_effect_script.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace Core::Effects {
namespace {

class GlowEffectScriptTest : public testsupport::EngineTest {
 protected:
  static engine::Renderer* AddRenderer(engine::SceneObject& object, const std::string& texture,
                                       const engine::Color& color) {
    auto material = std::make_shared<engine::Material>("Own", "Standard");
    material->SetMainTexture(texture);
    material->SetColor(color);
    auto* renderer = object.AddComponent<engine::Renderer>();
    renderer->SetMaterials({material});
    return renderer;
  }
};

TEST_F(GlowEffectScriptTest, GlowSwapsEveryActiveRendererAndRestoresIt) {
  auto* root = engine::SceneObject::Create("Lamp");
  auto* rootRenderer = AddRenderer(*root, "lamp.png", engine::Color::Red());
  auto* child = engine::SceneObject::CreateChild("Shade", *root);
  auto* childRenderer = AddRenderer(*child, "shade.png", engine::Color::Blue());
  auto* hidden = engine::SceneObject::CreateChild("Hidden", *root);
  auto* hiddenRenderer = AddRenderer(*hidden, "hidden.png", engine::Color::Gray());
  hidden->SetActive(false);

  // The root is inactive while the component is added and filled in, so Awake runs only on
  // reactivation and finds the glow material and colour already set.
  root->SetActive(false);
  auto* glow = root->AddComponent<GlowEffectScript>();
  glow->glowMaterial = std::make_shared<engine::Material>("Glow", "Glow");
  glow->glowFromColor = engine::Color::Yellow();
  root->SetActive(true);
  EXPECT_EQ(glow->glowMaterial->color(), engine::Color::Yellow());

  // Kept so that the check after the restore can compare pointers: the very same material must
  // come back, not an equal copy.
  const engine::MaterialPtr rootOwn = rootRenderer->material();
  glow->Glow(true);
  // Root and child are recorded; the inactive third object is passed over and keeps its own
  // shader.
  EXPECT_EQ(glow->GlowDatas().size(), 2u);
  EXPECT_EQ(rootRenderer->material()->shaderName(), "Glow");
  EXPECT_EQ(rootRenderer->material()->mainTexture(), "lamp.png");  // glows with its own texture
  EXPECT_EQ(childRenderer->material()->mainTexture(), "shade.png");
  EXPECT_EQ(hiddenRenderer->material()->shaderName(), "Standard");

  rootRenderer->material()->SetColor(engine::Color::Green());  // as a glow animation would
  glow->Glow(false);
  EXPECT_TRUE(glow->GlowDatas().empty());
  EXPECT_EQ(rootRenderer->material(), rootOwn);
  EXPECT_EQ(rootRenderer->material()->color(), engine::Color::Red());
  EXPECT_EQ(childRenderer->material()->shaderName(), "Standard");
  EXPECT_EQ(childRenderer->material()->color(), engine::Color::Blue());
}

TEST_F(GlowEffectScriptTest, MissingGlowMaterialWarns) {
  auto* object = engine::SceneObject::Create("Crate");
  // The object is active, so Awake runs as the component is added and the warning is there without
  // stepping a frame.
  object->AddComponent<GlowEffectScript>();
  EXPECT_TRUE(log.Contains("Missing glowmaterial in: Crate"));
}

}  // namespace
}  // namespace Core::Effects
