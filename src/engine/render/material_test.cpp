#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class MaterialsTest : public testsupport::EngineTest {
 protected:
  static Renderer* RendererOf(const std::string& name) {
    return Scenes::Find(name)->GetComponent<Renderer>();
  }
};

TEST_F(MaterialsTest, ObjectsOfASceneThatNameOneMaterialShareTheAsset) {
  Scenes::RegisterBuilder("Deck", [](Scene& scene) {
    ASSERT_TRUE(SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Hull", "components": [{"type": "Renderer", "fields": {"materials": [
        {"name": "Steel", "shader": "Bumped Specular", "mainTexture": "steel",
         "colors": {"_Color": {"r": 0.5, "g": 0.25, "b": 0}}}]}}]},
      {"name": "Rail", "components": [{"type": "Renderer", "fields": {"materials": ["Steel"]}}]}
    ]})"),
                                 "Deck"));
  });
  ASSERT_TRUE(Scenes::LoadScene("Deck"));
  const MaterialPtr steel = Materials::Find("Steel");
  ASSERT_NE(steel, nullptr);
  EXPECT_EQ(steel->shaderName(), "Bumped Specular");
  EXPECT_EQ(steel->mainTexture(), "steel");
  EXPECT_EQ(steel->color(), Color(0.5f, 0.25f, 0, 1)) << "alpha defaults to 1";
  EXPECT_EQ(RendererOf("Hull")->sharedMaterials().front(), steel);
  EXPECT_EQ(RendererOf("Rail")->sharedMaterials().front(), steel);

  // A change of the asset reaches every object that draws with it; an object's own copy not.
  steel->SetShaderName("Diffuse");
  EXPECT_EQ(RendererOf("Rail")->sharedMaterials().front()->shaderName(), "Diffuse");
  RendererOf("Hull")->material()->SetColor(Color::Red());
  EXPECT_EQ(steel->color(), Color(0.5f, 0.25f, 0, 1));

  // The same description again is the same asset, without a word.
  EXPECT_EQ(Materials::FromJson(nlohmann::json::parse(R"({"name": "Steel",
      "shader": "Bumped Specular", "mainTexture": "steel",
      "colors": {"_Color": {"r": 0.5, "g": 0.25, "b": 0}}})"),
                                "again"),
            steel);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  // A different one is warned about and changes nothing.
  EXPECT_EQ(Materials::FromJson(nlohmann::json::parse(R"({"name": "Steel", "shader": "Glass"})"),
                                "other scene"),
            steel);
  EXPECT_EQ(
      log.Count(LogLevel::Warning, "other scene: material 'Steel' is described again differently"),
      1);
  EXPECT_EQ(steel->shaderName(), "Diffuse");

  Engine::Reset();
  EXPECT_EQ(Materials::Find("Steel"), nullptr) << "a fresh engine has no assets";
}

TEST_F(MaterialsTest, AMalformedOrUnknownMaterialIsAnErrorNamingItsSource) {
  struct Case {
    const char* value;
    const char* error;
  };
  const Case cases[] = {
      {R"("Unknown")", "src: no material named 'Unknown'"},
      {"5", "src: a material is its name or an object with a \"name\""},
      {"{}", "src: a material is its name or an object with a \"name\""},
      {R"({"name": 3})", "src: a material is its name or an object with a \"name\""},
      {R"({"name": ""})", "src: a material is its name or an object with a \"name\""},
      {R"({"name": "A", "shader": 4})", "src: material 'A' is malformed"},
      {R"({"name": "B", "mainTexture": ["x"]})", "src: material 'B' is malformed"},
      {R"({"name": "C", "colors": []})", "src: material 'C' is malformed"},
      {R"({"name": "D", "colors": {"_Color": "red"}})", "src: material 'D' is malformed"},
      {R"({"name": "E", "colors": {"_Color": {"r": "1"}}})", "src: material 'E' is malformed"},
      {R"({"name": "F", "mainTextureOffset": [1]})", "src: material 'F' is malformed"},
      {R"({"name": "G", "mainTextureOffset": [1, "0"]})", "src: material 'G' is malformed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    log.Clear();
    EXPECT_EQ(Materials::FromJson(nlohmann::json::parse(c.value), "src"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1);
  }
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) {
    EXPECT_EQ(Materials::Find(name), nullptr) << "a malformed description makes no asset";
  }
}

TEST_F(MaterialsTest, ARendererKeepsASlotForAMaterialItCouldNotFind) {
  Scenes::RegisterBuilder("Deck", [](Scene& scene) {
    ASSERT_TRUE(SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Hull", "components": [{"type": "Renderer", "fields": {"materials": [
        "Missing", {"name": "Paint", "shader": "Diffuse"}]}}]},
      {"name": "Mast", "components": [{"type": "Renderer", "fields": {"materials": "Paint"}}]}
    ]})"),
                                 "Deck"));
  });
  ASSERT_TRUE(Scenes::LoadScene("Deck"));
  const auto& slots = RendererOf("Hull")->sharedMaterials();
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[0], nullptr);
  EXPECT_EQ(slots[1], Materials::Find("Paint"));
  EXPECT_EQ(log.Count(LogLevel::Error, "Hull.Renderer.materials: no material named 'Missing'"), 1);
  EXPECT_TRUE(RendererOf("Mast")->sharedMaterials().empty());
  EXPECT_EQ(log.Count(LogLevel::Error, "Mast.Renderer.materials: a list of materials is expected"),
            1);
}

