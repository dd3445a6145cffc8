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
  renderer->SetMaterials({shared});
  renderer->material()->SetColor(Color::Green());
  EXPECT_EQ(shared->color(), Color::Red());
  EXPECT_EQ(renderer->material()->color(), Color::Green());
  EXPECT_EQ(renderer->material()->shaderName(), "Standard");
}

}  // namespace
}  // namespace engine
