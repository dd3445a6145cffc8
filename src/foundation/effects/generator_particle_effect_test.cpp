/*
 * Checks the generator through the copies it leaves in the scene: their tint, scale and position,
 * and the moment they disappear. The fixture builds small templates with known times, and the
 * tests step frames of 0.1 s to just before and just after each expected change. Copies are held
 * in a Ref, which turns false once the object is gone, where a raw pointer would dangle.
 */
#include "foundation/effects/generator_particle_effect.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "foundation/effects/particle_system_helper.h"
#include "foundation/effects/score_particle_effect.h"
#include "tests/support/engine_fixture.h"

namespace Core::Effects {
namespace {

using Effect = GeneratorParticleEffect::EFFECT;

class GeneratorParticleEffectTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    generator_ = &GeneratorParticleEffect::Instance();
    // The flower and star templates stay unset; the test for missing templates relies on the
    // flower one.
    generator_->particleTrashcan = Template("Trash");
    generator_->particleMoney = Template("Money");
    generator_->particleSmiles = Template("Smiles");
    generator_->starBurstSystem = Template("StarBurst");
  }

  // A template: a particle system of 1 s emission and 2 s lifetime with a tintable material.
  static engine::SceneObject* Template(const std::string& name) {
    auto* object = engine::SceneObject::Create(name);
    auto* system = object->AddComponent<engine::ParticleSystem>();
    system->duration = 1;
    system->startLifetime = 2;
    object->AddComponent<engine::Renderer>()->SetMaterials(
        {std::make_shared<engine::Material>("Particles", "Particles/Additive")});
    return object;
  }

  static std::vector<engine::SceneObject*> Copies(const std::string& name) {
    std::vector<engine::SceneObject*> copies;
    // Searching by component leaves the templates out, since they carry no ScoreParticleEffect.
    // Star burst copies do not have one either and cannot be found this way.
    for (auto* effect : engine::Scenes::FindObjectsOfType<ScoreParticleEffect>()) {
      // A starts-with test, so anything appended to a copy's name does not matter.
      if (effect->Owner().Name().rfind(name, 0) == 0) copies.push_back(&effect->Owner());
    }
    return copies;
  }

  static engine::Color Tint(engine::SceneObject& copy) {
    return copy.GetComponent<engine::Renderer>()->material()->GetColor("_TintColor");
  }

  GeneratorParticleEffect* generator_ = nullptr;
};

TEST_F(GeneratorParticleEffectTest, TintedCopyStopsAfterThreeSecondsAndGoesWithItsParticles) {
  generator_->GenerateEffect({1, 2, 3}, Effect::SMILIES, 0.5f);
  auto copies = Copies("Smiles");
  ASSERT_EQ(copies.size(), 1u);
  engine::Ref<engine::SceneObject> copy(copies[0]);
  EXPECT_EQ(Tint(*copy), engine::Color(0, 1, 0, 1));
  auto* system = copy->GetComponent<engine::ParticleSystem>();
  EXPECT_EQ(system->startSizeMultiplier, 0.5f);
  EXPECT_EQ(system->startLifetimeMultiplier, 0.5f);
  EXPECT_EQ(system->startSpeedMultiplier, 0.5f);
  EXPECT_EQ(copy->GetTransform().position(), engine::Vector3(1, 2, 3));

  // Without looping, the emission of 1 s would end by itself and the later checks could not show
  // that the effect stopped it.
  system->loop = true;  // emits until stopped
  // 29 frames make 2.9 s, just short of the stop at three seconds; the two frames further down
  // bring it to 3.1 s.
  Frames(29, 0.1f);
  ASSERT_TRUE(copy);
  EXPECT_GT(system->particleCount(), 0);  // plays as its template is set up to
  EXPECT_FALSE(copy->GetComponent<ScoreParticleEffect>()->Stopped());
  Frames(2, 0.1f);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->GetComponent<ScoreParticleEffect>()->Stopped());
  EXPECT_FALSE(system->isPlaying());
  // The 1.2 s added here outlast the 1 s that a particle emitted right before the stop can still
  // live.
  Frames(12, 0.1f);  // particles live 2 s x 0.5
  EXPECT_FALSE(copy);
}

