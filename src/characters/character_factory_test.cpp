/*
 * Checks the factory's placement, announcements and refusals on small scenes built in code, and
 * then the look of the crew from the real galley content. Most tests call Build, which makes two
 * templates and a chosen number of spawn points and records each CHARACTER_SPAWNED payload in
 * spawned. They then create characters and run a frame before counting announcements. The tests
 * that need another layout make their own factory object. The last test loads part of a scene file
 * and exercises the factory together with CharacterMeshSetup.
 */
#include "characters/character_factory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "characters/character.h"
#include "characters/character_mesh_setup.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using MessageSystem::Message;

// A factory with `points` spawn points below it and two switched-off templates, Deckhand and
// Engineer; spawn announcements are collected.
class CharacterFactoryTest : public testsupport::EngineTest {
 protected:
  void Build(int points) {
    // A fixed seed makes the random draws the same on each run.
    engine::Random::InitState(7);
    for (const char* name : {"Deckhand", "Engineer"}) {
      engine::SceneObject* t = engine::SceneObject::Create(name);
      t->AddComponent<Character>()->SetArchetype(name);
      // The templates are inactive, so an active copy shows that the factory switched it on.
      t->SetActive(false);
      templates.push_back(t);
    }
    engine::SceneObject* root = engine::SceneObject::Create("Factory");
    for (int i = 0; i < points; ++i) {
      engine::SceneObject* point =
          engine::SceneObject::CreateChild("Spawn" + std::to_string(i), *root);
      // Position and rotation are chosen to be recognisable: point 2 stands at (2, 0, 2), and
      // every point is turned by 90 degrees about y, which tells a copied rotation from none.
      point->GetTransform().SetPosition({float(i), 0, 2});
      point->GetTransform().SetEulerAngles({0, 90, 0});
    }
    // The points must exist before this line, because the factory wakes when it is added and
    // collects them then. The templates can follow, as they are read only when a character is
    // created.
    factory = root->AddComponent<CharacterFactory>();
    for (auto* t : templates) factory->templates.emplace_back(t);
    DataCarrier::Instance().MessageBus().Register(
        Message::Type::CHARACTER_SPAWNED, [this](const MessageSystem::MessageData& data) {
          spawned.push_back(std::any_cast<Character*>(data));
        });
  }
  std::vector<engine::SceneObject*> templates;
  CharacterFactory* factory = nullptr;
  std::vector<Character*> spawned;
};

TEST_F(CharacterFactoryTest, WakingTakesTheActiveObjectsBelowAsSpawnPointsAndSwitchesThemOff) {
  engine::SceneObject* root = engine::SceneObject::Create("Factory");
  engine::SceneObject* a = engine::SceneObject::CreateChild("A", *root);
  engine::SceneObject* nested = engine::SceneObject::CreateChild("Nested", *a);
  engine::SceneObject* off = engine::SceneObject::CreateChild("Off", *root);
  // Switched off before the factory wakes, so it must be missing from the list of two below.
  off->SetActive(false);
  auto* f = root->AddComponent<CharacterFactory>();
  ASSERT_EQ(f->spawnPoints.size(), 2u);
  EXPECT_EQ(f->spawnPoints[0].Get(), a);
  EXPECT_EQ(f->spawnPoints[1].Get(), nested) << "found at any depth, though its parent went off";
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(nested->activeSelf());
  EXPECT_TRUE(root->activeSelf()) << "the factory's own object is no spawn point";
}

TEST_F(CharacterFactoryTest, ThreePointsNeverRepeatTwoMayRepeat) {
  for (int points : {3, 2}) {
    factory = nullptr;
    Build(points);
    bool repeated = false;
    int last = factory->RandomizeSpawn();
    // If both points are equally likely, 200 draws without a repeat have a chance of one in 2 to
    // the power of 200, so the two-point case can be expected to repeat.
    for (int i = 0; i < 200; ++i) {
      const int next = factory->RandomizeSpawn();
      ASSERT_GE(next, 0);
      ASSERT_LT(next, points);
      EXPECT_EQ(factory->previousRandomIndex, next);
      // Each draw is compared with the one just before it; one match anywhere in the run is enough
      // to set the flag.
      repeated = repeated || next == last;
      last = next;
    }
    EXPECT_EQ(repeated, points == 2) << points << " points";
  }
}

