/*
 * Runs the world flash on small scenes and compares the colours its renderers hold with the
 * recorded bases and the curve. The helpers build the scene, let one frame pass so that the bases
 * are taken, and read the colours back in the order of the flash's own walk. That shared order is
 * what lets whole lists be compared with BaseColors.
 */
#include "player/flash_color.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::Color;
using engine::MaterialPtr;

MaterialPtr Coloured(const char* name, const Color& color) {
  auto material = std::make_shared<engine::Material>(name, "Standard");
  material->SetColor("_Color", color);
  return material;
}

// A crate with two materials on its own mesh renderer and a lid below it with one, all drawn
// with assets that a second crate shares.
class FlashColorTest : public testsupport::EngineTest {
 protected:
  // Each colour has different values in red, green, blue and alpha, so a channel written from the
  // wrong source shows up in the checks.
  void SetUp() override {
    EngineTest::SetUp();
    hull = Coloured("Hull", {0.2f, 0.4f, 0.6f, 0.8f});
    trim = Coloured("Trim", {0.1f, 0.3f, 0.5f, 0.7f});
    lidPaint = Coloured("Lid", {0.3f, 0.5f, 0.7f, 0.5f});
    crate = engine::SceneObject::Create("Crate");
    crate->AddComponent<engine::MeshRenderer>()->SetMaterials({hull, trim});
    engine::SceneObject::CreateChild("Lid", *crate)
        ->AddComponent<engine::MeshRenderer>()
        ->SetMaterials({lidPaint});
    other = engine::SceneObject::Create("OtherCrate")->AddComponent<engine::MeshRenderer>();
    other->SetMaterials({hull});
  }

  // Call this after the renderers have their materials: the frame at the end runs Start, which
  // records whatever colours are set by then. The curve and blinkFromStart are set before that
  // frame for the same reason.
  FlashColor* AddFlash(engine::SceneObject& object, bool fromStart = false) {
    auto* flash = object.AddComponent<FlashColor>();
    // Up from 0 to 1 in the first second, down again in the second.
    flash->blinkCurve = engine::AnimationCurve({{0, 0, 1, 1}, {1, 1, 0, 0}, {2, 0, -1, -1}});
    flash->blinkFromStart = fromStart;
    Frames(1, 0.01f);  // the scene starts: the base colours are taken
    return flash;
  }

  // Lists the object's own renderer and then the mesh renderers, so the crate's hull and trim
  // appear twice: 2 + 2 + 1 = 5 colours.
  std::vector<Color> Driven(engine::SceneObject& object) const {
    std::vector<Color> colors;
    if (auto* own = object.GetComponent<engine::Renderer>())
      for (const auto& m : own->materials()) colors.push_back(m->color());
    for (auto* mesh : object.GetComponentsInChildren<engine::MeshRenderer>())
      for (const auto& m : mesh->materials()) colors.push_back(m->color());
    return colors;
  }

  MaterialPtr hull, trim, lidPaint;
  engine::SceneObject* crate = nullptr;
  engine::MeshRenderer* other = nullptr;
};

