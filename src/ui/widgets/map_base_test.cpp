/*
 * Checks the minimap component on a small floor with round numbers, so that each expected pixel
 * can be worked out by hand. The fixture builds the optional floor box first and the map after it,
 * and a test then runs a frame to let the map start and measure the floor. The rest covers the
 * rules for icons and characters, the hub registration on waking and the large-map key.
 */
#include "ui/widgets/map_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "characters/character.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

std::shared_ptr<MapIcon> Icon(const std::string& name, const std::string& texture = {}) {
  auto icon = std::make_shared<MapIcon>();
  icon->Name = name;
  icon->IconTexture = texture;
  return icon;
}

class MapBaseTest : public testsupport::EngineTest {
 protected:
  // A floor 40 x 20 centred on world (10, 20) in x/z, on a map image of 200 x 100 pixels.
  MapBase& Map(bool withShop = true) {
    // The box has to be in the scene before the first frame, when the map looks it up by name. Its
    // height of 3 has no effect on the floor area.
    if (withShop) {
      engine::SceneObject* shop = engine::SceneObject::Create(MapBase::kShopSizeName);
      shop->GetTransform().SetPosition({10, 0, 20});
      shop->AddComponent<engine::BoxCollider>()->SetSize({40, 3, 20});
    }
    map = engine::SceneObject::Create("Map")->AddComponent<MapBase>();
    // The y of 30 shows up only in the flipped cases, where it is added to the pixel's y.
    map->mapSize = engine::Rect(0, 30, 200, 100);
    return *map;
  }
  std::vector<std::string> IconNames() const {
    std::vector<std::string> names;
    // Joining name and texture lets a test see which of two icons with one name was kept. An icon
    // without a texture reads as "Early:".
    for (const auto& icon : map->GetIcons()) names.push_back(icon->Name + ":" + icon->IconTexture);
    return names;
  }
  MapBase* map = nullptr;
};

struct PixelCase {
  const char* name;
  engine::Vector3 world;
  bool flipY;
  engine::Vector3 pixel;
};

class MapPixelTest : public MapBaseTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(MapPixelTest, WorldXAndZBecomeMapPixels) {
  const PixelCase& c = GetParam();
  Map();
  // Runs the map's start, which fills shopSize; the conversion below would otherwise divide an
  // unmeasured floor.
  Frames(1);
  map->flipYPos = c.flipY;
  const engine::Vector3 pixel = map->WorldCoordsToMinimapCoords(c.world);
  EXPECT_NEAR(pixel.x, c.pixel.x, 1e-3);
  EXPECT_NEAR(pixel.y, c.pixel.y, 1e-3);
  EXPECT_EQ(pixel.z, 0);
  // 40 / 200 and 20 / 100 both give 0.2. The scales are zero until the first conversion, so they
  // are read after it.
  EXPECT_NEAR(map->MetersPerPixelX(), 0.2f, 1e-6);
  EXPECT_NEAR(map->MetersPerPixelY(), 0.2f, 1e-6);
}

