/*
 * Checks the random choice of body parts: a part chosen for an earlier slot rules out parts of
 * later slots, a slot shows one part or none, and the chosen part applies its hide and show lists
 * and its material set. The tests fill the public slots directly, call RandomizeMeshes and read
 * the active flags of the part objects or the renderer's materials; the last one lets the
 * component start by itself instead. Parts refer to scene objects, so a copied MeshPart still
 * reports on the same mesh.
 */
#include "characters/character_mesh_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// A character object whose setup has no slots yet (and does not randomise by itself); parts are
// made as children of it.
class CharacterMeshSetupTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fixed seed makes every run draw the same sequence, so a failure can be repeated.
    engine::Random::InitState(11);
    character = engine::SceneObject::Create("Crew");
    setup = character->AddComponent<CharacterMeshSetup>();
  }
  MeshPart Part(const std::string& name, int inGroup = 0, int denyGroup = 0) {
    MeshPart part;
    part.mesh = engine::SceneObject::CreateChild(name, *character);
    part.inGroup = inGroup;
    part.denyGroup = denyGroup;
    return part;
  }
  // Reads the object's own active flag, so the result does not depend on whether the character
  // above it is active.
  static bool Shown(const MeshPart& part) { return part.mesh->activeSelf(); }
  static int ShownCount(const std::vector<MeshPart>& slot) {
    int n = 0;
    for (const auto& p : slot) n += Shown(p) ? 1 : 0;
    return n;
  }
  engine::SceneObject* character = nullptr;
  CharacterMeshSetup* setup = nullptr;
};

TEST_F(CharacterMeshSetupTest, HairChosenFirstRulesOutHeadsOfItsDeniedGroupNotTheOtherWay) {
  // The only hair denies group 3; the only heads that are left have no group.
  setup->hairs = {Part("HairLong", 0, 3)};
  setup->heads = {Part("FaceBearded", 3, 0), Part("FaceA", 0, 5)};
  // One round would prove little: were group 3 still allowed, FaceA could win the draw by luck.
  for (int i = 0; i < 20; ++i) {
    setup->RandomizeMeshes();
    EXPECT_TRUE(Shown(setup->hairs[0]));
    EXPECT_FALSE(Shown(setup->heads[0]));
    EXPECT_TRUE(Shown(setup->heads[1]));
  }
  // A head denying the hair's group does not take back the hair already chosen.
  setup->hairs = {Part("HairShort", 5, 0)};
  setup->RandomizeMeshes();
  EXPECT_TRUE(Shown(setup->hairs[0]));
  EXPECT_EQ(setup->deniedGroups, std::vector<int>{5}) << "cleared at the start of each round";
}

TEST_F(CharacterMeshSetupTest, SlotWhosePartsAreAllRuledOutShowsNothing) {
  setup->upperBodies = {Part("Jacket", 0, 2)};
  // Both props are in group 2, which Jacket denies when the upper body is chosen, and props are
  // chosen later.
  setup->props = {Part("Helmet", 2), Part("Cap", 2)};
  setup->RandomizeMeshes();
  EXPECT_TRUE(Shown(setup->upperBodies[0]));
  EXPECT_EQ(ShownCount(setup->props), 0);
}

TEST_F(CharacterMeshSetupTest, EverySlotShowsExactlyOneAndTheChoiceVaries) {
  setup->lowerBodies = {Part("Trousers"), Part("Shorts"), Part("Skirt")};
  std::vector<int> chosen(3, 0);
  // If the draw is even, a given part stays unchosen through 60 rounds with a chance of (2/3)^60,
  // far below one in a billion.
  for (int i = 0; i < 60; ++i) {
    setup->RandomizeMeshes();
    ASSERT_EQ(ShownCount(setup->lowerBodies), 1);
    for (int k = 0; k < 3; ++k) chosen[k] += Shown(setup->lowerBodies[k]) ? 1 : 0;
  }
  for (int k = 0; k < 3; ++k) EXPECT_GT(chosen[k], 0) << k;
}

TEST_F(CharacterMeshSetupTest, ChosenPartHidesAndShowsItsListedObjects) {
  engine::SceneObject* hair = engine::SceneObject::CreateChild("Hair", *character);
  engine::SceneObject* strap = engine::SceneObject::CreateChild("Strap", *character);
  // Starts hidden, so that being active afterwards can only come from the showMeshes list.
  strap->SetActive(false);
  MeshPart helmet = Part("Helmet");
  helmet.hideMeshes = {engine::Ref<engine::SceneObject>(hair)};
  helmet.showMeshes = {engine::Ref<engine::SceneObject>(strap)};
  setup->props = {helmet};
  setup->RandomizeMeshes();
  EXPECT_FALSE(hair->activeSelf());
  EXPECT_TRUE(strap->activeSelf());
}

TEST_F(CharacterMeshSetupTest, MaterialSetReplacesItsSlotsOnTheRenderersOwnCopies) {
  auto shared0 = std::make_shared<engine::Material>("Base", "Standard");
  auto shared1 = std::make_shared<engine::Material>("Trim", "Standard");
  auto yellow = std::make_shared<engine::Material>("Yellow", "Standard");
  MeshPart jacket = Part("Jacket");
  auto* renderer = jacket.mesh->AddComponent<engine::Renderer>();
  renderer->SetMaterials({shared0, shared1});
  // Slot 1 only; a second entry naming a slot the renderer lacks is skipped with a warning.
  jacket.alternativeMaterials = {MaterialSet{2, {1, 7}, {yellow, yellow}}};
  setup->upperBodies = {jacket};
  setup->RandomizeMeshes();
  const auto& mats = renderer->materials();
  ASSERT_EQ(mats.size(), 2u);
  // The set's material goes in as the very same object, while the untouched slot 0 holds a copy
  // that is still recognised by its name.
  EXPECT_EQ(mats[1], yellow);
  EXPECT_NE(mats[0], shared0) << "slot 0 is the renderer's own copy";
  EXPECT_EQ(mats[0]->name(), "Base");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "names no slot"), 1);
}

TEST_F(CharacterMeshSetupTest, StartRandomisesOnlyWhenAsked) {
  for (bool randomize : {true, false}) {
    engine::SceneObject* crew = engine::SceneObject::Create("Crew");
    // Inactive while it is being filled in, so the component does not start before randomize and
    // heads are set.
    crew->SetActive(false);
    auto* s = crew->AddComponent<CharacterMeshSetup>();
    s->randomize = randomize;
    MeshPart part;
    part.mesh = engine::SceneObject::CreateChild("Head", *crew);
    part.mesh->SetActive(false);
    s->heads = {part};
    crew->SetActive(true);
    Frames(1);
    EXPECT_EQ(part.mesh->activeSelf(), randomize);
  }
}

}  // namespace
}  // namespace Core
