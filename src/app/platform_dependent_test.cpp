/*
 * Checks the component in two ways. The parameterized test fakes Android as the running platform
 * and steps one frame to see whether the object survives its start step; the scene test feeds JSON
 * through the registered field setter and looks at the parsed list and the logged warning. Both
 * rely on the engine fixture to advance frames.
 */
#include "app/platform_dependent.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::RuntimePlatform;

struct PlatformCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* label;
  std::optional<std::vector<RuntimePlatform>> list;
  bool staysActive;
};

class PlatformDependentTest : public testsupport::EngineTest,
                              public ::testing::WithParamInterface<PlatformCase> {
 protected:
  void TearDown() override {
    // The platform is set through a static call and would otherwise stay Android for tests that
    // run later in the same process.
    engine::Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    EngineTest::TearDown();
  }
};

TEST_P(PlatformDependentTest, SwitchesItsObjectOffWhenTheRunningPlatformIsNotListed) {
  engine::Application::SetPlatform(RuntimePlatform::Android);
  engine::SceneObject* object = engine::SceneObject::Create("TouchControls");
  // The list has to be set before the first frame, because Start reads it then.
  object->AddComponent<PlatformDependent>()->SetSupportedPlatforms(GetParam().list);
  EXPECT_TRUE(object->activeSelf()) << "nothing happens before the start step";
  Frames(1);
  EXPECT_EQ(object->activeSelf(), GetParam().staysActive);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformDependentTest,
    ::testing::Values(PlatformCase{"NoList", std::nullopt, true},
                      PlatformCase{"EmptyList", std::vector<RuntimePlatform>{}, false},
                      PlatformCase{"Listed",
                                   std::vector<RuntimePlatform>{RuntimePlatform::IPhonePlayer,
                                                                RuntimePlatform::Android},
                                   true},
                      PlatformCase{"NotListed",
                                   std::vector<RuntimePlatform>{RuntimePlatform::WindowsPlayer},
                                   false}),
    [](const auto& info) { return std::string(info.param.label); });

class PlatformDependentSceneTest : public testsupport::EngineTest {};

TEST_F(PlatformDependentSceneTest, SceneFieldNamesPlatformsAndSkipsUnknownOnes) {
  engine::SceneObject* object = engine::SceneObject::Create("DesktopOnly");
  auto* component = object->AddComponent<PlatformDependent>();
  const auto* type = engine::TypeRegistry::FindByName("Core.PlatformDependent");
  ASSERT_NE(type, nullptr);
  const auto* field = type->FindField("supportedPlatforms");
  ASSERT_NE(field, nullptr);
  // "Amiga" sits between two known names to show that parsing goes on after an unknown entry and
  // keeps the order.
  field->setter(component, nlohmann::json::parse(R"(["WindowsPlayer", "Amiga", "LinuxPlayer"])"));
  EXPECT_EQ(
      component->supportedPlatforms(),
      (std::vector<RuntimePlatform>{RuntimePlatform::WindowsPlayer, RuntimePlatform::LinuxPlayer}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Amiga"), 1);
  // Start now runs with the parsed list; the object stays on only if the running platform is one
  // of the two that were kept.
  Frames(1);
  EXPECT_TRUE(object->activeSelf());
}

}  // namespace
}  // namespace Core
