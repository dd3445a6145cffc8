/*
 * Tests mission items inside a small running scene. Most cases add items, run one frame so that
 * they start and register, then call Activate and Deactivate directly and look at the object, the
 * arrow, the minimap or the log. The last case goes through a real mission instead, from Begin to
 * the trigger messages that complete its objective. Further frames are run where a component has
 * to start or a deferred destruction has to take effect.
 */
#include "scoring/mission_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/reaction.h"
#include "player/trigger.h"
#include "scoring/arrow_nav.h"
#include "scoring/mission.h"
#include "scoring/mission_manager.h"
#include "scoring/mission_objective.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/mission_fixture.h"
#include "tests/support/vector_expect.h"
#include "ui/widgets/map_base.h"
#include "ui/widgets/map_icon.h"

namespace Core {
namespace {

using engine::LogLevel;
using engine::Vector3;
using MessageSystem::Message;
using MessageSystem::ObjectArray;

// Fixes the tolerance at 1e-4 so the vector checks below need only the two values and a label.
void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected,
                const std::string& what) {
  testsupport::ExpectNear(actual, expected, 1e-4f, what);
}

// A galley with hub, learner, mission manager, mission arrow and minimap; items are added by
// each test before the first frame, so they start and register as scene items do.
class MissionItemTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = &engine::Scenes::CreateScene("Galley");
    // The hub comes before the manager, whose Awake hands itself to the hub and does nothing of
    // the kind when there is none.
    hub = engine::SceneObject::Create(BrisdalSim::kObjectName, scene)->AddComponent<BrisdalSim>();
    engine::SceneObject* body = engine::SceneObject::Create("Player", scene);
    body->AddComponent<PlayerControl>()->debug = false;
    body->AddComponent<Player>();
    manager = engine::SceneObject::Create("Missions", scene)->AddComponent<MissionManager>();
    engine::SceneObject::Create(MapBase::kShopSizeName, scene)->AddComponent<engine::BoxCollider>();
    map = engine::SceneObject::Create("MiniMap", scene)->AddComponent<MapBase>();
    // The mission test at the end expects this value as the texture of the objective's icon.
    map->altenativeMapIcon = "mission_marker";
  }
  // Not part of SetUp, because one test needs a scene without an arrow. Call it before the first
  // frame, like AddItem.
  void AddArrow() {
    nav = engine::SceneObject::Create("Arrow", scene)->AddComponent<ArrowNav>();
    for (auto* slot : {&nav->arrowHead, &nav->arrowBody}) {
      engine::SceneObject* model = engine::SceneObject::Create("ArrowModel", scene);
      model->AddComponent<engine::Renderer>();
      model->SetActive(false);
      *slot = model;
    }
  }
  // The arrow test relies on the default position: its first case expects a point one unit below
  // (3, 0, 4). Names may repeat, as several items can serve one objective.
  MissionItem* AddItem(const std::string& name, const Vector3& at = {3, 0, 4}) {
    engine::SceneObject* object = engine::SceneObject::Create(name + "Object", scene);
    object->GetTransform().SetPosition(at);
    auto* item = object->AddComponent<MissionItem>();
    item->Name = name;
    return item;
  }
  // Also false when AddArrow was not called or the main arrow is not set, so a false result alone
  // does not prove that an arrow was hidden.
  bool ArrowShown() const {
    NavigationArrow* arrow = nav ? nav->mainArrow.Get() : nullptr;
    return arrow && arrow->IsVisible();
  }
  // Gives null when no icon has the name. The pointer is borrowed from the map's shared pointer,
  // so do not use it once the icon has been removed.
  const MapIcon* Icon(const std::string& name) const {
    for (const auto& icon : map->GetIcons())
      if (icon->Name == name) return icon.get();
    return nullptr;
  }

  engine::Scene* scene = nullptr;
  BrisdalSim* hub = nullptr;
  MissionManager* manager = nullptr;
  MapBase* map = nullptr;
  ArrowNav* nav = nullptr;
};

