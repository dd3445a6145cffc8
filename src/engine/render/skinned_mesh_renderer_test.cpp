/*
 * Covers looking shapes up by name and index, storing weights, and filling the list from scene
 * data. Each test gets its renderer from Face(), which creates an object and gives it the named
 * shapes; logged errors are read through the fixture's log.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class SkinnedMeshRendererTest : public testsupport::EngineTest {
 protected:
  SkinnedMeshRenderer* Face(std::vector<std::string> names) {
    auto* renderer = SceneObject::Create("Face")->AddComponent<SkinnedMeshRenderer>();
    renderer->SetBlendShapes(std::move(names));
    return renderer;
  }
};

TEST_F(SkinnedMeshRendererTest, NamesAndIndexesAnswerEachOther) {
  auto* face = Face({"Blink_L", "Blink_R", "AA Viseme"});
  EXPECT_EQ(face->blendShapeCount(), 3);
  // The round trip from index to name and back holds because the three names differ; for a
  // duplicate, the first index would come back.
  for (int i = 0; i < face->blendShapeCount(); ++i) {
    EXPECT_EQ(face->GetBlendShapeIndex(face->GetBlendShapeName(i)), i);
  }
  // Names are matched exactly; unknown names and indexes answer with nothing.
  EXPECT_EQ(face->GetBlendShapeIndex("blink_l"), -1);
  EXPECT_EQ(face->GetBlendShapeName(3), "");
  EXPECT_EQ(face->GetBlendShapeName(-1), "");
}

TEST_F(SkinnedMeshRendererTest, WeightsAreKeptPerIndexAndOutOfRangeIsRefused) {
  auto* face = Face({"A", "B"});
  face->SetBlendShapeWeight(1, 42.5f);
  EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(0), 0.0f);
  EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(1), 42.5f);
  // Sums of several writers may pass 100 for a while; the value is kept as written.
  face->SetBlendShapeWeight(0, 130.0f);
  EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(0), 130.0f);

  // With two shapes the valid indexes are 0 and 1, so 2 is just past the end and -1 just before
  // the start; each call logs one error.
  face->SetBlendShapeWeight(2, 10.0f);
  face->SetBlendShapeWeight(-1, 10.0f);
  EXPECT_EQ(log.Count(LogLevel::Error, "out of range"), 2);
  EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(2), 0.0f);

  // New shapes start from zero.
  face->SetBlendShapes({"A"});
  // Shape A held 130 before, so the 0 shows that weights are not carried over by name.
  EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(0), 0.0f);
}

TEST_F(SkinnedMeshRendererTest, SceneFieldReadsTheShapeNames) {
  auto* face = Face({});
  const TypeInfo* info = TypeRegistry::Find(typeid(SkinnedMeshRenderer));
  ASSERT_NE(info, nullptr);
  const FieldInfo* field = info->FindField("blendShapes");
  ASSERT_NE(field, nullptr);
  // The setter is called straight from the registry, without building a scene.
  field->setter(face, nlohmann::json::parse(R"(["Smile", "Frown"])"));
  EXPECT_EQ(face->GetBlendShapeIndex("Frown"), 1);
  // The renderer's own fields are there too.
  EXPECT_NE(info->FindField("materials"), nullptr);

  field->setter(face, nlohmann::json::parse(R"(["Smile", 3])"));
  EXPECT_TRUE(log.Contains("a list of names is expected"));
  // The number is left out and the earlier Frown is gone, so Smile alone remains.
  EXPECT_EQ(face->blendShapeCount(), 1);
}

}  // namespace
}  // namespace engine