TEST_F(CharacterFactoryTest, CreateByIndexPlacesAtASpawnPointWithoutRotationAndAnnounces) {
  Build(3);
  engine::SceneObject* made = factory->CreateCharacter(1);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->activeInHierarchy());
  EXPECT_EQ(made->GetComponent<Character>()->Archetype(), "Engineer");
  // The factory still holds the index it drew for this character, which tells the test which point
  // to compare with.
  const engine::SceneObject* point = factory->spawnPoints[factory->previousRandomIndex].Get();
  EXPECT_EQ(made->GetTransform().position(), point->GetTransform().position());
  // The points are turned by 90 degrees, so an angle of 0 shows that the point's rotation was not
  // taken over.
  EXPECT_NEAR(made->GetTransform().eulerAngles().y, 0.0f, 1e-3f);
  // A frame is run first, so that an announcement the bus delivers during the frame is counted
  // too.
  Frames(1);
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0], made->GetComponent<Character>());
}

TEST_F(CharacterFactoryTest, CreateByNameUsesTheSpawnPointsPlacementAndAnnounces) {
  Build(3);
  // The point has been switched off since the factory woke, but its transform still gives the
  // placement.
  engine::SceneObject* point = factory->spawnPoints[2].Get();
  engine::SceneObject* made = factory->CreateCharacter("Deckhand", point);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTransform().position(), point->GetTransform().position());
  EXPECT_NEAR(made->GetTransform().eulerAngles().y, 90.0f, 1e-2f);
  EXPECT_NE(factory->CreateCharacter("Engineer"), nullptr) << "a random point when none is given";
  Frames(1);
  // One announcement comes from the call with a given point and one from the call that drew its
  // own.
  EXPECT_EQ(spawned.size(), 2u);
}

TEST_F(CharacterFactoryTest, UnknownNameWarnsWithTheNameAndReturnsNull) {
  Build(3);
  EXPECT_EQ(factory->CreateCharacter("Ghost"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Trying to spawn non existent character: Ghost"),
            1);
  // The frame gives a late announcement time to arrive, so the empty list really means that none
  // was sent.
  Frames(1);
  EXPECT_TRUE(spawned.empty());
}

TEST_F(CharacterFactoryTest, PositionFormsPlaceWithoutAnnouncing) {
  Build(3);
  engine::SceneObject* marker = engine::SceneObject::Create("Marker");
  // This position differs from every spawn point, all of which have z = 2, so a copy found here
  // cannot have been placed by a draw.
  marker->GetTransform().SetPosition({5, 0, 5});
  engine::SceneObject* atObject = factory->CreateCharacter(0, marker);
  engine::SceneObject* atVector = factory->CreateCharacter(1, engine::Vector3(-1, 0, 4));
  ASSERT_NE(atObject, nullptr);
  ASSERT_NE(atVector, nullptr);
  EXPECT_EQ(atObject->GetTransform().position(), engine::Vector3(5, 0, 5));
  EXPECT_EQ(atVector->GetTransform().position(), engine::Vector3(-1, 0, 4));
  Frames(1);
  EXPECT_TRUE(spawned.empty());
}

// Indexes that name no template are refused by every index form, with an error, not read.
TEST_F(CharacterFactoryTest, IndexOutsideTheTemplatesIsRefused) {
  Build(3);
  // Build makes templates 0 and 1, so these are the index just below the range, the first one past
  // its end and one far outside.
  for (int index : {-1, 2, 99}) {
    SCOPED_TRACE(index);
    // Cleared for each index, so the count below covers only the two calls of this round.
    log.Clear();
    EXPECT_EQ(factory->CreateCharacter(index), nullptr);
    EXPECT_EQ(factory->CreateCharacter(index, engine::Vector3(0, 0, 0)), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "has no template"), 2);
  }
  Frames(1);
  EXPECT_TRUE(spawned.empty());
}

TEST_F(CharacterFactoryTest, NoSpawnPointsRefusesRandomPlacementInsteadOfDrawingFromNothing) {
  Build(0);
  EXPECT_EQ(factory->RandomizeSpawn(), -1);
  EXPECT_EQ(factory->CreateCharacter(0), nullptr);
  // Whichever template is drawn, the call fails at the same missing spawn point as the one above.
  EXPECT_EQ(factory->CreateRandomCharacter(), nullptr);
  EXPECT_EQ(factory->CreateCharacter("Deckhand"), nullptr);
  EXPECT_GE(log.Count(engine::LogLevel::Warning, "no spawn points"), 1);
  EXPECT_NE(factory->CreateCharacter(0, engine::Vector3(1, 0, 1)), nullptr)
      << "an explicit position needs no spawn point";
}

