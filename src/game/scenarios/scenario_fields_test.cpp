// The scenario driver and the scenario scripts as scene files set them up: every editor field
// reaches its member, the scripts' fields come from their common base, and a value that cannot be
// taken is logged with its field's name while the field keeps its default.

#include "game/scenarios/scenario_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dialogs/autonome_npc_conversation.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "game/scenarios/in_game_log_view.h"
#include "game/scenarios/inspection_error.h"
#include "game/scenarios/inspection_group.h"
#include "game/scenarios/sc_main_menu.h"
#include "game/scenarios/sc_score_screen.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/scenario_master.h"
#include "game/scenarios/world_action_element.h"
#include "tests/support/engine_fixture.h"
#include "ui/widgets/progress_bar.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using SceneNames = ScenarioMaster::SceneNames;
using ScenarioType = ScenarioMaster::ScenarioType;
using Cast = ScenarioMaster::ScenarioCharacters;

// The driver with a menu and a score screen below it, every field written out.
constexpr const char* kScene = R"({"objects": [
  {"name": "World", "children": [
    {"name": "AdvancedWater"}, {"name": "SimpleWater"}, {"name": "SkyLine"},
    {"name": "Ripples"}, {"name": "DefaultDirectionals"}, {"name": "AlternativeDirectionals"},
    {"name": "Birds"}, {"name": "FireWorks"}, {"name": "BadWeather"}, {"name": "Rocks"},
    {"name": "TweakableTransform", "position": [1, 2, 3]},
    {"name": "FrontShipCamTrans", "position": [0, 5, -40]},
    {"name": "Backdrop", "active": false}, {"name": "Door"}]},
  {"name": "ScoreBar", "components": [{"type": "Core.Gui.ProgressBar"}]},
  {"name": "NpcConversation", "components": [{"type": "Core.Dialogs.AutonomeNpcConversation"}]},
  {"name": "ScenarioMaster",
   "components": [{"type": "ScenarioMaster", "fields": {
     "startScenarioType": "Menu",
     "tweakableTransform": {"ref": "World/TweakableTransform"},
     "frontShipCamTrans": {"ref": "World/FrontShipCamTrans"},
     "advancedWater": {"ref": "World/AdvancedWater"},
     "simpleWater": {"ref": "World/SimpleWater"},
     "skyLine": {"ref": "World/SkyLine"},
     "ripples": {"ref": "World/Ripples"},
     "defaultSkybox": {"name": "FieldsDaySky", "shader": "Skybox/Procedural"},
     "alternativeSkybox": {"name": "FieldsStormSky", "shader": "Skybox/Procedural"},
     "defualtDirectionals": {"ref": "World/DefaultDirectionals"},
     "alternativeDirectionals": {"ref": "World/AlternativeDirectionals"},
     "birdsParticle": {"ref": "World/Birds"},
     "fireWorks": {"ref": "World/FireWorks"},
     "badWeather": {"ref": "World/BadWeather"},
     "rocks": {"ref": "World/Rocks"},
     "autonomeNpcConversation": {"ref": "NpcConversation"},
     "scoreBar": {"ref": "ScoreBar"},
     "scenarioToken": "0a1b2c",
     "debugButtons": true}}],
   "children": [
     {"name": "MainMenu",
      "components": [{"type": "ScMainMenu", "fields": {
        "scenarioType": 1, "belongsToChapter": "All", "sceneToLoad": "None",
        "scenarioCharacters": ["Captain", 6],
        "showGamePlayPanelOnStart": false, "showBlackOutOnStart": false,
        "disableAdvancedWater": false, "disableSimpleWater": true, "disableSkyline": false,
        "disableRipples": true, "useAlternateSkybox": true,
        "playShipAmbienceOnDropdown": false, "triggersFailedChapter": true,
        "door": {"ref": "World/Door"},
        "navNodesObject": {"ref": "ScenarioMaster/MainMenu/NavNodes"},
        "camPosObject": {"ref": "ScenarioMaster/MainMenu/CamPositions"},
        "lookAtsObject": {"ref": "ScenarioMaster/MainMenu/LookAts"},
        "buttonPosObject": {"ref": "ScenarioMaster/MainMenu/ButtonPositions"}}}],
      "children": [
        {"name": "NavNodes", "children": [{"name": "CaptainStart"}, {"name": "COStart"}]},
        {"name": "CamPositions", "children": [{"name": "LookAtDock"}, {"name": "LookAtFront"}]},
        {"name": "LookAts", "children": [{"name": "Bow"}]},
        {"name": "ButtonPositions", "children": [{"name": "Gangway"}]}]},
     {"name": "ScoreScreen",
      "components": [{"type": "ScScoreScreen", "fields": {
        "scenarioType": "ScoreScreen", "belongsToChapter": "All", "sceneToLoad": "Ship_Harbour",
        "activateOnFristEvent": {"ref": "World/Backdrop"},
        "activateOnLastEvent": {"ref": "World/Rocks"}}}]}]}]})";