TEST_F(MissionItemTest, TheRegistryFindsItemsByNameInRegistrationOrder) {
  MissionItem* hatch = AddItem("Hatch");
  MissionItem* kettle = AddItem("Kettle");
  MissionItem* secondHatch = AddItem("Hatch");
  // Start registers the items during this frame; until then the manager does not know them.
  Frames(1);
  EXPECT_EQ(manager->GetMissionItem("Hatch"), hatch);
  EXPECT_EQ(manager->GetMissionItem("Kettle"), kettle);
  // Names are compared exactly, so a different case finds nothing.
  EXPECT_EQ(manager->GetMissionItem("hatch"), nullptr);
  EXPECT_EQ(manager->GetMissionItems("Hatch"), (std::vector<MissionItem*>{hatch, secondHatch}));
  EXPECT_TRUE(manager->GetMissionItems("Mop").empty());

  // Registered twice, it is listed twice; unregistering removes the first occurrence only.
  manager->RegisterItem(hatch);
  // The second registration goes to the end, giving hatch, secondHatch, hatch. Removing the first
  // occurrence below therefore leaves secondHatch in front.
  EXPECT_EQ(manager->GetMissionItems("Hatch"),
            (std::vector<MissionItem*>{hatch, secondHatch, hatch}));
  manager->UnregisterItem(hatch);
  EXPECT_TRUE(log.Contains("Remove mission item: Hatch"));
  EXPECT_EQ(manager->GetMissionItems("Hatch"), (std::vector<MissionItem*>{secondHatch, hatch}));

  // A destroyed item leaves the registry.
  engine::Engine::DestroyImmediate(&kettle->Owner());
  EXPECT_EQ(manager->GetMissionItem("Kettle"), nullptr);
  // Five registrations were made: three items at start, and hatch once more, which makes four
  // entries in all; one hatch and the kettle have gone, so two remain.
  EXPECT_EQ(manager->MissionItems().size(), 2u);
}

TEST_F(MissionItemTest, HidingSettingsShowTheItemOnlyWhileItsObjectiveRuns) {
  struct Case {
    bool hideOnAwake, hideOnDone;
    bool before, during, after;
  };
  // Columns are the two settings, then the expected visibility after start, while active and after
  // deactivation. The second row shows that HideOnAwake alone does not hide the item again at the
  // end.
  const Case cases[] = {
      {false, false, true, true, true},
      {true, false, false, true, true},
      {false, true, true, true, false},
      {true, true, false, true, false},
  };
  std::vector<MissionItem*> items;
  for (const Case& c : cases) {
    // The shared name does no harm, because each item is driven through its own pointer and not
    // looked up in the registry.
    MissionItem* item = AddItem("Locker");
    item->HideOnAwake = c.hideOnAwake;
    item->HideOnDone = c.hideOnDone;
    items.push_back(item);
  }
  Frames(1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Case& c = cases[i];
    engine::SceneObject& object = items[i]->Owner();
    const std::string label =
        "awake " + std::to_string(c.hideOnAwake) + " done " + std::to_string(c.hideOnDone);
    EXPECT_EQ(object.activeSelf(), c.before) << label;
    items[i]->Activate();
    EXPECT_EQ(object.activeSelf(), c.during) << label;
    items[i]->Deactivate();
    EXPECT_EQ(object.activeSelf(), c.after) << label;
  }
}

