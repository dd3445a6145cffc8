/*
 * Takes one renderer through a fixed sequence of outline calls and checks its material list after
 * them, so each expected count depends on the steps before it.
 */
#include "foundation/effects/outline_effect_script.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace Core::Effects {
namespace {

class OutlineEffectScriptTest : public testsupport::EngineTest {};

TEST_F(OutlineEffectScriptTest, OutlineIsAddedOnceAndRemovedByShader) {
  auto* object = engine::SceneObject::Create("Valve");
  auto* renderer = object->AddComponent<engine::Renderer>();
  renderer->SetMaterials({std::make_shared<engine::Material>("Own", "Standard")});
  // Inactive while the fields are filled in, so that start-up, which runs in the frame after
  // reactivation, already finds the material and the color it has to apply.
  object->SetActive(false);
  auto* outline = object->AddComponent<OutlineEffectScript>();
  outline->outlineMaterial = std::make_shared<engine::Material>("Outline", "Outlined/Silhouette");
  outline->outlineColor = engine::Color::Yellow();
  object->SetActive(true);
  Frames(1);
  EXPECT_EQ(outline->outlineMaterial->GetColor("_OutlineColor"), engine::Color::Yellow());

  // Start-up colors the material but does not add it: the list still holds just "Standard" here.
  outline->RemoveOutline();  // not there: unchanged
  EXPECT_EQ(renderer->materials().size(), 1u);
  outline->AddOutline();
  outline->AddOutline();
  ASSERT_EQ(renderer->materials().size(), 2u);
  // The outline goes behind the renderer's own material, which keeps index 0.
  EXPECT_EQ(renderer->materials()[1], outline->outlineMaterial);
  outline->RemoveOutline();
  ASSERT_EQ(renderer->materials().size(), 1u);
  EXPECT_EQ(renderer->materials()[0]->shaderName(), "Standard");

  renderer->SetEnabled(false);
  outline->AddOutline();  // a disabled renderer gets no outline
  EXPECT_EQ(renderer->materials().size(), 1u);
}

}  // namespace
}  // namespace Core::Effects
