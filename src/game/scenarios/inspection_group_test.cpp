#include "game/scenarios/inspection_group.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "characters/character.h"
#include "characters/fuse_character_setup.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider_press.h"
#include "engine/ui/button.h"
#include "game/scenarios/action_wheel.h"
#include "game/scenarios/inspection_error.h"
#include "game/scenarios/inspection_zone.h"
#include "game/shell/panel_message_receiver.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "tests/support/examination_fixture.h"
#include "tests/support/scenario_world.h"
#include "ui/widgets/floating_text_spawner.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::MessageData;
using engine::Vector3;

constexpr const char* kNavigation = InspectionError::kNavigationPanel;

// The serving area seen in three zones, left to right: the counter, the pantry door and the
// exit. The Captain and the CO stand in every zone; each zone has one possible fault, and the
// pantry also a second one on a shelf that is switched off (not part of the inspection). The
// learner's cinematic camera, the action wheel with "Pry" and "Ignore", the panels "InspectText"
// (with its receiver) and "NavigationButtons", and a record of every SCORE message.
class CameraZoneTest : public testsupport::ScenarioWorld {
 protected:
  void SetUp() override {
    ScenarioWorld::SetUp();
    engine::SceneObject::Create("Carrier", game)->AddComponent<Core::DataCarrier>();
    testsupport::AddLearnerWithCinematicCamera(game, camera, cinematic);
    master->tweakableTransform = engine::SceneObject::Create("Tweakable", game);

    testsupport::AddActionWheel(game, *panels, kPanelSeconds,
                                {InspectionError::kPry, InspectionError::kIgnore}, options);
    inspect =
        AddPanel(InspectionError::kInspectPanel)->Owner().AddComponent<PanelMessageReceiver>();
    AddPanel(kNavigation);
    engine::SceneObject::Create("FloatingTexts", game)->AddComponent<Core::FloatingTextSpawner>();

    // The Captain's head, for the pry's view.
    captain = cast[0].Get();
    engine::SceneObject* head = engine::SceneObject::CreateChild("Head", *captain);
    head->GetTransform().SetPosition({0, 1.6f, 0});
    captain->GetComponent<Core::Character>()->head = head;
    for (auto& person : cast) person->GetComponent<Core::Character>()->SetArchetype(person->Name());
    Registry();

    engine::SceneObject* mess = engine::SceneObject::Create("ServingZones", game);
    group = mess->AddComponent<InspectionGroup>();
    group->npc1Name = "Captain";
    group->npc2Name = "CO";
    const char* zoneNames[] = {"Counter", "Pantry", "Exit"};
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject* zone = engine::SceneObject::CreateChild(zoneNames[i], *mess);
      zones.push_back(zone->AddComponent<InspectionZone>());
      const float x = 4.0f * static_cast<float>(i);
      engine::SceneObject::CreateChild("Cam", *zone)->GetTransform().SetPosition({x, 1.7f, -3});
      engine::SceneObject::CreateChild("NPC1", *zone)->GetTransform().SetPosition({x - 1, 0, 0});
      engine::SceneObject::CreateChild("NPC2", *zone)->GetTransform().SetPosition({x + 1, 0, 0});
      faults.push_back(AddFault(*zone, std::string(zoneNames[i]) + "Fault", x));
    }
    AddFault(zones[1]->Owner(), "ShelfFault", 5)->Owner().SetActive(false);