TEST_F(FlashColorTest, RedAndBlueFollowTheCurveGreenKeepsItsBaseAndStoppingRestoresEveryMaterial) {
  FlashColor* flash = AddFlash(*crate);
  // Nothing blinks yet, so these are still the base colours, and they serve again as the expected
  // result after the stop.
  const std::vector<Color> before = Driven(*crate);
  // Own renderer's two materials, then the mesh renderers: the crate's own again, then the lid.
  ASSERT_EQ(flash->BaseColors().size(), 5u);
  EXPECT_EQ(flash->BaseColors(), before);

  flash->Blink(true);
  Frames(100, 0.01f);  // the top of the curve
  auto* lid = crate->GetChild(0)->GetComponent<engine::MeshRenderer>();
  const Color hullNow = crate->GetComponent<engine::Renderer>()->materials()[0]->color();
  const Color lidNow = lid->materials()[0]->color();
  EXPECT_NEAR(hullNow.r, 1.0f, 0.05f);
  EXPECT_NEAR(hullNow.b, 1.0f, 0.05f);
  // Green and alpha are compared tightly because they are passed through from the base, while red
  // and blue get a tolerance for frames that do not land exactly on the curve's top.
  EXPECT_FLOAT_EQ(hullNow.g, 0.4f);
  EXPECT_FLOAT_EQ(hullNow.a, 0.8f);
  EXPECT_NEAR(lidNow.r, 1.0f, 0.05f);
  EXPECT_FLOAT_EQ(lidNow.g, 0.5f);
  EXPECT_FLOAT_EQ(lidNow.a, 0.5f) << "a mesh renderer keeps the alpha of its first material";

  // The crate and the other crate were both given this asset, so a write to the asset itself would
  // show here and in the second renderer.
  EXPECT_EQ(hull->color(), Color(0.2f, 0.4f, 0.6f, 0.8f)) << "the shared asset does not blink";
  EXPECT_EQ(other->materials()[0]->color(), Color(0.2f, 0.4f, 0.6f, 0.8f));

  flash->Blink(false);
  EXPECT_FALSE(flash->IsBlinking());
  // This covers alpha as well. During the blink the trim is written with its own 0.7 on the first
  // visit and with the hull's 0.8 on the second; the stop brings back 0.7.
  EXPECT_EQ(Driven(*crate), before);
  Frames(50, 0.01f);
  EXPECT_EQ(Driven(*crate), before) << "a stopped flash leaves the colours alone";
}

TEST_F(FlashColorTest, ABlinkRepeatsItsPeriodUntilStopped) {
  FlashColor* flash = AddFlash(*crate);
  flash->Blink(true);
  Frames(250, 0.01f);  // half a second into the second period
  const Color now = crate->GetComponent<engine::Renderer>()->materials()[0]->color();
  EXPECT_TRUE(flash->IsBlinking());
  // The period restarts at the first frame more than 2 s in, about frame 201, so frame 250 is 0.49
  // s into the next one. The tolerance allows for the restart falling one frame earlier.
  EXPECT_NEAR(now.r, flash->blinkCurve.Evaluate(0.49f), 0.02f);
  EXPECT_LT(now.r, 0.9f) << "not the top of the first period";
}

TEST_F(FlashColorTest, AMaterialAssignedLaterBlinksAsACopyAndTheAssetKeepsItsColour) {
  FlashColor* flash = AddFlash(*crate);
  const MaterialPtr swap = Coloured("Glow", {0, 0, 0, 1});
  // The swap comes after the bases were recorded, so the new material takes over position 0 and
  // with it the hull's recorded base. Only red is checked, which comes from the curve.
  crate->GetComponent<engine::Renderer>()->SetMaterial(swap);  // as a material swap does
  flash->Blink(true);
  Frames(100, 0.01f);
  EXPECT_EQ(swap->color(), Color(0, 0, 0, 1));
  EXPECT_NEAR(crate->GetComponent<engine::Renderer>()->materials()[0]->color().r, 1.0f, 0.05f);
}

TEST_F(FlashColorTest, BlinkFromStartBlinksWithoutACall) {
  FlashColor* flash = AddFlash(*crate, true);
  // One frame has passed and Blink was not called: Start alone turned the blinking on.
  EXPECT_TRUE(flash->IsBlinking());
  Frames(40, 0.01f);
  EXPECT_NE(Driven(*crate), flash->BaseColors());
}

TEST_F(FlashColorTest, AnObjectWithoutItsOwnRendererDrivesTheMeshRenderersBelowIt) {
  engine::SceneObject* shelf = engine::SceneObject::Create("Shelf");
  auto* board =
      engine::SceneObject::CreateChild("Board", *shelf)->AddComponent<engine::MeshRenderer>();
  board->SetMaterials({Coloured("Board", {0.2f, 0.2f, 0.2f, 1})});
  FlashColor* flash = AddFlash(*shelf);
  // With no renderer on the shelf itself the first part of the walk is skipped, so the board is
  // counted once and not twice like the crate's materials.
  ASSERT_EQ(flash->BaseColors().size(), 1u);
  flash->Blink(true);
  Frames(100, 0.01f);
  EXPECT_NEAR(board->materials()[0]->color().r, 1.0f, 0.05f);
  flash->Blink(false);
  EXPECT_EQ(board->materials()[0]->color(), Color(0.2f, 0.2f, 0.2f, 1));
}

}  // namespace
}  // namespace Core