TEST(MaterialData, ACopyIsAMaterialOfItsOwnWithItsKeywordsAndColours) {
  Material lamp("Lamp", "Standard");
  lamp.SetColor("_EmissionColor", Color(1, 0, 0, 1));
  lamp.EnableKeyword("_EMISSION");
  Material copy(lamp);
  EXPECT_NE(copy.InstanceId(), lamp.InstanceId());
  EXPECT_TRUE(copy.IsKeywordEnabled("_EMISSION"));
  EXPECT_TRUE(copy.HasProperty("_EmissionColor"));
  EXPECT_FALSE(copy.HasProperty("_Color"));
  const int id = copy.InstanceId();
  copy = Material("Other", "Unlit");
  EXPECT_EQ(copy.InstanceId(), id) << "assigning keeps the object's id";
  EXPECT_FALSE(copy.IsKeywordEnabled("_EMISSION"));
  lamp.DisableKeyword("_EMISSION");
  EXPECT_FALSE(lamp.IsKeywordEnabled("_EMISSION"));
}

TEST(MaterialData, EmissionIsBlackUntilSetAndTheTextureOffsetTravelsWithCopies) {
  Material water("Water", "Standard");
  EXPECT_EQ(water.emissionColor(), Color(0, 0, 0, 1)) << "nothing glows by default";
  EXPECT_EQ(water.color(), Color::White());
  water.SetEmissionColor(Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(water.GetColor("_EmissionColor"), Color(0.5f, 0.5f, 0.5f, 1));
  water.SetMainTextureOffset(Vector2(0.25f, 0));
  Material copy(water);
  EXPECT_EQ(copy.mainTextureOffset(), Vector2(0.25f, 0));
  EXPECT_EQ(copy.emissionColor(), Color(0.5f, 0.5f, 0.5f, 1));
  Material assigned;
  assigned = water;
  EXPECT_EQ(assigned.mainTextureOffset(), Vector2(0.25f, 0));
  copy.SetMainTextureOffset(Vector2(1, 0));
  EXPECT_EQ(water.mainTextureOffset(), Vector2(0.25f, 0)) << "a copy scrolls on its own";
}

TEST_F(MaterialsTest, ASceneDescribesWhereTheMainTextureStarts) {
  MaterialPtr sea =
      Materials::FromJson(nlohmann::json::parse(R"({"name": "Sea", "mainTextureOffset": [0.5, 0],
        "colors": {"_EmissionColor": {"r": 0.1, "g": 0.2, "b": 0.3}}})"),
                          "src");
  ASSERT_NE(sea, nullptr);
  EXPECT_EQ(sea->mainTextureOffset(), Vector2(0.5f, 0));
  EXPECT_EQ(sea->emissionColor(), Color(0.1f, 0.2f, 0.3f, 1));
}

TEST_F(MaterialsTest, AShaderMarkedUnsupportedIsNotDrawableUntilTheEngineResets) {
  Material fancy("Fancy", "Tessellated");
  EXPECT_TRUE(fancy.isShaderSupported());
  Material::SetShaderSupported("Tessellated", false);
  EXPECT_FALSE(fancy.isShaderSupported());
  Material::SetShaderSupported("Tessellated", true);
  EXPECT_TRUE(fancy.isShaderSupported());
}

}  // namespace
}  // namespace engine