    Core::DataCarrier::Instance().MessageBus().Register(
        Message::Type::SCORE, [this](const MessageData& payload) {
          const auto* change = std::any_cast<std::shared_ptr<Core::ScoreModificator>>(&payload);
          ASSERT_NE(change, nullptr);
          scores.push_back((*change)->Score()->Name() + " " + std::to_string((*change)->Value()));
        });
    Frames(1);  // start steps
  }

  InspectionError* AddFault(engine::SceneObject& zone, const std::string& name, float x) {
    engine::SceneObject* object = engine::SceneObject::CreateChild(name, zone);
    object->GetTransform().SetPosition({x, 1, 2});
    engine::SceneObject::CreateChild("InspectTrans", *object)
        ->GetTransform()
        .SetPosition({x, 1.2f, 1});
    auto* fault = object->AddComponent<InspectionError>();
    fault->actionTitle = name;
    fault->inspectString = "Look at " + name;
    for (const char* option : {InspectionError::kPry, InspectionError::kIgnore})
      fault->wheelItems.emplace_back(&options[option]->Owner());
    return fault;
  }

  void Choose(const char* option) { options[option]->onClick.Invoke(); }
  bool Offered(const char* option) { return options[option]->Owner().activeSelf(); }
  bool NavigationShown() { return panels->GetPanel(kNavigation)->IsShownOrInShowTransision(); }
  void EndDialog() {
    Core::DataCarrier::Instance().MessageBus().SendMessage(
        Message::Type::DIALOG_END, std::any(std::vector<std::any>{std::string("Talk"), {}, {}}));
    Frames(2);
  }
  // Frames enough for the slowest glide to end.
  static void Glide() { Seconds(1.2f); }
  Vector3 CameraAt() const { return cinematic->GetTransform().position(); }
  static Vector3 At(const engine::SceneObject& object) { return object.GetTransform().position(); }
  Vector3 Spot(int zone, const char* child) const {
    for (const auto& c : zones[static_cast<std::size_t>(zone)]->Owner().Children())
      if (c->Name() == child) return At(*c);
    return {};
  }
  static int FloatingTexts(const std::string& text) { return testsupport::FloatingTextCount(text); }

  Core::CustomCameraControl* camera = nullptr;
  engine::SceneObject* cinematic = nullptr;
  engine::SceneObject* captain = nullptr;
  std::map<std::string, engine::ui::Button*> options;
  PanelMessageReceiver* inspect = nullptr;
  InspectionGroup* group = nullptr;
  std::vector<InspectionZone*> zones;
  std::vector<InspectionError*> faults;
  std::vector<std::string> scores;
};

TEST_F(CameraZoneTest, TheGroupGathersItsActiveZonesAndFaultsInHierarchyOrder) {
  ASSERT_EQ(group->inspectionZones.size(), 3u);
  ASSERT_EQ(group->inspectionErrors.size(), 3u) << "the switched-off shelf is not gathered";
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(group->inspectionZones[i].Get(), zones[i]);
    EXPECT_EQ(group->inspectionErrors[i].Get(), faults[i]);
    EXPECT_EQ(zones[i]->MyInspectionGroup(), group);
    EXPECT_EQ(faults[i]->MyInspectionGroup(), group);
    EXPECT_EQ(At(*zones[i]->CamObject()), Spot(static_cast<int>(i), "Cam"));
  }
  EXPECT_EQ(group->inspectionZoneCounter, -1);
  EXPECT_EQ(group->CurrentInspectionZone(), nullptr);
  EXPECT_FALSE(group->IsRunning());
}

