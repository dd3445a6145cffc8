/*
 * Checks the blinker on real materials by stepping frames and reading the colours back.
 * AddRenderer gives an object a material of its own, and AddBlink adds a configured blinker that
 * builds its sequence on waking. The tests then start, stop, rebuild or destroy it and compare
 * colours, the log and the number of live tweens. Colours in the middle of a blink are compared
 * with a tolerance, restored ones for equality. The last two tests call the static colour helpers
 * directly, without a scene.
 */
#include "ui/panels/standard_shader_blink.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace Core::Tweening {
namespace {

using engine::Color;
// The default half-blink lasts 1 s, so 60 of these steps take a blink from one end to the other.
constexpr float kStep = 1.0f / 60.0f;

void ExpectColor(const Color& actual, const Color& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

class MaterialBlinkTest : public testsupport::EngineTest {
 protected:
  // An object drawing with one material of its own.
  engine::MaterialPtr AddRenderer(engine::SceneObject& object, const std::string& name,
                                  const Color& color) {
    auto material = std::make_shared<engine::Material>(name, "Standard");
    material->SetColor("_Color", color);
    object.AddComponent<engine::Renderer>()->SetMaterials({material});
    return material;
  }
  // The blinker is added after its settings are made, as a scene file would have it.
  template <class F>
  StandardShaderBlink* AddBlink(engine::SceneObject& object, F&& configure) {
    // Waking up builds the tweens from the settings, so the object is switched off until configure
    // has run. On an active object the sequence would be built from the defaults.
    object.SetActive(false);
    auto* blink = object.AddComponent<StandardShaderBlink>();
    configure(*blink);
    object.SetActive(true);
    return blink;
  }
  StandardShaderBlink* AddBlink(engine::SceneObject& object) {
    return AddBlink(object, [](StandardShaderBlink&) {});
  }
};

TEST_F(MaterialBlinkTest, DefaultsFadeTheColourToTheTargetAndBackUntilStoppedKeepingAlpha) {
  engine::SceneObject* lamp = engine::SceneObject::Create("Lamp");
  const Color own(0.2f, 0.4f, 0.6f, 0.5f);
  engine::MaterialPtr material = AddRenderer(*lamp, "Glass", own);
  StandardShaderBlink* blink = AddBlink(*lamp);
  ASSERT_EQ(blink->TweenedMaterials().size(), 1u);
  EXPECT_FALSE(blink->IsBlinking()) << "built paused at wake-up";
  Frames(10, kStep);
  ExpectColor(material->color(), own);

  blink->StartBlinking();
  EXPECT_TRUE(blink->IsBlinking());
  Frames(30, kStep);  // half-way: InOutSine is at half at half time
  // Red, for instance, should be near (0.2 + 0.518) / 2 = 0.359. Alpha stays at 0.5 because the
  // default setting tweens the colour without it.
  ExpectColor(
      material->color(),
      Color((0.2f + 132 / 255.0f) / 2, (0.4f + 34 / 255.0f) / 2, (0.6f + 106 / 255.0f) / 2, 0.5f),
      0.02f);
  Frames(30, kStep);
  ExpectColor(material->color(), Color(132 / 255.0f, 34 / 255.0f, 106 / 255.0f, 0.5f), 0.01f);
  Frames(60, kStep);
  ExpectColor(material->color(), own, 0.01f);
  // These 45 frames end 0.75 s into the third half-blink, well away from both ends, so the
  // equality below can hold only if stopping writes the colour back.
  Frames(45, kStep);
  blink->StopBlinking();
  EXPECT_FALSE(blink->IsBlinking());
  EXPECT_EQ(material->color(), own) << "stopping restores the exact remembered colour";
  Frames(30, kStep);
  EXPECT_EQ(material->color(), own);

  blink->ToggleBlinking();
  EXPECT_TRUE(blink->IsBlinking());
  // Had the blink resumed where it was stopped, 60 frames would have ended partway back from the
  // target, not on it.
  Frames(60, kStep);
  SCOPED_TRACE("a restart runs from the beginning");
  ExpectColor(material->color(), Color(132 / 255.0f, 34 / 255.0f, 106 / 255.0f, 0.5f), 0.01f);
  blink->ToggleBlinking();
  EXPECT_EQ(material->color(), own);
}

TEST_F(MaterialBlinkTest, CollectsTheMaterialsOfSwitchedOnRenderersExceptExcludedOnes) {
  engine::SceneObject* root = engine::SceneObject::Create("Console");
  engine::MaterialPtr own = AddRenderer(*root, "Panel", Color(1, 1, 1, 1));
  engine::SceneObject* off = engine::SceneObject::CreateChild("Off", *root);
  AddRenderer(*off, "Hidden", Color(1, 1, 1, 1));
  off->SetActive(false);
  // A renderer without materials accounts for the single message counted at the end.
  engine::SceneObject* empty = engine::SceneObject::CreateChild("Empty", *root);
  empty->AddComponent<engine::Renderer>();
  engine::SceneObject* knob = engine::SceneObject::CreateChild("Knob", *root);
  AddRenderer(*knob, "Chrome (Instance)", Color(1, 1, 1, 1));
  // A material without a main colour, and one whose shader this device cannot draw.
  engine::SceneObject* plain = engine::SceneObject::CreateChild("Plain", *root);
  plain->AddComponent<engine::Renderer>()->SetMaterials(
      {std::make_shared<engine::Material>("Unlit", "Unlit")});
  engine::SceneObject* fancy = engine::SceneObject::CreateChild("Fancy", *root);
  AddRenderer(*fancy, "Fancy", Color(1, 1, 1, 1))->SetShaderName("Tessellated");
  engine::Material::SetShaderSupported("Tessellated", false);

  // A different object from the knob's material, whose name also carries an "(Instance)" suffix.
  // The knob must still be left out, so exclusion cannot rest on comparing pointers.
  auto chrome = std::make_shared<engine::Material>("Chrome", "Standard");
  StandardShaderBlink* blink =
      AddBlink(*root, [&](StandardShaderBlink& b) { b.excludedMaterials = {chrome}; });
  ASSERT_EQ(blink->TweenedMaterials().size(), 1u);
  EXPECT_EQ(blink->TweenedMaterials().front(), own);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "No materials on target"), 1);
}

