#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class ParticleSystemTest : public testsupport::EngineTest {};

TEST_F(ParticleSystemTest, OneShotEmitsForItsDurationThenFadesOverALifetime) {
  auto* object = SceneObject::Create("Burst");
  auto* system = object->AddComponent<ParticleSystem>();
  system->playOnAwake = false;
  system->duration = 0.5f;
  system->startLifetime = 1;
  system->startLifetimeMultiplier = 2;
  auto* child = SceneObject::CreateChild("Sparks", *object)->AddComponent<ParticleSystem>();
  child->playOnAwake = false;
  child->loop = true;

  system->Play(true);
  EXPECT_TRUE(system->isPlaying());
  EXPECT_TRUE(child->isPlaying());
  Frames(10, 0.1f);  // 1 s: emission ended after 0.5 s, particles last 2 s
  EXPECT_FALSE(system->isPlaying());
  EXPECT_GT(system->particleCount(), 0);
  system->Stop(true);  // ends the looping child too
  Frames(25, 0.1f);
  EXPECT_FALSE(system->IsAlive(false));
  EXPECT_FALSE(system->IsAlive(true));
}

}  // namespace
}  // namespace engine