// Entering and leaving zones: the order of the visits, the camera's glide and where the crew
// stands, moving right (placed a second later) and left (placed at once).
TEST_F(CameraZoneTest, MovingRightAndLeftVisitsTheZonesInTurnAndWraps) {
  group->StartInspection();
  EXPECT_TRUE(group->IsRunning());
  EXPECT_EQ(group->CurrentInspectionZone(), zones[0]);
  EXPECT_FLOAT_EQ(camera->BlendDuration(), InspectionGroup::kZoneBlendSeconds);
  Seconds(0.5f);
  EXPECT_NE(At(*captain), Spot(0, "NPC1")) << "moving right, the crew waits a second";
  Seconds(0.6f);
  EXPECT_EQ(At(*captain), Spot(0, "NPC1"));
  EXPECT_EQ(At(*cast[1]), Spot(0, "NPC2"));
  EXPECT_NEAR(glm::distance(CameraAt(), Spot(0, "Cam")), 0.0f, 1e-3f);
  for (const auto& person : {cast[0], cast[1]}) {
    const auto* rig = person->GetComponent<Core::FuseCharacterSetup>();
    EXPECT_EQ(rig->LookTarget(), camera->GetCustomCamera()) << "the crew looks at the learner";
    EXPECT_TRUE(rig->UseEyeLogic());
  }

  struct Step {
    bool right;
    int zone;
  } steps[] = {{true, 1}, {true, 2}, {true, 0}, {false, 2}, {false, 1}, {false, 0}, {false, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << (s.right ? "right to " : "left to ") << s.zone);
    group->MoveCamToNext(s.right);
    EXPECT_EQ(group->inspectionZoneCounter, s.zone);
    EXPECT_EQ(group->CurrentInspectionZone(), zones[static_cast<std::size_t>(s.zone)]);
    if (!s.right) {
      EXPECT_EQ(At(*captain), Spot(s.zone, "NPC1")) << "moving left, at once";
    }
    Seconds(1.1f);
    EXPECT_EQ(At(*captain), Spot(s.zone, "NPC1"));
    EXPECT_EQ(At(*cast[1]), Spot(s.zone, "NPC2"));
    EXPECT_NEAR(glm::distance(CameraAt(), Spot(s.zone, "Cam")), 0.0f, 1e-3f);
  }

  // Before any zone was chosen, left goes to the last one.
  group->inspectionZoneCounter = -1;
  group->MoveCamToNext(false);
  EXPECT_EQ(group->inspectionZoneCounter, 2);

  group->EndInspection();
  EXPECT_FALSE(group->IsRunning());
}

// A quick right then left: the placement that was waiting a second must not take the crew to
// the zone the learner has already left.
TEST_F(CameraZoneTest, TheDelayedPlacementFollowsTheZoneInView) {
  group->StartInspection();
  Seconds(1.1f);
  group->MoveCamToNext(true);  // to the pantry, crew a second later
  Seconds(0.3f);
  group->MoveCamToNext(false);  // back to the counter at once
  EXPECT_EQ(At(*captain), Spot(0, "NPC1"));
  Seconds(1.0f);
  EXPECT_EQ(At(*captain), Spot(0, "NPC1"));
  EXPECT_EQ(At(*cast[1]), Spot(0, "NPC2"));
}

// A fault found in a zone opens its options, its view and its explanation, and hides the
// navigation; ignoring goes back to the zone with 100 points.
TEST_F(CameraZoneTest, IgnoringAFaultReturnsToTheZoneForTheSamePoints) {
  group->StartInspection();
  group->MoveCamToNext(true);
  Glide();
  faults[1]->DoClickAction();
  EXPECT_TRUE(faults[1]->IsDone());
  EXPECT_TRUE(faults[1]->IsRunning());
  EXPECT_TRUE(group->HasInspectionErrorsRunning());
  EXPECT_TRUE(Offered("Pry"));
  EXPECT_TRUE(Offered("Ignore"));
  EXPECT_EQ(inspect->Title(), "PantryFault");
  EXPECT_EQ(inspect->Body(), "Look at PantryFault");
  EXPECT_TRUE(panels->GetPanel(InspectionError::kInspectPanel)->IsShownOrInShowTransision());
  EXPECT_FALSE(NavigationShown());
  EXPECT_FLOAT_EQ(camera->BlendDuration(), InspectionError::kBlendSeconds);
  Glide();
  EXPECT_NEAR(glm::distance(CameraAt(), Vector3(4, 1.2f, 1)), 0.0f, 1e-3f)
      << "at the fault's InspectTrans";

  Choose("Ignore");
  EXPECT_FALSE(Offered("Pry"));
  EXPECT_FALSE(faults[1]->IsRunning());
  EXPECT_FALSE(group->HasInspectionErrorsRunning());
  EXPECT_TRUE(NavigationShown());
  Glide();
  EXPECT_NEAR(glm::distance(CameraAt(), Spot(1, "Cam")), 0.0f, 1e-3f);
  Frames(2);  // the bus delivers
  EXPECT_EQ(scores, (std::vector<std::string>{"inspection 100"}));
}

