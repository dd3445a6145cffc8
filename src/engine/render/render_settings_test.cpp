#include "engine/render/render_settings.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class RenderSettingsTest : public testsupport::EngineTest {};

// A sky set by one game scene must not leak into the next engine run.
TEST_F(RenderSettingsTest, SkyIsKeptUntilTheEngineResets) {
  auto sky = std::make_shared<Material>("Night", "Skybox/Cubemap");
  RenderSettings::SetSkybox(sky);
  EXPECT_EQ(RenderSettings::skybox(), sky);
  Engine::Reset();
  EXPECT_EQ(RenderSettings::skybox(), nullptr);
}

}  // namespace
}  // namespace engine
