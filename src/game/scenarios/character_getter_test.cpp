/*
 * Checks the registry against a scenario world whose cast starts with three characters: lookup by
 * name, timing of the first run, the button search, the relation entries and the size reset. Each
 * test arranges the cast before calling Registry(), because the records are taken from the cast as
 * it stands at the first run.
 */
#include "game/scenarios/character_getter.h"

#include <gtest/gtest.h>

#include "characters/character.h"
#include "engine/core/scene_object.h"
#include "game/scenarios/world_button.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "tests/support/scenario_world.h"

namespace {

class CharacterRegistryTest : public testsupport::ScenarioWorld {};

TEST_F(CharacterRegistryTest, FindsTheFirstRecordByExactNameAndReportsAMiss) {
  // A second object named like the first: the registry keeps list order.
  engine::SceneObject* twin = engine::SceneObject::Create("Captain", game);
  twin->AddComponent<Core::Character>();
  // Appended after the original Captain, so the lookup must stop at cast[0], and the record count
  // rises from three to four.
  cast.emplace_back(twin);
  CharacterGetter& registry = Registry();

  ASSERT_NE(registry.GetC("Captain"), nullptr);
  EXPECT_EQ(registry.GetC("Captain")->Character.Get(), cast[0]->GetComponent<Core::Character>());
  // Only the case of the first letter differs, which is enough to miss because names are compared
  // exactly.
  EXPECT_EQ(registry.GetC("captain"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Charcter captain not found"), 1);
  EXPECT_EQ(registry.GetAllTolvanCharacters().size(), 4u);
}

TEST_F(CharacterRegistryTest, LookupsBeforeTheFirstRunFindNothing) {
  auto* early = registryObject->AddComponent<CharacterGetter>();
  early->characterObjects = cast;
  // The list is already filled here, but no record exists until OnStart has run, which the one
  // frame below brings about.
  EXPECT_EQ(early->GetC("Captain"), nullptr);
  Frames(1);
  EXPECT_NE(early->GetC("Captain"), nullptr);
}

TEST_F(CharacterRegistryTest, TheTalkButtonIsFoundAmongInactiveDescendants) {
  engine::SceneObject* holder = engine::SceneObject::CreateChild("ButtonHolder", *cast[0].Get());
  auto* button =
      engine::SceneObject::CreateChild("TalkButton", *holder)->AddComponent<WorldButton>();
  // With its parent inactive, the button is found only because the search includes inactive
  // children.
  holder->SetActive(false);
  CharacterGetter& registry = Registry();
  EXPECT_EQ(registry.GetC("Captain")->WorldButton.Get(), button);
  EXPECT_EQ(registry.GetC("CO")->WorldButton.Get(), nullptr);
}

TEST_F(CharacterRegistryTest, EveryCharacterStartsWithARelationOfZero) {
  Registry();
  auto& relations = TolvanScoreAndTagTracker::Instance().charactersAndRealtions;
  ASSERT_EQ(relations.size(), 3u);
  for (std::size_t i = 0; i < relations.size(); ++i) {
    EXPECT_EQ(relations[i].Character.Get(), cast[i]->GetComponent<Core::Character>());
    EXPECT_EQ(relations[i].Relation, 0);
  }
  // A second run of the registry adds nothing.
  registry->OnStart();
  EXPECT_EQ(relations.size(), 3u);
}

TEST_F(CharacterRegistryTest, ResetGivesBackTheScaleFromTheFirstRun) {
  // Set before the registry runs, so 1.2 is recorded as this character's original size; the 0.1
  // applied later must not replace it.
  cast[1]->GetTransform().SetLocalScale({1.2f, 1.2f, 1.2f});
  CharacterGetter& registry = Registry();
  for (auto& object : cast) object->GetTransform().SetLocalScale({0.1f, 0.1f, 0.1f});
  registry.ResetAllToOrignialSize();
  EXPECT_FLOAT_EQ(cast[0]->GetTransform().localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(cast[1]->GetTransform().localScale().y, 1.2f);
}

}  // namespace