TEST_F(CameraZoneTest, PryingLooksAtTheFirstCrewMemberUntilTheConversationEnds) {
  group->StartInspection();
  Glide();
  faults[0]->DoClickAction();
  Glide();
  Choose("Pry");
  Frames(2);
  EXPECT_EQ(scores, (std::vector<std::string>{"inspection 100"}));
  EXPECT_TRUE(faults[0]->IsRunning()) << "prying runs on until a conversation ends";
  EXPECT_TRUE(panels->GetPanel("MovieBoarders")->IsShownOrInShowTransision());
  EXPECT_FALSE(NavigationShown());
  // The adjustable target stands at the zone's camera, facing three quarters up from the
  // Captain's feet to his head.
  engine::Transform* target = master->TweakableTransform();
  EXPECT_EQ(target->position(), Spot(0, "Cam"));
  const Vector3 aim = (3.0f * Vector3(-1, 1.6f, 0) + Vector3(-1, 0, 0)) / 4.0f;
  EXPECT_NEAR(glm::dot(target->forward(), glm::normalize(aim - Spot(0, "Cam"))), 1.0f, 1e-4f);
  EXPECT_TRUE(camera->InFollowMode()) << "the pry's view follows smoothly";

  // Clicks on the other faults meanwhile do nothing.
  faults[2]->DoClickAction();
  EXPECT_FALSE(faults[2]->IsDone());
  EXPECT_FALSE(faults[2]->PressArmed());

  EndDialog();
  EXPECT_FALSE(faults[0]->IsRunning());
  EXPECT_TRUE(NavigationShown());
  Glide();
  EXPECT_NEAR(glm::distance(CameraAt(), Spot(0, "Cam")), 0.0f, 1e-3f);
  EXPECT_TRUE(faults[2]->PressArmed());
  // A later conversation's end is not this fault's any more.
  EndDialog();
  EXPECT_EQ(scores.size(), 1u);
}

// The results per zone: each fault scores once, whichever way it was decided; a second click
// says "Already decided" and scores nothing; a conversation ending while no fault runs changes
// nothing.
TEST_F(CameraZoneTest, EachFaultScoresOnceAndADecidedOneSaysSo) {
  group->StartInspection();
  const char* choices[] = {"Pry", "Ignore", "Pry"};
  for (int zone = 0; zone < 3; ++zone) {
    SCOPED_TRACE(zone);
    if (zone > 0) group->MoveCamToNext(true);
    Glide();
    faults[static_cast<std::size_t>(zone)]->DoClickAction();
    Choose(choices[zone]);
    if (std::string(choices[zone]) == "Pry") EndDialog();
    EXPECT_FALSE(group->HasInspectionErrorsRunning());
  }
  Frames(2);
  EXPECT_EQ(scores, std::vector<std::string>(3, "inspection 100"));

  faults[0]->DoClickAction();
  EXPECT_EQ(FloatingTexts(InspectionError::kAlreadyDecided), 1);
  EXPECT_FALSE(Offered("Pry"));
  EXPECT_FALSE(faults[0]->IsRunning());
  EXPECT_TRUE(NavigationShown());
  EndDialog();
  EXPECT_EQ(scores.size(), 3u);
}