TEST_F(GeneratorParticleEffectTest, LingeringParticlesGoTenSecondsAfterTheStop) {
  // A start lifetime of 2 s times 100 makes 200 s, so the removal seen below cannot come from the
  // particles running out.
  generator_->GenerateEffect({1, 0, 0}, Effect::TRASH, 100.0f);  // particles live 200 s
  engine::Ref<engine::SceneObject> copy(Copies("Trash").at(0));
  EXPECT_EQ(Tint(*copy), engine::Color(1, 0, 0, 1));
  Frames(31, 0.1f);
  ASSERT_TRUE(copy);
  // 126 frames make 12.6 s, still under the 13 s of stop time plus ten; the last ten frames reach
  // 13.6 s.
  Frames(95, 0.1f);
  ASSERT_TRUE(copy);
  Frames(10, 0.1f);
  EXPECT_FALSE(copy);
}

TEST_F(GeneratorParticleEffectTest, CopyAtTheOriginIsDroppedWhenItStarts) {
  generator_->GenerateEffect({0, 0, 0}, Effect::MONEY, 1.0f);
  // at(0) throws if there is no copy, so this also proves that the copy was made before the next
  // frame removed it.
  engine::Ref<engine::SceneObject> copy(Copies("Money").at(0));
  Frames(1);
  EXPECT_FALSE(copy);
}

TEST_F(GeneratorParticleEffectTest, ModifierFormSpawnsOnlyForNonZeroValues) {
  // The zero in the middle is the shopping modifier, which is why no money copy may appear.
  generator_->GenerateEffect({1, 1, 1}, -2, 0, 3, 1);
  const auto trash = Copies("Trash");
  const auto smiles = Copies("Smiles");
  ASSERT_EQ(trash.size(), 1u);
  ASSERT_EQ(smiles.size(), 1u);
  EXPECT_TRUE(Copies("Money").empty());
  EXPECT_EQ(Tint(*trash[0]), engine::Color(0, 1, 0, 0.5f));   // inverse colour of -2
  EXPECT_EQ(Tint(*smiles[0]), engine::Color(0, 1, 0, 0.5f));  // colour of 3
}

TEST_F(GeneratorParticleEffectTest, MissingTemplatesAndUnknownValues) {
  generator_->GenerateEffect({1, 1, 1}, Effect::FLOWERS, 1);  // no template: nothing
  generator_->GenerateEffect({1, 1, 1}, static_cast<Effect>(9), 1);
  EXPECT_TRUE(log.Contains("Effect enum value 9 unhandled."));
  // Passing a colour enters the second overload directly, which has a warning of its own for
  // unknown values.
  generator_->GenerateEffect({1, 1, 1}, static_cast<Effect>(9), engine::Color::Red(), 1);
  EXPECT_TRUE(log.Contains("No particle renderer defined for enum value 9 unhandled."));
  EXPECT_EQ(GeneratorParticleEffect::GenerateNewEffect({1, 1, 1}, nullptr, 1), nullptr);
  EXPECT_TRUE(log.Contains("particleObject is null!"));
  EXPECT_EQ(GeneratorParticleEffect::GenerateNewEffect({1, 1, 1}, nullptr, engine::Color(), 1),
            nullptr);
  // The count is still one after both null calls, which shows that the tinted form added no error.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "particleObject is null!"), 1);
}

TEST_F(GeneratorParticleEffectTest, StarBurstPlaysOnceAndRemovesItself) {
  generator_->GenerateEffect({1, 1, 1}, Effect::StarBurst, 1);
  auto helpers = engine::Scenes::FindObjectsOfType<ParticleSystemHelper>();
  ASSERT_EQ(helpers.size(), 1u);
  engine::Ref<engine::SceneObject> copy(&helpers[0]->Owner());
  EXPECT_TRUE(helpers[0]->dieWhenDonePlaying);
  auto* system = copy->GetComponent<engine::ParticleSystem>();
  EXPECT_FALSE(system->loop);
  EXPECT_TRUE(system->isPlaying());
  // At 2.5 s emission is over but late particles are still alive; ten more frames reach 3.5 s,
  // past the 3 s at which the last of them ends.
  Frames(25, 0.1f);  // 1 s of emission, 2 s of particle life
  ASSERT_TRUE(copy);
  Frames(10, 0.1f);
  EXPECT_FALSE(copy);
}

}  // namespace
}  // namespace Core::Effects
