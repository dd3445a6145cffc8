/*
 * Checks that changing a renderer's materials leaves the shared assets alone, for the first slot,
 * for every slot and for slots filled again later.
 */
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class RendererTest : public testsupport::EngineTest {};

TEST_F(RendererTest, RendererMaterialIsItsOwnCopy) {
  auto shared = std::make_shared<Material>("Glass", "Standard");
  shared->SetColor(Color::Red());
  auto* renderer = SceneObject::Create("Pane")->AddComponent<Renderer>();
  // SetMaterials clears the instanced flag, so the next material() call makes the copy that turns
  // green.
  renderer->SetMaterials({shared});
  renderer->material()->SetColor(Color::Green());
  EXPECT_EQ(shared->color(), Color::Red());
  EXPECT_EQ(renderer->material()->color(), Color::Green());
  EXPECT_EQ(renderer->material()->shaderName(), "Standard");
}

TEST_F(RendererTest, OwnMaterialsCopiesEverySlotOnceAndKeepsTheFirstSlotsOwnCopy) {
  auto first = std::make_shared<Material>("Hull", "Standard");
  auto second = std::make_shared<Material>("Trim", "Standard");
  auto* renderer = SceneObject::Create("Crate")->AddComponent<Renderer>();
  renderer->SetMaterials({first, second});
  const MaterialPtr own = renderer->material();
  // The vector is copied because ownMaterials() returns a reference to the live slots; with a
  // reference, the later comparison would set a vector against itself.
  const std::vector<MaterialPtr> copies = renderer->ownMaterials();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0], own) << "the first slot was the renderer's own already";
  EXPECT_NE(copies[1], second);
  copies[1]->SetColor(Color::Green());
  EXPECT_EQ(second->color(), Color::White()) << "the shared asset is untouched";
  EXPECT_EQ(renderer->ownMaterials(), copies) << "copied once";
  EXPECT_EQ(renderer->material(), copies[0]);
  renderer->SetMaterials({first});
  EXPECT_NE(renderer->ownMaterials()[0], first) << "new shared slots are copied again";
  // SetMaterial marks the slot as the renderer's own, yet ownMaterials() goes by the recorded
  // copies and still replaces it.
  renderer->SetMaterial(second);
  EXPECT_NE(renderer->ownMaterials()[0], second) << "an assigned asset is copied too";
  EXPECT_EQ(second->color(), Color::White());
}

}  // namespace
}  // namespace engine