// A fault that belongs to no group skips the group's test and still opens.
TEST_F(CameraZoneTest, AFaultWithoutAGroupOpensOnItsOwn) {
  engine::SceneObject* loose = engine::SceneObject::Create("Loose", game);
  InspectionError* fault = AddFault(*loose, "Bucket", 9);
  Frames(1);
  faults[0]->DoClickAction();  // a grouped one runs
  fault->DoClickAction();
  EXPECT_TRUE(fault->IsRunning());
  EXPECT_EQ(inspect->Title(), "Bucket");
  Choose("Ignore");
  EXPECT_FALSE(fault->IsRunning());
}

// A zone missing its children or a crew member the registry lacks is named in an error line;
// nothing crashes, and a group without zones does not move.
TEST_F(CameraZoneTest, MissingSceneDataIsReportedAndSkipped) {
  engine::SceneObject* bare = engine::SceneObject::Create("BareZones", game);
  InspectionGroup* empty = bare->AddComponent<InspectionGroup>();
  engine::SceneObject* half = engine::SceneObject::Create("HalfZones", game);
  InspectionGroup* partial = half->AddComponent<InspectionGroup>();
  partial->npc1Name = "Cook";  // not in the registry
  partial->npc2Name = "CO";
  engine::SceneObject* zone = engine::SceneObject::CreateChild("Corner", *half);
  zone->AddComponent<InspectionZone>();
  engine::SceneObject::CreateChild("NPC2", *zone)->GetTransform().SetPosition({7, 0, 7});
  Frames(1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "InspectionZone Corner: no child \"Cam\""), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no child \"NPC1\""), 1);

  empty->StartInspection();
  EXPECT_EQ(empty->CurrentInspectionZone(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "BareZones: no zones"), 1);

  partial->MoveCamToNext(false);
  EXPECT_EQ(partial->CurrentInspectionZone(), zone->GetComponent<InspectionZone>());
  EXPECT_EQ(At(*cast[1]), Vector3(7, 0, 7)) << "the one who is there is placed";
}

// The scene form: the group's names, the faults' texts, wheel items and inspect position, and
// buttons wired to the group's entries.
TEST_F(CameraZoneTest, ASceneFileBuildsTheZonesAndWiresTheNavigation) {
  engine::Scene& scene = engine::Scenes::CreateScene("Store");
  ASSERT_TRUE(engine::SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Zones", "components": [
        {"type": "InspectionGroup", "fields": {"npc1Name": "Captain", "npc2Name": "Bosun"}}],
       "children": [
        {"name": "Left", "components": [{"type": "InspectionZone"}], "children": [
          {"name": "Cam"}, {"name": "NPC1"}, {"name": "NPC2"},
          {"name": "Rope", "components": [{"type": "InspectionError", "fields": {
             "actionTitle": "Frayed rope", "inspectString": "The rope is worn",
             "wheelItems": [{"ref": "ActionWheel/Pry"}, {"ref": "ActionWheel/Ignore"}],
             "inspectTransform": {"ref": "Zones/Left/Cam"}}}]}]}]},
      {"name": "Next", "components": [{"type": "Engine.UI.Button", "fields": {"onClick": [
         {"target": {"ref": "Zones"}, "component": "InspectionGroup", "method": "MoveCamToNext",
          "argument": true}]}}]},
      {"name": "Begin", "components": [{"type": "Engine.UI.Button", "fields": {"onClick": [
         {"target": {"ref": "Zones"}, "component": "InspectionGroup",
          "method": "StartInspection"}]}}]}]})"),
                                       "store.json"));
  Frames(1);
  engine::SceneObject* zonesObject = engine::Scenes::Find("Zones");
  InspectionGroup* store = zonesObject->GetComponent<InspectionGroup>();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Npc1Name(), "Captain");
  EXPECT_EQ(store->Npc2Name(), "Bosun");
  ASSERT_EQ(store->inspectionErrors.size(), 1u);
  const InspectionError* rope = store->inspectionErrors[0].Get();
  EXPECT_EQ(rope->actionTitle, "Frayed rope");
  EXPECT_EQ(rope->inspectString, "The rope is worn");
  ASSERT_EQ(rope->wheelItems.size(), 2u);
  EXPECT_EQ(rope->wheelItems[1].Get(), &options["Ignore"]->Owner());
  EXPECT_EQ(rope->inspectTransform->Name(), "Cam");

  engine::Scenes::Find("Begin")->GetComponent<engine::ui::Button>()->onClick.Invoke();
  EXPECT_TRUE(store->IsRunning());
  EXPECT_EQ(store->inspectionZoneCounter, 0);
  engine::Scenes::Find("Next")->GetComponent<engine::ui::Button>()->onClick.Invoke();
  EXPECT_EQ(store->inspectionZoneCounter, 0) << "one zone: right wraps to it";
}

