/*
 * Checks the shuffle on three items whose position, rotation and scale all derive from their
 * index, so a record that was split up would show. Since the order is random, the tests check what
 * must hold after any shuffle and repeat it over several rounds.
 */
#include "foundation/scene_object_randomizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "foundation/argument_exception.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

class SceneObjectRandomizerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Scenes::CreateScene("Shuffle");
    randomizer = engine::SceneObject::Create("Randomizer")->AddComponent<SceneObjectRandomizer>();
    // Item 2, for example, gets x = 2, a yaw of 60 degrees and an x scale of 3.
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject* object = engine::SceneObject::Create("Item" + std::to_string(i));
      object->GetTransform().SetPosition({float(i), 0, 0});
      object->GetTransform().SetEulerAngles({0, 30.0f * float(i), 0});
      object->GetTransform().SetLocalScale({1.0f + float(i), 1, 1});
      objects.push_back(object);
      randomizer->objectsToRandomize.emplace_back(object);
    }
  }
  // Reads positions in creation order, so a changed sequence means that objects traded places.
  std::vector<float> Xs() const {
    std::vector<float> xs;
    for (auto* o : objects) xs.push_back(o->GetTransform().position().x);
    return xs;
  }

  SceneObjectRandomizer* randomizer = nullptr;
  std::vector<engine::SceneObject*> objects;
};

TEST_F(SceneObjectRandomizerTest, AllTradesWholePlacementsAmongTheObjects) {
  randomizer->parametersToRandomize = SceneObjectRandomizer::TransformGroups::All;
  bool moved = false;
  for (int round = 0; round < 10; ++round) {
    randomizer->Randomize();
    std::vector<float> xs = Xs();
    // A single round may leave all three in place, one order out of six, so movement is required
    // only once in ten rounds.
    if (xs != std::vector<float>{0, 1, 2}) moved = true;
    // Sorting removes the order, leaving a check that no position was lost or duplicated.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 2}));
    for (auto* o : objects) {
      // Each record travels whole: position i goes with rotation 30i and scale 1+i.
      const float i = std::round(o->GetTransform().position().x);
      EXPECT_NEAR(o->GetTransform().eulerAngles().y, 30.0f * i, 1e-3f);
      EXPECT_FLOAT_EQ(o->GetTransform().localScale().x, 1.0f + i);
    }
  }
  EXPECT_TRUE(moved);
}

// Positions may trade, but each object must keep the rotation and scale of its own index.
TEST_F(SceneObjectRandomizerTest, PositionOnlyLeavesRotationAndScale) {
  randomizer->parametersToRandomize = SceneObjectRandomizer::TransformGroups::Position;
  for (int round = 0; round < 5; ++round) randomizer->Randomize();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(objects[i]->GetTransform().eulerAngles().y, 30.0f * float(i), 1e-3f);
    EXPECT_FLOAT_EQ(objects[i]->GetTransform().localScale().x, 1.0f + float(i));
  }
}

TEST_F(SceneObjectRandomizerTest, UnknownGroupIsAnArgumentError) {
  // One past the last enumerator, All = 2, so it matches no known group.
  randomizer->parametersToRandomize = static_cast<SceneObjectRandomizer::TransformGroups>(3);
  EXPECT_THROW(randomizer->Randomize(), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace Core::Utilities