TEST_F(MaterialBlinkTest, ABlinkerWithNothingToBlinkWarnsAndNeverStarts) {
  engine::SceneObject* lamp = engine::SceneObject::Create("Lamp");
  AddRenderer(*lamp, "Glass", Color(1, 1, 1, 1));
  StandardShaderBlink* blink = AddBlink(*lamp, [](StandardShaderBlink& b) {
    b.colorTween = StandardShaderBlink::MaterialColorOverride::None;
  });
  // Emission is disabled by default, so with the colour tween off as well nothing is left to
  // build. The warning is counted here, before StartBlinking tries to configure once more.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "Neither Color nor Emission tween configured on this Blinker"),
            1);
  blink->StartBlinking();
  EXPECT_FALSE(blink->IsBlinking());
  EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
}

TEST_F(MaterialBlinkTest, EmissionBlinksAsAWholeColourWithItsKeywordSwitchedOn) {
  engine::SceneObject* lamp = engine::SceneObject::Create("Lamp");
  engine::MaterialPtr material = AddRenderer(*lamp, "Bulb", Color(0.5f, 0.5f, 0.5f, 1));
  material->SetColor("_EmissionColor", Color(0, 0, 0, 0));
  StandardShaderBlink* blink = AddBlink(*lamp, [](StandardShaderBlink& b) {
    b.colorTween = StandardShaderBlink::MaterialColorOverride::None;
    b.emissionTween = StandardShaderBlink::TweenConfig::Enabled;
    b.targetEmissionColor = Color(1, 0.5f, 0, 1);
  });
  EXPECT_TRUE(material->IsKeywordEnabled("_EMISSION"));
  blink->StartBlinking();
  // One frame past the half-blink: the colour has just turned back, but easing moves it by less
  // than 0.001 of the way in that frame, well within the tolerance.
  Frames(61, kStep);
  ExpectColor(material->GetColor("_EmissionColor"), Color(1, 0.5f, 0, 1), 0.01f);
  EXPECT_EQ(material->color(), Color(0.5f, 0.5f, 0.5f, 1)) << "the main colour is left alone";
  blink->StopBlinking();
  // The tween also carried alpha from 0 to 1, since emission is written as a whole, so stopping
  // has to bring back all four channels.
  EXPECT_EQ(material->GetColor("_EmissionColor"), Color(0, 0, 0, 0));
}

TEST_F(MaterialBlinkTest, OverridesReplaceTheMaterialsOwnEndOfTheBlink) {
  using O = StandardShaderBlink::MaterialColorOverride;
  using Type = StandardShaderBlink::TweenType;
  struct Case {
    Type type;
    O override;
    Color atStart;  // the colour after the first frame
    Color atHalf;   // after one half-blink
  };
  const Color own(0.2f, 0.2f, 0.2f, 0.5f);
  const Color target(0, 1, 0, 1);
  // The three colours have different alphas, so a stray one would show. With the default colour
  // setting the material's 0.5 is expected throughout, not the target's 1 or the override's 0.25.
  const Color replacing(0, 0, 1, 0.25f);
  const Case cases[] = {
      // From the target to the material's own colour (alpha stays the material's).
      {Type::From, O::None, Color(0, 1, 0, 0.5f), own},
      // From the target to the override colour's red, green and blue.
      {Type::From, O::ColorOnly, Color(0, 1, 0, 0.5f), Color(0, 0, 1, 0.5f)},
      // To the target, starting from the override colour.
      {Type::To, O::ColorOnly, Color(0, 0, 1, 0.5f), Color(0, 1, 0, 0.5f)},
  };
  for (const Case& c : cases) {
    engine::SceneObject* lamp = engine::SceneObject::Create("Lamp");
    engine::MaterialPtr material = AddRenderer(*lamp, "Glass", own);
    StandardShaderBlink* blink = AddBlink(*lamp, [&](StandardShaderBlink& b) {
      b.type = c.type;
      b.targetColor = target;
      b.overrideMaterialColor = c.override;
      b.materialOverrideColor = replacing;
      b.easing = Gui::Animation::Easing::Linear;
    });
    blink->StartBlinking();
    // A tiny step makes the tweens write their first value while covering just 0.0001 of the way,
    // so the starting colour can be read almost unchanged.
    Frames(1, 0.0001f);
    ExpectColor(material->color(), c.atStart, 0.01f);
    Frames(60, kStep);
    ExpectColor(material->color(), c.atHalf, 0.02f);
    // Removed before the next case, with a frame for the destruction to take effect, so that each
    // case has a single blinker at work.
    engine::Destroy(lamp);
    Frames(1);
  }
}

