/*
 * Runs Initializer once over a small scene and counts the calls that reach each component. Three
 * cases sit side by side: an uninitialized component on a root, one that is already initialized,
 * and one on a child.
 */
#include "foundation/initializer.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "foundation/i_initializable.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

class Initializable : public engine::Component, public IInitializable {
 public:
  bool IsInitialized() const override { return initialized; }
  void Initialize() override {
    // Counts calls instead of relying on the flag, so a repeated call would show.
    ++calls;
    initialized = true;
  }
  bool initialized = false;
  int calls = 0;
};

class InitializerTest : public testsupport::EngineTest {};

TEST_F(InitializerTest, InitializesUninitializedComponentsOnRootObjectsOnly) {
  engine::Scenes::CreateScene("Main");
  auto* root = engine::SceneObject::Create("Root");
  auto* onRoot = root->AddComponent<Initializable>();
  auto* ready = engine::SceneObject::Create("Ready")->AddComponent<Initializable>();
  // Set by hand without a call, so a count of 0 proves that it was skipped.
  ready->initialized = true;
  auto* below = engine::SceneObject::CreateChild("Child", *root)->AddComponent<Initializable>();
  auto* initializer = engine::SceneObject::Create("Initializer")->AddComponent<Initializer>();

  initializer->Initialize();

  EXPECT_EQ(onRoot->calls, 1);
  EXPECT_EQ(ready->calls, 0);
  EXPECT_EQ(below->calls, 0);
  // One message for the whole pass, not one for each component.
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Forced Initialization in: "), 1);
  EXPECT_TRUE(log.Contains(" ms"));
}

}  // namespace
}  // namespace Core::Utilities