// Fixture that turns a JSON document into a loaded scene and looks up objects and components in it
// by path. The lookups return null for what is missing and leave the judgement to the test, so a
// test asserts on a pointer before it reads through it.
class ScenarioFieldsTest : public testsupport::EngineTest {
 protected:
  // Loaded as a scene file is: built whole, then woken.
  static void Load(const nlohmann::json& document) {
    // The document is captured by copy because the builder is stored under the scene's name, and a
    // reference would tie it to the lifetime of the caller's JSON. The bad-value test registers a
    // fresh builder under the same name for each case and relies on the newest one being used.
    engine::Scenes::RegisterBuilder(kSceneName, [document](engine::Scene& scene) {
      // Build has to report success even when the document holds a bad value: such a value costs
      // the scene one field, not the load.
      EXPECT_TRUE(engine::SceneFile::Build(scene, document, "scenario.json"));
    });
    // ASSERT_TRUE leaves just this helper and not the calling test, so callers still check their
    // pointers after Load returns.
    ASSERT_TRUE(engine::Scenes::LoadScene(kSceneName, engine::LoadSceneMode::Additive));
  }
  // The builder, the load and the unload must agree on this name to mean the same scene.
  static constexpr const char* kSceneName = "ScenarioFields";
  template <class T>
  static T* On(const std::string& path) {
    // A null result means that either the object or the component on it is missing. The path runs
    // from a root object down through its children, as in "ScenarioMaster/MainMenu".
    engine::SceneObject* object = engine::Scenes::Find(path);
    return object ? object->GetComponent<T>() : nullptr;
  }
  static engine::SceneObject* Object(const std::string& path) { return engine::Scenes::Find(path); }
  // A null reference becomes the text "(none)", so a link that did not resolve shows up as a
  // readable mismatch and is not dereferenced.
  static std::string NameOf(const engine::Ref<engine::SceneObject>& object) {
    return object ? object->Name() : "(none)";
  }
};

