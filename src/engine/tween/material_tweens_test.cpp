/*
 * Drives material tweens by hand, frame by frame, and reads the colours back from the materials.
 * Step advances the tween clock, TwoMaterialRenderer supplies shared assets with known glows, and
 * ExpectColor compares the results. The blink tests look at the renderer's own copies, since those
 * are what a blink recolours, and use the shared assets to show that they stay untouched.
 */
#include "engine/tween/material_tweens.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

const Color kGrey(0.5f, 0.5f, 0.5f, 1);
const Color kRed(1, 0, 0, 1);
const Color kBlue(0, 0, 1, 1);

class MaterialTweensTest : public testsupport::EngineTest {
 protected:
  // Passes the same time step for both arguments of Update. Many small steps are used where a
  // tween has to cross loop ends as it would in play.
  static void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) Tweens::Update(dt, dt);
  }
  // A renderer drawing two shared assets with their own glows.
  MeshRenderer& TwoMaterialRenderer() {
    // Replaces both members on each call, so a test that loops over cases gets fresh assets every
    // time.
    red = std::make_shared<Material>("Red", "Standard");
    red->SetEmissionColor(kRed);
    blue = std::make_shared<Material>("Blue", "Standard");
    blue->SetEmissionColor(kBlue);
    SceneObject* spot = SceneObject::Create("Spot");
    MeshRenderer* renderer = spot->AddComponent<MeshRenderer>();
    renderer->SetMaterials({red, blue});
    return *renderer;
  }
  // Alpha is not compared. The tolerance can be widened where an ease does not land exactly on its
  // end.
  static void ExpectColor(const Color& actual, const Color& expected, const char* what,
                          float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
  }

  MaterialPtr red, blue;
};

TEST_F(MaterialTweensTest, ToMovesOnlyTheNamedPropertyFromWhatTheMaterialReads) {
  auto material = std::make_shared<Material>("Hull", "Standard");
  material->SetColor(kBlue);
  // No emission set: it starts from black, as the material reads it.
  auto glow = MaterialTweens::To(material, Material::kEmissionColor, kGrey, 1);
  glow.SetEase(Ease::Linear);
  // Half a second of one, linear, from black to 0.5 grey gives 0.25 in each channel.
  Step(0.5f);
  ExpectColor(material->emissionColor(), Color(0.25f, 0.25f, 0.25f, 1), "half way from black");
  ExpectColor(material->color(), kBlue, "the main colour is left alone");
  EXPECT_EQ(glow.Target(), material.get()) << "killed through the material";
  // The count of 1 confirms that the material pointer finds the tween.
  EXPECT_EQ(Tweens::Kill(material.get()), 1);
}

TEST_F(MaterialTweensTest, BlinkGoesToTheColourAndBackWithoutEndOnEveryOwnMaterial) {
  MeshRenderer& renderer = TwoMaterialRenderer();
  MaterialTweens::Blink blink =
      MaterialTweens::StartBlink(renderer, Material::kEmissionColor, kGrey, 2);
  ASSERT_EQ(blink.size(), 2u);
  // In-exponential: one second in, the glow has barely left its start.
  Step(0.1f, 10);
  // Halfway through the two seconds the ease is 2^-5, about 0.031, so red has dropped only to
  // about 0.984 and green has risen to about 0.016.
  EXPECT_GT(renderer.materials()[0]->emissionColor().r, 0.95f);
  EXPECT_LT(renderer.materials()[0]->emissionColor().g, 0.05f);
  Step(0.1f, 10);  // the end of the first half: grey
  // Read after StartBlink, so these are the renderer's copies and not red and blue themselves.
  const auto& own = renderer.materials();
  ExpectColor(own[0]->emissionColor(), kGrey, "first material at the far end");
  ExpectColor(own[1]->emissionColor(), kGrey, "second material at the far end");
  ExpectColor(red->emissionColor(), kRed, "the shared asset is not recoloured");
  Step(0.1f, 10);
  Step(0.1f, 10);  // back at the start after 4 s
  // The in-exponential ease starts at 2^-10 of the way, not at nothing.
  ExpectColor(own[0]->emissionColor(), kRed, "back to its own glow", 1e-3f);
  // Ten more half-periods, so a finite loop count up to that length would have run out.
  Step(0.1f, 200);  // still blinking twenty seconds later
  EXPECT_TRUE(blink[0].IsPlaying());
  EXPECT_TRUE(blink[1].IsPlaying());
  MaterialTweens::StopBlink(blink);
}

TEST_F(MaterialTweensTest, StopRestoresTheColourHadBeforeWhereverTheBlinkStood) {
  struct Case {
    const char* when;
    // With 20 frames to a half-period, 13 is on the way out, 20 at the far end and 27 on the way
    // back. 93 is 13 frames into the fifth half-period.
    int frames;  // of 0.1 s
  } cases[] = {
      {"before it moved", 0},  {"on the way out", 13},   {"at the far end", 20},
      {"on the way back", 27}, {"several loops in", 93},
  };
  for (const Case& c : cases) {
    // Each case starts with no tweens left from the one before, which the count of active tweens
    // below depends on.
    Tweens::Reset();
    MeshRenderer& renderer = TwoMaterialRenderer();
    MaterialTweens::Blink blink =
        MaterialTweens::StartBlink(renderer, Material::kEmissionColor, kGrey, 2);
    Step(0.1f, c.frames);
    MaterialTweens::StopBlink(blink);
    EXPECT_TRUE(blink.empty()) << c.when;
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0) << c.when;
    ExpectColor(renderer.materials()[0]->emissionColor(), kRed, c.when);
    ExpectColor(renderer.materials()[1]->emissionColor(), kBlue, c.when);
    // Half a second more shows that nothing keeps writing after the stop.
    Step(0.1f, 5);
    ExpectColor(renderer.materials()[0]->emissionColor(), kRed, c.when);
  }
}

TEST_F(MaterialTweensTest, AMaterialThatGoesAwayIsNoLongerWritten) {
  auto material = std::make_shared<Material>("Gone", "Standard");
  auto handle = MaterialTweens::To(material, Material::kEmissionColor, kGrey, 1);
  handle.SetLoops(-1, LoopType::Yoyo);
  // Drops the last strong reference while the endless tween is still running.
  material.reset();
  Step(0.1f, 30);  // would crash on a dangling material
  // Stops the tween without its target, as there is no material pointer left to kill it by.
  Tweens::KillAll();
  SUCCEED();
}

}  // namespace
}  // namespace engine