TEST_F(MaterialBlinkTest, ADestroyedBlinkerLeavesNoTweenBehind) {
  engine::SceneObject* lamp = engine::SceneObject::Create("Lamp");
  engine::MaterialPtr material = AddRenderer(*lamp, "Glass", Color(1, 1, 1, 1));
  StandardShaderBlink* blink = AddBlink(*lamp);
  blink->StartBlinking();
  Frames(5);
  // The lamp and its material live on, so the tweens have to end because of the blinker and not
  // because their material is gone.
  engine::Destroy(blink);
  Frames(2);
  EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
}

TEST_F(MaterialBlinkTest, ReconfiguringKeepsAPlayingBlinkWhereItWas) {
  engine::SceneObject* lamp = engine::SceneObject::Create("Lamp");
  engine::MaterialPtr material = AddRenderer(*lamp, "Glass", Color(0, 0, 0, 1));
  StandardShaderBlink* blink = AddBlink(*lamp, [](StandardShaderBlink& b) {
    b.targetColor = Color(1, 1, 1, 1);
    b.easing = Gui::Animation::Easing::Linear;
  });
  blink->StartBlinking();
  Frames(30, kStep);
  blink->targetColor = Color(0, 0, 1, 1);
  blink->ReconfigureTweens();
  EXPECT_TRUE(blink->IsBlinking());
  // The blink stood at 30 of 60 frames, so one more should give a blue of 31 / 60, about 0.52;
  // starting over would give about 0.02. Had the half-grey been taken as the material's own
  // colour, red would still be near 0.24.
  Frames(1, kStep);
  EXPECT_NEAR(material->color().b, 31 / 60.0f, 0.03f);
  EXPECT_NEAR(material->color().r, 0, 0.01f) << "the new target is used";
}

TEST(MaterialChannels, TheSettingPicksWhichChannelsOfTheNewColourAreTaken) {
  const Color kept(0.1f, 0.2f, 0.3f, 0.4f);
  const Color fresh(0.9f, 0.8f, 0.7f, 0.6f);
  struct Case {
    int setting;
    Color expected;
  };
  // Setting 1 takes the alpha of the fresh colour, 2 its red, green and blue, 0 nothing and 3
  // everything. Channels are picked, not blended, so the results can be compared exactly.
  for (const Case& c : {Case{0, kept}, Case{1, Color(0.1f, 0.2f, 0.3f, 0.6f)},
                        Case{2, Color(0.9f, 0.8f, 0.7f, 0.4f)}, Case{3, fresh}}) {
    EXPECT_EQ(StandardShaderTweenBase::MixChannels(c.setting, kept, fresh), c.expected)
        << c.setting;
  }
  // The first value past each end of the range 0 to 3 is refused with an exception instead of
  // being treated as one of the settings.
  EXPECT_THROW(StandardShaderTweenBase::MixChannels(4, kept, fresh), std::out_of_range);
  EXPECT_THROW(StandardShaderTweenBase::MixChannels(-1, kept, fresh), std::out_of_range);
}

TEST(MaterialColours, AMissingPropertyReadsBlackAndIsNeverWritten) {
  testsupport::LogCapture log;
  engine::Material material("Plain", "Unlit");
  EXPECT_EQ(StandardShaderTweenBase::GetMaterialEmissionColor(material), Color(0, 0, 0, 1));
  // Writing to a material without the property must neither add it nor log an error.
  StandardShaderTweenBase::SetMaterialEmissionColor(material, Color(1, 0, 0, 1));
  EXPECT_FALSE(material.HasProperty("_EmissionColor"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  // The last argument asks for the missing property to be logged, which the emission helpers above
  // do not do. The count of 1 belongs to this call.
  StandardShaderTweenBase::TryGetMaterialColor(material, "_Color", true);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Material does not have property _Color"), 1);
}

}  // namespace
}  // namespace Core::Tweening
