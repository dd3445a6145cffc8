#pragma once

#include "engine/core/scene.h"
#include "player/pointer_interaction_settings.h"
#include "tests/support/engine_fixture.h"

namespace Core {

// A galley scene with the process-wide group table and switches cleared before and after, so
// one test's groups never leak into the next.
class PointerInteractionTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PointerInteractionSettings::ResetForTests();
    scene_ = &engine::Scenes::CreateScene("Galley");
  }
  void TearDown() override {
    PointerInteractionSettings::ResetForTests();
    EngineTest::TearDown();
  }

  engine::Scene* scene_ = nullptr;
};

}  // namespace Core
