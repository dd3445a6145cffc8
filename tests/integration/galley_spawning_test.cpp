// The spawning and triggers road on the galley of the content: generic crew spawned at the
// galley's spawn points with a random look and announced on the bus; the two doorways of the port
// entrance act as one volume for the learner walking in and out.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "app/message.h"
#include "characters/character.h"
#include "characters/character_factory.h"
#include "characters/character_mesh_setup.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "player/compound_trigger.h"
#include "tests/support/galley_scene_fixture.h"

namespace Core {
namespace {

class GalleySpawningTest : public testsupport::GalleySceneTest {};

TEST_F(GalleySpawningTest, GenericCrewComeOutAtTheSpawnPointsWithARandomLook) {
  ASSERT_TRUE(CharacterFactory::Exists());
  CharacterFactory& factory = CharacterFactory::Instance();
  ASSERT_EQ(factory.spawnPoints.size(), 3u);
  ASSERT_EQ(factory.Templates().size(), 2u);
  std::vector<engine::Vector3> points;
  for (const auto& point : factory.spawnPoints) {
    ASSERT_TRUE(point);
    EXPECT_FALSE(point->activeSelf()) << "spawn points are hidden when the factory wakes";
    points.push_back(point->GetTransform().position());
  }
  std::vector<std::string> announced;
  DataCarrier::Instance().MessageBus().Register(
      MessageSystem::Message::Type::CHARACTER_SPAWNED,
      [&announced](const MessageSystem::MessageData& data) {
        const auto* character = std::any_cast<Character*>(&data);
        announced.push_back(character && *character ? (*character)->Archetype() : "?");
      });

  std::set<std::string> looks;
  int previousPoint = -1;
  constexpr int kSpawns = 12;
  for (int i = 0; i < kSpawns; ++i) {
    SCOPED_TRACE(i);
    engine::SceneObject* made = factory.CreateRandomCharacter();
    ASSERT_NE(made, nullptr);
    Frames(1, kDt);
    EXPECT_TRUE(made->activeInHierarchy());
    int at = -1;
    for (std::size_t p = 0; p < points.size(); ++p) {
      if (glm::distance(made->GetTransform().position(), points[p]) < 1e-4f)
        at = static_cast<int>(p);
    }
    ASSERT_GE(at, 0) << "at one of the galley's spawn points";
    EXPECT_NE(at, previousPoint) << "three points: never the same one twice in a row";
    previousPoint = at;
    auto* setup = made->GetComponent<CharacterMeshSetup>();
    ASSERT_NE(setup, nullptr);
    std::string look;
    for (const auto* slot : {&setup->UpperBodies(), &setup->Hairs(), &setup->Heads(),
                             &setup->Props(), &setup->LowerBodies()}) {
      int visible = 0;
      for (const MeshPart& part : *slot) {
        ASSERT_TRUE(part.mesh && part.mesh->IsChildOf(*made));
        if (!part.mesh->activeSelf()) continue;
        ++visible;
        look += part.mesh->Name() + ",";
      }
      EXPECT_LE(visible, 1);
    }
    looks.insert(look);
  }
  EXPECT_GT(looks.size(), 2u) << "the looks vary";
  Frames(1, kDt);
  ASSERT_EQ(announced.size(), static_cast<std::size_t>(kSpawns));
  for (const std::string& archetype : announced) {
    EXPECT_TRUE(archetype == "CrewDeckhand" || archetype == "CrewEngineer") << archetype;
  }
}

// The learner walks from the middle of the galley into the port entrance, through both doorways
// up to the door, and back out: one entry and one exit, though the walk enters and leaves two
// volumes. The crew walking about may pass the doorways too; only the learner's events count here.
TEST_F(GalleySpawningTest, TheTwoDoorwaysRaiseOneEnterAndOneExitForTheLearner) {
  auto* doorways = Find("Doorways")->GetComponent<CompoundTrigger>();
  ASSERT_NE(doorways, nullptr);
  std::vector<std::string> events;
  const std::string learner = body->Name();
  doorways->OnTriggerEnterEvent().AddListener([&](engine::Collider* other) {
    if (other && other->Owner().Name() == learner) events.push_back("enter");
  });
  doorways->OnTriggerExitEvent().AddListener([&](engine::Collider* other) {
    if (other && other->Owner().Name() == learner) events.push_back("exit");
  });
  auto* learnerCollider = body->GetComponent<engine::Collider>();
  ASSERT_NE(learnerCollider, nullptr);
  auto inside = [&] {
    auto it = doorways->containedColliders.find(learnerCollider->InstanceId());
    return it == doorways->containedColliders.end() ? 0 : it->second;
  };

  Place({-1.5f, 0, -2}, -90);
  EXPECT_TRUE(events.empty());
  int most = 0;
  for (float x = -1.5f; x >= -3.5f; x -= 0.1f) {
    Place({x, 0, -2}, -90);
    most = std::max(most, inside());
  }
  EXPECT_EQ(events, std::vector<std::string>{"enter"});
  EXPECT_EQ(most, 2) << "at the door the learner stands in both doorways";
  for (float x = -3.5f; x <= -1.5f; x += 0.1f) Place({x, 0, -2}, 90);
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
  EXPECT_EQ(inside(), 0);
}

}  // namespace
}  // namespace Core
