/*
 * Checks a person's tags, scene fields and head at three levels: a bare Model, objects built from
 * a scene document, and a running conversation. The first needs no engine, so it is a plain test;
 * the others use fixtures that supply scenes, a log and a dialog manager. The scene test covers
 * both Model and Character, since each kind of person registers the shared fields for itself.
 */
#include "characters/model.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "characters/character.h"
#include "dialogs/dialog_parser.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tests/support/dialog_runner_fixture.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

TEST(ModelTest, TagsNeverGainADuplicateThroughTheOperationsAndCompareExactly) {
  Model person;
  person.AddOverwritingTag("a");
  person.AddOverwritingTag("b");
  person.AddOverwritingTag("a");
  EXPECT_EQ(person.Tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(person.HasTag("a"));
  EXPECT_FALSE(person.HasTag("A"));

  person.Tags.push_back("a");  // direct access may add a duplicate; removal takes the first
  EXPECT_TRUE(person.RemoveTag("a"));
  EXPECT_EQ(person.Tags, (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(person.RemoveTag("a"));
  EXPECT_FALSE(person.RemoveTag("a"));
  EXPECT_FALSE(person.RemoveTag("B"));
  EXPECT_EQ(person.Tags, (std::vector<std::string>{"b"}));
}

class ModelSceneTest : public testsupport::EngineTest {};

TEST_F(ModelSceneTest, EveryKindOfPersonTakesItsHeadTagsAndGenderFromTheScene) {
  // Both objects have a child called "Head", so each ref gives the path from its own root object.
  // The cook also sets a field of its own, showing that the shared fields and those of Character
  // load side by side.
  const nlohmann::json document = nlohmann::json::parse(R"({"objects": [
    {"name": "Cook", "components": [{"type": "Core.Character", "fields": {
        "head": {"ref": "Cook/Head"}, "Tags": ["WantToTalk"], "Gender": "Male",
        "archetypeName": "Cook"}}],
     "children": [{"name": "Head", "position": [0, 1.7, 0]}]},
    {"name": "Visitor", "components": [{"type": "Core.Model", "fields": {
        "head": {"ref": "Visitor/Head"}, "Tags": ["a", "b"], "Gender": "Female"}}],
     "children": [{"name": "Head"}]}
  ]})");
  engine::Scene& scene = engine::Scenes::CreateScene("Galley");
  ASSERT_TRUE(engine::SceneFile::Build(scene, document, "galley"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  engine::SceneObject* cookObject = engine::Scenes::Find("Cook");
  ASSERT_NE(cookObject, nullptr);
  auto* cook = cookObject->GetComponent<Character>();
  ASSERT_NE(cook, nullptr);
  // Compared by identity with the object's own child, so picking up the other person's head would
  // fail.
  EXPECT_EQ(cook->head.Get(), cookObject->FindChild("Head"));
  EXPECT_EQ(cook->Tags, std::vector<std::string>{"WantToTalk"});
  EXPECT_EQ(cook->Gender, Model::MALE);
  EXPECT_EQ(cook->Archetype(), "Cook");

  engine::SceneObject* visitorObject = engine::Scenes::Find("Visitor");
  ASSERT_NE(visitorObject, nullptr);
  auto* visitor = visitorObject->GetComponent<Model>();
  ASSERT_NE(visitor, nullptr);
  EXPECT_EQ(visitor->head.Get(), visitorObject->FindChild("Head"));
  EXPECT_EQ(visitor->Tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(visitor->Gender, Model::FEMALE);
}

class ModelInConversationTest : public testsupport::DialogRunnerTest {};

TEST_F(ModelInConversationTest, ADialogScoreIsGivenAtTheHeadOfTheCharacterSpokenWith) {
  Character* cook = Npc("Cook");
  Dialogs::DialogParser* parser = manager->Parser();
  ASSERT_NE(parser, nullptr);
  // The parser needs both sides of the conversation before a score is parsed: the player who
  // receives it and the character whose head places it.
  parser->CurrentPlayer = player;
  parser->SetCharacter(cook);
  parser->ParseScore("relation", 2);  // no head yet: no position

  engine::SceneObject* head = engine::SceneObject::CreateChild("Head", cook->Owner());
  // The head is a child of the cook, so its local offset (0, 1.7, 0) on top of (3, 0, -2) puts it
  // at (3, 1.7, -2) in the world.
  cook->Owner().GetTransform().SetPosition({3, 0, -2});
  head->GetTransform().SetLocalPosition({0, 1.7f, 0});
  cook->head = head;
  parser->ParseScore("relation", 3);

  // Both scores arrive; the missing head changes only the first position, which is reported as (0,
  // 0, 0).
  EXPECT_EQ(player->scores.size(), 2u);
  EXPECT_EQ(player->scorePositions, (std::vector<engine::Vector3>{{0, 0, 0}, {3, 1.7f, -2}}));
}

}  // namespace
}  // namespace Core