// Writes enums by name and by number, references by path and materials by description, then reads
// the members back. Comparing with the written values, and not merely with non-null, also catches
// two fields that are registered to each other's member.
TEST_F(ScenarioFieldsTest, EveryFieldOfTheDriverAndItsScenariosReachesItsMember) {
  // The menu refers to its own children, such as ScenarioMaster/MainMenu/NavNodes, so the
  // references can resolve only if the loader has the whole tree in place first.
  Load(nlohmann::json::parse(kScene));
  // Counted before the members are read, so that a complaint from the load is told apart from one
  // raised by the lookups further down.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  auto* driver = On<ScenarioMaster>("ScenarioMaster");
  auto* menu = On<ScMainMenu>("ScenarioMaster/MainMenu");
  auto* screen = On<ScScoreScreen>("ScenarioMaster/ScoreScreen");
  ASSERT_NE(driver, nullptr);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(screen, nullptr);

  // Each row copies a reference as it stands after the load and carries the field's name for the
  // failure message. The expected text is the object's own name, the last part of the written
  // path: World/Birds has to give "Birds".
  const struct {
    const char* field;
    engine::Ref<engine::SceneObject> value;
    const char* object;
  } links[] = {
      {"tweakableTransform", driver->tweakableTransform, "TweakableTransform"},
      {"frontShipCamTrans", driver->frontShipCamTrans, "FrontShipCamTrans"},
      {"advancedWater", driver->advancedWater, "AdvancedWater"},
      {"simpleWater", driver->simpleWater, "SimpleWater"},
      {"skyLine", driver->skyLine, "SkyLine"},
      {"ripples", driver->ripples, "Ripples"},
      {"defualtDirectionals", driver->defualtDirectionals, "DefaultDirectionals"},
      {"alternativeDirectionals", driver->alternativeDirectionals, "AlternativeDirectionals"},
      {"birdsParticle", driver->birdsParticle, "Birds"},
      {"fireWorks", driver->fireWorks, "FireWorks"},
      {"badWeather", driver->badWeather, "BadWeather"},
      {"rocks", driver->rocks, "Rocks"},
      {"door", menu->door, "Door"},
      {"navNodesObject", menu->navNodesObject, "NavNodes"},
      {"camPosObject", menu->camPosObject, "CamPositions"},
      {"lookAtsObject", menu->lookAtsObject, "LookAts"},
      {"buttonPosObject", menu->buttonPosObject, "ButtonPositions"},
      {"activateOnFristEvent", screen->activateOnFristEvent, "Backdrop"},
      {"activateOnLastEvent", screen->activateOnLastEvent, "Rocks"},
  };
  // EXPECT lets the loop go on, so one wrong link does not hide the others.
  for (const auto& link : links) EXPECT_EQ(NameOf(link.value), link.object) << link.field;

  EXPECT_EQ(driver->startScenarioType, ScenarioType::Menu);
  // Asserted first because position() is read through the pointer. World has no position of its
  // own in the document, so its child's position is the written one, (1, 2, 3).
  ASSERT_NE(driver->TweakableTransform(), nullptr);
  EXPECT_EQ(driver->TweakableTransform()->position(), engine::Vector3(1, 2, 3));
  ASSERT_NE(driver->FrontShipCamTrans(), nullptr);
  EXPECT_EQ(driver->FrontShipCamTrans()->position(), engine::Vector3(0, 5, -40));
  ASSERT_NE(driver->defaultSkybox, nullptr);
  // The sky is described in place by name and shader, so this also checks that the material made
  // from the description can be found again under its name.
  EXPECT_EQ(driver->defaultSkybox, engine::Materials::Find("FieldsDaySky"));
  ASSERT_NE(driver->alternativeSkybox, nullptr);
  EXPECT_EQ(driver->alternativeSkybox->name(), "FieldsStormSky");
  // The document names an object while the member holds a component, so the field has to pick the
  // component of its own type on that object.
  EXPECT_EQ(driver->autonomeNpcConversation.Get(),
            On<Core::Dialogs::AutonomeNpcConversation>("NpcConversation"));
  EXPECT_EQ(driver->scoreBar.Get(), On<Core::Gui::ProgressBar>("ScoreBar"));
  EXPECT_EQ(driver->scenarioToken, "0a1b2c");
  EXPECT_TRUE(driver->debugButtons);

  // The menu's values, each the opposite of a new component's.
  EXPECT_EQ(menu->GetScenarioType(), ScenarioType::Menu);
  EXPECT_EQ(menu->BelongsToChapter(), Chapters::All);
  EXPECT_EQ(menu->SceneToLoad(), SceneNames::None);
  // The list mixes both forms an enum may take: "Captain" is matched by name and 6 by its value,
  // which is CO. The order of the document is kept.
  EXPECT_EQ(menu->scenarioCharacters, (std::vector<Cast>{Cast::Captain, Cast::CO}));
  // The written column repeats the document. Neighbours such as disableAdvancedWater (false) and
  // disableSimpleWater (true) differ, so mixing up those two would fail here.
  const struct {
    const char* field;
    bool value;
    bool written;
  } flags[] = {
      {"showGamePlayPanelOnStart", menu->showGamePlayPanelOnStart, false},
      {"showBlackOutOnStart", menu->showBlackOutOnStart, false},
      {"disableAdvancedWater", menu->disableAdvancedWater, false},
      {"disableSimpleWater", menu->disableSimpleWater, true},
      {"disableSkyline", menu->disableSkyline, false},
      {"disableRipples", menu->disableRipples, true},
      {"useAlternateSkybox", menu->useAlternateSkybox, true},
      {"playShipAmbienceOnDropdown", menu->playShipAmbienceOnDropdown, false},
      {"triggersFailedChapter", menu->triggersFailedChapter, true},
  };
  for (const auto& flag : flags) EXPECT_EQ(flag.value, flag.written) << flag.field;
  // The containers' children are the named positions once the scene has woken.
  EXPECT_NE(menu->GetNavNode("COStart"), nullptr);
  EXPECT_NE(menu->GetCamPosTransform("LookAtFront"), nullptr);
  EXPECT_NE(menu->GetLookAtTransform("Bow"), nullptr);
  EXPECT_NE(menu->GetButtonPositionTransform("Gangway"), nullptr);

  // The screen's type is written by name, the menu's as the number 1; both forms have to end in
  // the same enum.
  EXPECT_EQ(screen->GetScenarioType(), ScenarioType::ScoreScreen);
  EXPECT_EQ(screen->SceneToLoad(), SceneNames::Ship_Harbour);
  EXPECT_TRUE(screen->showBlackOutOnStart) << "a field not written keeps its default";
  // Counted again because the getters and name lookups above must not have warned either.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

// One bad value at a time: the loader names the field, and the member keeps what a new component
// has.
TEST_F(ScenarioFieldsTest, ABadValueIsLoggedWithItsFieldAndTheDefaultStays) {
  // One row of the table: a component type, one of its fields with a value to be refused, and a
  // predicate that tells whether the member still has its default.
  struct Case {
    const char* type;
    const char* field;
    nlohmann::json value;
    // It takes the object and not a component, since the rows cover component types without a
    // common interface to the tested members.
    std::function<bool(const engine::SceneObject&)> keptDefault;
  };
  // Dereferences without a check, so it fits just the rows whose type is ScenarioMaster; on
  // another Target the component would be missing.
  const auto driver = [](const engine::SceneObject& o) -> const ScenarioMaster& {
    return *o.GetComponent<ScenarioMaster>();
  };
  // Asks for the base class, so one helper serves both the ScMainMenu and the ScScoreScreen rows.
  const auto script = [](const engine::SceneObject& o) -> const ScenarioBase& {
    return *o.GetComponent<ScenarioBase>();
  };
  // The numbers sit right outside the accepted ranges: scenario types run from 0 to 28, so 29 and
  // -1 are refused; scenes run from 0 to 9, so 10 is; the unlock count takes 1 to 1000, so 0 and
  // 1001 are. Other rows give the wrong kind of value, such as true for an enum or one name where
  // a list is due. "Nowhere" is an object that does not exist, while "Plain" exists but has no
  // progress bar, so both ways a component reference can fail are covered.
  const Case cases[] = {
      {"ScenarioMaster", "startScenarioType", "Lobby",
       [&](auto& o) { return driver(o).startScenarioType == ScenarioType::Menu; }},
      {"ScenarioMaster", "startScenarioType", 29,
       [&](auto& o) { return driver(o).startScenarioType == ScenarioType::Menu; }},
      {"ScenarioMaster", "startScenarioType", -1,
       [&](auto& o) { return driver(o).startScenarioType == ScenarioType::Menu; }},
      {"ScenarioMaster", "startScenarioType", true,
       [&](auto& o) { return driver(o).startScenarioType == ScenarioType::Menu; }},
      {"ScenarioMaster", "scenarioToken", "C4F0B1",
       [&](auto& o) { return driver(o).scenarioToken == ScenarioMaster::kDefaultScenarioToken; }},
      {"ScenarioMaster", "scenarioToken", "c4f0b",
       [&](auto& o) { return driver(o).scenarioToken == ScenarioMaster::kDefaultScenarioToken; }},
      {"ScenarioMaster", "scenarioToken", 123456,
       [&](auto& o) { return driver(o).scenarioToken == ScenarioMaster::kDefaultScenarioToken; }},
      {"ScenarioMaster",
       "advancedWater",
       {{"ref", "Nowhere"}},
       [&](auto& o) { return driver(o).advancedWater.IsNull(); }},
      {"ScenarioMaster",
       "scoreBar",
       {{"ref", "Plain"}},
       [&](auto& o) { return driver(o).scoreBar.IsNull(); }},
      {"ScenarioMaster", "defaultSkybox", "NoSuchSky",
       [&](auto& o) { return driver(o).defaultSkybox == nullptr; }},
      {"ScenarioMaster", "debugUnlockCount", 0,
       [&](auto& o) { return driver(o).debugUnlockCount == 7; }},
      {"ScenarioMaster", "debugUnlockCount", 1001,
       [&](auto& o) { return driver(o).debugUnlockCount == 7; }},
      {"ScenarioMaster", "debugUnlockCount", 2.5,
       [&](auto& o) { return driver(o).debugUnlockCount == 7; }},
      {"ScMainMenu", "belongsToChapter", "Epilogue",
       [&](auto& o) { return script(o).BelongsToChapter() == Chapters::None; }},
      {"ScMainMenu", "sceneToLoad", 10,
       [&](auto& o) { return script(o).SceneToLoad() == SceneNames::None; }},
      {"ScScoreScreen", "scenarioCharacters", nlohmann::json::array({"Captain", "Purser"}),
       [&](auto& o) { return script(o).scenarioCharacters.empty(); }},
      {"ScScoreScreen", "scenarioCharacters", "Captain",
       [&](auto& o) { return script(o).scenarioCharacters.empty(); }},
      {"ScScoreScreen", "showBlackOutOnStart", "no",
       [&](auto& o) { return script(o).showBlackOutOnStart; }},
      {"ScScoreScreen",
       "camPosObject",
       {{"ref", "Nowhere"}},
       [&](auto& o) { return script(o).camPosObject.IsNull(); }},
      // Lists of objects: one entry that names none rejects the whole list.
      {"WorldActionElement", "wheelItems",
       nlohmann::json::array({{{"ref", "Plain"}}, {{"ref", "Nowhere"}}}),
       [](auto& o) { return o.template GetComponent<WorldActionElement>()->wheelItems.empty(); }},
      {"InspectionError",
       "wheelItems",
       {{"ref", "Plain"}},
       [](auto& o) { return o.template GetComponent<InspectionError>()->wheelItems.empty(); }},
      {"InGameLogView", "beaviourButtons", "Plain",
       [](auto& o) { return o.template GetComponent<InGameLogView>()->beaviourButtons.empty(); }},
  };
  for (const Case& c : cases) {
    // The cases share one body, so the trace puts the case into the failure message, for example
    // ScenarioMaster.startScenarioType = 29.
    SCOPED_TRACE(std::string(c.type) + "." + c.field + " = " + c.value.dump());
    // Without this, errors of earlier cases would be counted again: startScenarioType alone has
    // four rows that look for the same text.
    log.Clear();
    // Plain has no components and serves the rows that need an existing object to refer to; Target
    // carries the component under test with its single field. Inner brace lists that begin with a
    // string become the keys and values of a JSON object.
    nlohmann::json scene = {
        {"objects",
         {{{"name", "Plain"}},
          {{"name", "Target"},
           {"components", {{{"type", c.type}, {"fields", {{c.field, c.value}}}}}}}}}};
    Load(scene);
    // Exactly one message has to name the field: none would mean the value was refused silently or
    // taken, two that it was reported twice.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string("field '") + c.field + "'"), 1);
    engine::SceneObject* target = Object("Target");
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(c.keptDefault(*target));
    // The next case loads a scene of the same name with the same object names, so the old Target
    // has to go first or the lookup could return it.
    engine::Scenes::UnloadScene(kSceneName);
  }
}

}  // namespace