TEST_F(CharacterFactoryTest, NoTemplatesRefusesARandomCharacter) {
  engine::SceneObject* root = engine::SceneObject::Create("Factory");
  // The spawn point is there so that the lack of templates is the only possible reason for the
  // refusal.
  engine::SceneObject::CreateChild("Spawn", *root);
  auto* f = root->AddComponent<CharacterFactory>();
  EXPECT_EQ(f->CreateRandomCharacter(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "has no template"), 1);
}

// The galley's generic crew, on their own: its crew materials, templates and factory with its
// spawn points, each spawned copy with one visible part per slot and its exclusion groups honoured.
TEST_F(CharacterFactoryTest, ContentCrewSpawnsWithARandomLook) {
  engine::Scenes::RegisterBuilder("CrewSpawn", [](engine::Scene& scene) {
    std::ifstream file(SIM_CONTENT_DIR "/scenes/Galley.json");
    const nlohmann::json galley = nlohmann::json::parse(file);
    nlohmann::json crew = {{"objects", nlohmann::json::array()}};
    for (const nlohmann::json& object : galley["objects"]) {
      const std::string name = object["name"];
      // Only the four crew objects are taken from the scene, so the test does not depend on the
      // rest of the galley.
      if (name == "CrewMaterials" || name == "CrewDeckhand" || name == "CrewEngineer" ||
          name == "CrewFactory") {
        crew["objects"].push_back(object);
      }
    }
    // A crew object that was renamed or removed shows up here, before the scene is built from an
    // incomplete list.
    ASSERT_EQ(crew["objects"].size(), 4u);
    ASSERT_TRUE(engine::SceneFile::Build(scene, crew, "Galley.json (crew)"));
  });
  ASSERT_TRUE(engine::Scenes::LoadScene("CrewSpawn"));
  Frames(1);
  CharacterFactory& f = CharacterFactory::Instance();
  ASSERT_EQ(f.spawnPoints.size(), 3u);
  ASSERT_EQ(f.Templates().size(), 2u);
  // A look is the joined names of the visible parts, so equal looks give equal strings and the set
  // counts the different ones.
  std::set<std::string> looks;
  for (int i = 0; i < 30; ++i) {
    engine::SceneObject* made = f.CreateRandomCharacter();
    ASSERT_NE(made, nullptr);
    // CharacterMeshSetup draws its parts in Start, so the copy needs a frame before its look can
    // be read.
    Frames(1);
    auto* setup = made->GetComponent<CharacterMeshSetup>();
    ASSERT_NE(setup, nullptr);
    auto shown = [&](const char* path) { return made->FindChild(path)->activeSelf(); };
    std::string look;
    for (const auto* slot : {&setup->UpperBodies(), &setup->Hairs(), &setup->Heads(),
                             &setup->Props(), &setup->LowerBodies()}) {
      int visible = 0;
      for (const MeshPart& part : *slot) {
        ASSERT_TRUE(part.mesh) << part.meshPath << " found in the copy";
        ASSERT_TRUE(part.mesh->IsChildOf(*made)) << "the copy's own mesh, not the template's";
        if (part.mesh->activeSelf()) {
          ++visible;
          look += part.mesh->Name() + ",";
        }
      }
      // At most one rather than exactly one: a slot shows nothing when all its parts are denied,
      // and another part may hide the one it chose.
      EXPECT_LE(visible, 1);
    }
    looks.insert(look);
    EXPECT_FALSE(shown("Body/Jacket") && (shown("Head/Cap") || shown("Props/Helmet")))
        << "the jacket rules out group 2";
    EXPECT_FALSE(shown("Head/HairLong") && shown("Head/FaceBearded"));
    // Comparing the two states catches both a helmet without its strap and a strap without its
    // helmet.
    EXPECT_EQ(shown("Props/Helmet"), shown("Props/HelmetStrap"));
    if (shown("Body/Jacket")) {
      const auto& mats =
          made->FindChild("Body/Jacket")->GetComponent<engine::Renderer>()->materials();
      // The jacket's renderer has two material slots, and the second must hold the reflector
      // whichever material set was drawn.
      ASSERT_EQ(mats.size(), 2u);
      EXPECT_EQ(mats[1]->name(), "CrewReflector");
    }
  }
  // Thirty spawns must give at least four different looks.
  EXPECT_GT(looks.size(), 3u) << "the looks vary";
  // These fragments occur in the warnings of ResolvePaths and ApplyMaterials, so a content path
  // that finds no object or a material entry without a slot fails the test.
  for (const char* fragment :
       {"CharacterMeshSetup", "CharacterFactory", "names no slot", "has material sets"}) {
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, fragment), 0) << fragment;
  }
}

}  // namespace
}  // namespace Core