TEST_F(MissionItemTest, AnItemWithoutAReactionGetsAKeyedTriggerAndColliderAndLosesThemAgain) {
  MissionItem* item = AddItem("Valve");
  Frames(1);
  item->Activate();
  Frames(1);  // the added trigger starts; it must still listen after its start step
  auto* trigger = item->Owner().GetComponent<Trigger>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->_key, "Valve");
  EXPECT_TRUE(trigger->Listen());
  EXPECT_TRUE(item->removeTrigger);
  EXPECT_TRUE(item->removeCollision);
  EXPECT_NE(item->Owner().GetComponent<engine::Collider>(), nullptr);

  item->Deactivate();
  // Deactivate only schedules the destruction, so the components are gone after this frame and not
  // before it.
  Frames(1);
  // Asks for the base type, so a leftover trigger would be found as well.
  EXPECT_EQ(item->Owner().GetComponent<Reaction>(), nullptr);
  EXPECT_EQ(item->Owner().GetComponent<engine::Collider>(), nullptr);
  EXPECT_FALSE(item->removeTrigger);
  EXPECT_FALSE(item->removeCollision);
}

TEST_F(MissionItemTest, AnItemWithItsOwnReactionAndColliderKeepsThemAndOnlyStopsListening) {
  MissionItem* item = AddItem("Hotplate");
  auto* collider = item->Owner().AddComponent<engine::BoxCollider>();
  auto* reaction = item->Owner().AddComponent<Reaction>();
  reaction->_key = "hotplate-own-key";
  Frames(1);
  item->Activate();
  EXPECT_TRUE(reaction->Listen());
  // A count of one shows that no trigger was added beside the item's own reaction.
  EXPECT_EQ(item->Owner().GetComponents<Reaction>().size(), 1u);
  item->Deactivate();
  Frames(1);
  EXPECT_FALSE(reaction->Listen());
  // Compared by pointer after a full frame, which proves that the original components survived and
  // were not replaced.
  EXPECT_EQ(item->Owner().GetComponent<Reaction>(), reaction);
  EXPECT_EQ(item->Owner().GetComponent<engine::Collider>(), collider);
}

TEST_F(MissionItemTest, TheArrowPointsOneUnitBelowTheItemOrItsAlternativeLocation) {
  struct Case {
    Vector3 alternate;
    Vector3 expectedPoint;
  };
  // The last row has a single non-zero coordinate, yet counts as an alternative: 0.5 less one unit
  // gives -0.5.
  const Case cases[] = {
      {{0, 0, 0}, {3, -1, 4}},  // no alternative: the item's own place
      {{5, 5, 5}, {5, 4, 5}},
      {{0, 0.5f, 0}, {0, -0.5f, 0}},
  };
  AddArrow();
  std::vector<MissionItem*> items;
  for (const Case& c : cases) {
    MissionItem* item = AddItem("Hatch");
    item->showArrow = true;
    item->alternateArrowLocation = c.alternate;
    items.push_back(item);
  }
  MissionItem* unmarked = AddItem("Mop");
  Frames(1);
  // Each item is deactivated before the next is activated, because they all share the one arrow.
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i]->Activate();
    ExpectNear(nav->mainArrow->point, cases[i].expectedPoint, "case " + std::to_string(i));
    EXPECT_TRUE(ArrowShown());
    items[i]->Deactivate();
    EXPECT_FALSE(ArrowShown());
  }
  // A point that no item would produce; if it is still there after the activation, the item did
  // not touch the arrow.
  nav->SetPoint({9, 9, 9});
  unmarked->Activate();
  ExpectNear(nav->mainArrow->point, {9, 9, 9}, "an item without showArrow leaves the arrow");
}

TEST_F(MissionItemTest, WithoutANavigationArrowActivationWarnsAndStillMakesTheItemClickable) {
  MissionItem* item = AddItem("Hatch");
  item->showArrow = true;
  Frames(1);
  // Guards the premise: AddArrow was not called, so the hub must have no arrow, or the warning
  // below could not be expected.
  ASSERT_EQ(hub->ArrowNav().Get(), nullptr);
  item->Activate();
  EXPECT_EQ(log.Count(LogLevel::Warning, "MissionItem Hatch: no navigation arrow to point"), 1);
  ASSERT_NE(item->Owner().GetComponent<Trigger>(), nullptr);
  EXPECT_TRUE(item->Owner().GetComponent<Trigger>()->Listen());
  item->Deactivate();
}