// x grows with world x from half the map width; y falls with world z from half the map height,
// plus the map's own y offset (30) when flipped. World y plays no part.
INSTANTIATE_TEST_SUITE_P(
    Points, MapPixelTest,
    ::testing::Values(PixelCase{"LowerCorner", {-10, 0, 10}, false, {100, 50, 0}},
                      PixelCase{"Centre", {10, 7, 20}, false, {200, 0, 0}},
                      PixelCase{"UpperCorner", {30, -4, 30}, false, {300, -50, 0}},
                      PixelCase{"OutsideTheFloor", {-20, 0, 0}, false, {50, 100, 0}},
                      PixelCase{"CentreFlipped", {10, 0, 20}, true, {200, 30, 0}},
                      PixelCase{"LowerCornerFlipped", {-10, 0, 10}, true, {100, 80, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapBaseTest, TheFloorAreaComesFromTheShopSizeBox) {
  Map();
  Frames(1);
  EXPECT_FLOAT_EQ(map->shopSize.x, 10);
  EXPECT_FLOAT_EQ(map->shopSize.y, 20);
  EXPECT_FLOAT_EQ(map->shopSize.width, 40);
  EXPECT_FLOAT_EQ(map->shopSize.height, 20);
  // Still zero, because measuring the floor converts no position.
  EXPECT_EQ(map->PosInRect().x, 0);
  // The floor's lower corner is (10 - 20, 20 - 10) = (-10, 10), so world (0, 15) lies 10 and 5
  // away from it.
  map->WorldCoordsToMinimapCoords({0, 0, 15});
  EXPECT_FLOAT_EQ(map->PosInRect().x, 10);
  EXPECT_FLOAT_EQ(map->PosInRect().y, 5);
}

TEST_F(MapBaseTest, WithoutTheShopSizeBoxTheSceneValueStaysAndAnErrorIsLogged) {
  Map(false);
  map->shopSize = engine::Rect(0, 0, 100, 50);
  Frames(1);
  EXPECT_TRUE(log.Contains("There must be an object called ShopSize"));
  EXPECT_FLOAT_EQ(map->shopSize.width, 100);
  // The scene's floor is 100 wide around 0, so world x 0 lies 50 from its corner. At 100 / 200 =
  // 0.5 units per pixel that is 100, plus half the map width makes 200.
  EXPECT_NEAR(map->WorldCoordsToMinimapCoords({0, 0, 0}).x, 200, 1e-3);
}

TEST_F(MapBaseTest, ItRegistersAsTheHubsMinimapWhenItWakes) {
  // The hub must exist before the map is added, since the map looks for it only on waking. No
  // frame is needed for the check.
  auto* hub = engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  Map();
  EXPECT_EQ(hub->MiniMap().Get(), map);
}

TEST_F(MapBaseTest, ADuplicateIconNameKeepsTheFirstAndWarns) {
  Map();
  Frames(1);
  map->AddIcon(Icon("Captain", "first"));
  map->AddIcon(Icon("Galley", "g"));
  map->AddIcon(Icon("Captain", "second"));
  EXPECT_EQ(IconNames(), (std::vector<std::string>{"Captain:first", "Galley:g"}));
  EXPECT_TRUE(log.Contains("Key Captain allready exists in Minimap icons!"));
  // Removing an unknown name must leave the list alone, and only then is a real one removed.
  map->RemoveIcon("Nobody");
  map->RemoveIcon("Captain");
  EXPECT_EQ(IconNames(), (std::vector<std::string>{"Galley:g"}));
}

TEST_F(MapBaseTest, IconsAreStampedWithTheirTimeAndFollowTheirTrackedObject) {
  Map();
  // 30 frames of 0.1 s make 3 s since the scene loaded; the tolerance allows for about one frame.
  Frames(30, 0.1f);
  engine::SceneObject* walker = engine::SceneObject::Create("Walker");
  auto tracked = Icon("Walker");
  tracked->TrackTransform = walker;
  auto fixed = Icon("Pump");
  // This icon tracks nothing, so the position given here must survive every update.
  fixed->WorldPos = {1, 2, 3};
  map->AddIcon(tracked);
  map->AddIcon(fixed);
  EXPECT_NEAR(tracked->StartTime, 3.0f, 0.11f);
  walker->GetTransform().SetPosition({5, 0, -2});
  // Tracked positions are copied in the map's update, so the move is visible only after a frame.
  Frames(1);
  EXPECT_EQ(tracked->WorldPos, (engine::Vector3{5, 0, -2}));
  EXPECT_EQ(fixed->WorldPos, (engine::Vector3{1, 2, 3}));
  engine::DestroyImmediate(walker);
  Frames(1);
  EXPECT_EQ(tracked->WorldPos, (engine::Vector3{5, 0, -2}))
      << "a gone object leaves the last place";
}

TEST_F(MapBaseTest, EntriesAddedBeforeTheFirstFrameAreKept) {
  Map();
  // Added before the map has started, which shows that starting does not clear the lists.
  map->AddIcon(Icon("Early"));
  Frames(1);
  EXPECT_EQ(IconNames(), (std::vector<std::string>{"Early:"}));
}

TEST_F(MapBaseTest, CharactersAreListedInOrderAndRemovedByTheirObject) {
  Map();
  Frames(1);
  auto* a = engine::SceneObject::Create("A")->AddComponent<Character>();
  auto* b = engine::SceneObject::Create("B")->AddComponent<Character>();
  map->AddCharacter(a);
  map->AddCharacter(b, "map_red");
  // The same character a second time is accepted, unlike an icon with a name already in use.
  map->AddCharacter(a);
  EXPECT_EQ(map->GetAttachedCustomers(), (std::vector<Character*>{a, b, a}));
  EXPECT_EQ(map->Characters()[1]->IconTexture, "map_red");
  // Only the first of the two entries goes, so {a, b, a} becomes {b, a}.
  map->RemoveCharacter(a);
  EXPECT_EQ(map->GetAttachedCustomers(), (std::vector<Character*>{b, a}));
  // Neither null nor a character that was never added may disturb the two remaining entries.
  map->RemoveCharacter(nullptr);
  auto* stranger = engine::SceneObject::Create("C")->AddComponent<Character>();
  map->RemoveCharacter(stranger);
  EXPECT_EQ(map->GetAttachedCustomers().size(), 2u);
}

TEST_F(MapBaseTest, TabTogglesTheLargeMapOnlyWhereItIsSupported) {
  Map();
  Frames(1);
  // This press comes while the large map is unsupported. It is not remembered, or the map would
  // start out shown once support is switched on.
  engine::Input::PressKey(engine::KeyCode::Tab);
  Frames(2);
  EXPECT_FALSE(map->DisplayingLargeMap());
  map->supportsLargeMap = true;
  engine::Input::PressKey(engine::KeyCode::Tab);
  // The second frame proves that one press toggles once: were it still seen as new, the map would
  // switch back.
  Frames(2);
  EXPECT_TRUE(map->DisplayingLargeMap());
  engine::Input::PressKey(engine::KeyCode::Tab);
  Frames(2);
  EXPECT_FALSE(map->DisplayingLargeMap());
}

}  // namespace
}  // namespace Core