// The mess of the content's test scene, inspected as a learner would with its navigation buttons:
// every fault of the counter and the pantry found, the exit's missed. The results per zone are the
// faults decided there; each decided fault earned its points.
TEST_F(CameraZoneTest, TheMessSceneIsInspectedZoneByZone) {
  engine::Scene& scene = engine::Scenes::CreateScene("MessInspection");
  ASSERT_TRUE(
      engine::SceneFile::BuildFromFile(scene, SIM_CONTENT_DIR "/scenes/tests/MessZones.json"));
  Frames(1);
  InspectionGroup* mess = engine::Scenes::Find("MessZones")->GetComponent<InspectionGroup>();
  ASSERT_NE(mess, nullptr);
  ASSERT_EQ(mess->inspectionZones.size(), 3u);
  ASSERT_EQ(mess->inspectionErrors.size(), 4u);
  const auto press = [](const char* button) {
    engine::Scenes::Find(std::string("MessNavigation/") + button)
        ->GetComponent<engine::ui::Button>()
        ->onClick.Invoke();
  };
  const auto fault = [](const char* path) {
    return engine::Scenes::Find(std::string("MessZones/") + path)->GetComponent<InspectionError>();
  };
  const auto zoneName = [&] { return mess->CurrentInspectionZone()->Owner().Name(); };

  press("Begin");
  EXPECT_EQ(zoneName(), "ServingCounter");
  Glide();
  EXPECT_EQ(At(*captain), At(*engine::Scenes::Find("MessZones/ServingCounter/NPC1")));
  fault("ServingCounter/GreasyHotplate")->DoClickAction();
  EXPECT_EQ(inspect->Title(), "Greasy hotplate");
  Choose("Pry");
  EndDialog();

  press("Right");
  EXPECT_EQ(zoneName(), "Pantry");
  Glide();
  fault("Pantry/WedgedFireDoor")->DoClickAction();
  Choose("Ignore");
  fault("Pantry/LooseCable")->DoClickAction();
  Choose("Pry");
  EndDialog();

  press("Right");
  EXPECT_EQ(zoneName(), "Exit");
  Glide();
  press("Right");
  EXPECT_EQ(zoneName(), "ServingCounter") << "past the last zone the first comes again";
  press("Left");
  press("Left");
  EXPECT_EQ(zoneName(), "Pantry");
  EXPECT_EQ(At(*captain), At(*engine::Scenes::Find("MessZones/Pantry/NPC1")));
  press("Finish");
  EXPECT_FALSE(mess->IsRunning());

  std::map<std::string, std::pair<int, int>> found;  // zone: decided, faults
  for (const auto& zone : mess->inspectionZones) {
    auto& [decided, total] = found[zone->Owner().Name()];
    for (const InspectionError* e : zone->Owner().GetComponentsInChildren<InspectionError>()) {
      ++total;
      decided += e->IsDone();
    }
  }
  EXPECT_EQ(found, (std::map<std::string, std::pair<int, int>>{
                       {"ServingCounter", {1, 1}}, {"Pantry", {2, 2}}, {"Exit", {0, 1}}}));
  Frames(2);
  EXPECT_EQ(scores, std::vector<std::string>(3, "inspection 100"));
}

}  // namespace