TEST_F(MissionItemTest, AMinimapKeyShowsAFixedIconWhileActive) {
  MissionItem* item = AddItem("Hatch", {6, 0, -2});
  item->minimapKey = "hatch_icon";
  Frames(1);
  item->Activate();
  const MapIcon* icon = Icon("hatch_icon");
  ASSERT_NE(icon, nullptr);
  ExpectNear(icon->WorldPos, {6, 0, -2}, "at the item");
  EXPECT_EQ(icon->TrackTransform.Get(), nullptr) << "fixed, not following";
  item->Deactivate();
  // No frame is needed here, as the icon is taken off the map within Deactivate.
  EXPECT_EQ(Icon("hatch_icon"), nullptr);
}

// An interact-with objective drives the items of its name through their activation.
TEST_F(MissionItemTest, AnInteractWithObjectiveActivatesItsItemsWhileItRuns) {
  AddArrow();
  MissionItem* first = AddItem("Hatch", {1, 0, 1});
  // Only the first item hides itself and uses the arrow; the second keeps the defaults, so the
  // checks below can tell the settings of one from the other.
  first->HideOnAwake = true;
  first->HideOnDone = true;
  first->showArrow = true;
  first->missionMarkerOffset = {0, 2, 0};
  MissionItem* second = AddItem("Hatch", {8, 0, 8});
  MissionItem* other = AddItem("Kettle");
  Frames(1);

  auto mission = std::make_shared<Mission>("Close up");
  MissionPhase& phase = mission->AddPhase();
  auto objective = testsupport::AddObjective<InteractWithObjective>(phase);
  // The objective writes the name between dollar signs, while the items and the trigger messages
  // carry plain "Hatch"; finding two items below shows that both forms match.
  objective->Item = "$Hatch$";
  objective->Name = "close_hatch";
  objective->Count = 2;
  mission->Begin();
  mission->Update();

  ASSERT_EQ(objective->Status, ObjectiveStatus::InProgress);
  ASSERT_EQ(objective->missionItems.size(), 2u);
  // Start had hidden this item, so being active now is the work of the objective.
  EXPECT_TRUE(first->Owner().activeSelf());
  EXPECT_TRUE(ArrowShown());
  EXPECT_NE(second->Owner().GetComponent<Trigger>(), nullptr);
  EXPECT_EQ(other->Owner().GetComponent<Trigger>(), nullptr);
  // This icon goes by the objective's name. The items have no minimapKey, so they add none of
  // their own.
  const MapIcon* icon = Icon("close_hatch");
  ASSERT_NE(icon, nullptr);
  // Position (1, 0, 1) plus marker offset (0, 2, 0) gives (1, 2, 1); the second item at (8, 0, 8)
  // does not affect it.
  ExpectNear(icon->WorldPos, {1, 2, 1}, "the first item's place and marker offset");
  EXPECT_EQ(icon->IconTexture, "mission_marker");

  // Two identical messages, to match the Count of 2; their key is the name that the added triggers
  // use.
  for (int i = 0; i < 2; ++i)
    testsupport::Deliver(Message::Type::TRIGGER, ObjectArray{std::string("Hatch"), nullptr});
  EXPECT_EQ(objective->Status, ObjectiveStatus::Success);
  EXPECT_FALSE(first->Owner().activeSelf());
  EXPECT_FALSE(ArrowShown());
  EXPECT_EQ(Icon("close_hatch"), nullptr);
  // The trigger's destruction is deferred, unlike the hiding, the arrow and the icon checked
  // above.
  Frames(1);
  EXPECT_EQ(second->Owner().GetComponent<Trigger>(), nullptr);

  // A copy of the objective keeps none of the items.
  auto copy = std::static_pointer_cast<InteractWithObjective>(objective->Clone());
  EXPECT_TRUE(copy->missionItems.empty());
}

}  // namespace
}  // namespace Core
