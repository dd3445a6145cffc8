/*
 * Keeps the data of a scene's minimap and converts world positions into map pixels. The component
 * announces itself to the hub on waking and measures the floor from the scene's box at its start,
 * so conversions before that use the scene's own shopSize. Each frame then handles the large-map
 * key and moves the tracked icons. Icons are unique by name, while characters are held in a
 * separate list that accepts repeats.
 */
#include "ui/widgets/map_base.h"

#include <algorithm>

#include "app/brisdal_sim.h"
#include "characters/character.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"

namespace Core {
namespace {

// A key that is absent keeps the rectangle's present value, and anything but an object changes
// nothing, so partial scene data is enough.
void ReadRect(engine::Rect& rect, const nlohmann::json& j) {
  if (!j.is_object()) return;
  rect.x = j.value("x", rect.x);
  rect.y = j.value("y", rect.y);
  rect.width = j.value("width", rect.width);
  rect.height = j.value("height", rect.height);
}

const bool kRegistered = [] {
  using M = MapBase;
  using Setter = std::function<void(M&, const nlohmann::json&)>;
  engine::TypeRegistry::Register<MapBase>("Core.MapBase")
      .Field("supportsLargeMap", &M::supportsLargeMap)
      .Field("flipYPos", &M::flipYPos)
      .Field("defaultIcon", &M::defaultIcon)
      .Field("altenativeMapIcon", &M::altenativeMapIcon)
      .Field("minimapGreyShopper", &M::minimapGreyShopper)
      .Field("minimapYellowDark", &M::minimapYellowDark)
      .Field("minimapYellowShopper", &M::minimapYellowShopper)
      .Field("minimapGreenDark", &M::minimapGreenDark)
      .Field("minimapGreenShopper", &M::minimapGreenShopper)
      .Field("minimapRedDark", &M::minimapRedDark)
      .Field("minimapRedShopper", &M::minimapRedShopper)
      .Field("shopSize", Setter([](M& m, const nlohmann::json& j) { ReadRect(m.shopSize, j); }))
      .Field("mapSize", Setter([](M& m, const nlohmann::json& j) { ReadRect(m.mapSize, j); }));
  return true;
}();

}  // namespace

void MapBase::Awake() {
  // Without a hub the map still works; it is just not announced.
  if (BrisdalSim* hub = BrisdalSim::Instance()) hub->SetMiniMap(this);
}

void MapBase::Start() {
  engine::SceneObject* shop = engine::Scenes::Find(kShopSizeName);
  engine::Collider* box = shop ? shop->GetComponent<engine::Collider>() : nullptr;
  if (!box) {
    engine::Debug::LogError(
        "There must be an object called ShopSize that is a bounding box of the minimap, placed "
        "under the shop itself.",
        this);
    // The shopSize from the scene data stays in force.
    return;
  }
  engine::Vector3 min, max;
  box->WorldBounds(min, max);
  // The centre is the object's own position, while the extent comes from the box's world bounds.
  // World z goes into the rectangle's y and height.
  const engine::Vector3 centre = shop->GetTransform().position();
  shopSize = engine::Rect(centre.x, centre.z, max.x - min.x, max.z - min.z);
}

void MapBase::Update() {
  if (supportsLargeMap && engine::Input::GetKeyDown(engine::KeyCode::Tab))
    displayLargeMap_ = !displayLargeMap_;
  for (const auto& icon : icons_) {
    // An icon without a tracked object, or whose object is gone, keeps its last WorldPos.
    if (engine::SceneObject* tracked = icon->TrackTransform.Get())
      icon->WorldPos = tracked->GetTransform().position();
  }
}

void MapBase::AddCharacter(Character* character, const std::string& icon) {
  auto entry = std::make_shared<MapIcon>();
  entry->Character = character;
  entry->IconTexture = icon;
  characters_.push_back(std::move(entry));
}

void MapBase::RemoveCharacter(Character* character) {
  if (!character) return;
  const engine::SceneObject* object = &character->Owner();
  // Compares the owning scene objects rather than the component pointers, and passes over entries
  // whose character is null.
  auto it = std::find_if(characters_.begin(), characters_.end(), [object](const auto& entry) {
    const Character* c = entry->Character.Get();
    return c && &c->Owner() == object;
  });
  if (it != characters_.end()) characters_.erase(it);
}

std::vector<Character*> MapBase::GetAttachedCustomers() const {
  std::vector<Character*> result;
  result.reserve(characters_.size());
  // A null character is kept as null, so positions match those in characters_, and callers must
  // expect null.
  for (const auto& entry : characters_) result.push_back(entry->Character.Get());
  return result;
}

void MapBase::AddIcon(std::shared_ptr<MapIcon> icon) {
  if (!icon) return;
  const bool present = std::any_of(icons_.begin(), icons_.end(), [&icon](const auto& other) {
    return other->Name == icon->Name;
  });
  if (present) {
    engine::Debug::LogWarning("Key " + icon->Name + " allready exists in Minimap icons!", this);
    return;
  }
  // The stamp must come before the move, which leaves this pointer empty.
  icon->StartTime = static_cast<float>(engine::Time::timeSinceLevelLoad());
  icons_.push_back(std::move(icon));
}

void MapBase::RemoveIcon(const std::string& name) {
  auto it = std::find_if(icons_.begin(), icons_.end(),
                         [&name](const auto& icon) { return icon->Name == name; });
  if (it != icons_.end()) icons_.erase(it);
}

engine::Vector3 MapBase::WorldCoordsToMinimapCoords(const engine::Vector3& worldPos) {
  // The scale is worked out anew on each call, so changed rectangles take effect at once. Both
  // sizes of mapSize and shopSize must be nonzero, as they act as divisors.
  metersPerPixelX_ = shopSize.width / mapSize.width;
  metersPerPixelY_ = shopSize.height / mapSize.height;
  posInRect_ = {worldPos.x - (shopSize.x - shopSize.width / 2),
                worldPos.z - (shopSize.y - shopSize.height / 2)};
  // The flag only adds the map's y offset; the direction of y is the same either way.
  const float b = flipYPos ? mapSize.y : 0.0f;
  // With a 40 x 20 floor centred on (10, 20) and a 200 x 100 map, the scale is 0.2. World (10, 20)
  // lies (20, 10) from the lower corner, so x = 20 / 0.2 + 100 = 200 and y = 0 - 10 / 0.2 + 50 =
  // 0.
  const float mapX = posInRect_.x / metersPerPixelX_ + mapSize.width / 2;
  const float mapY = b - posInRect_.y / metersPerPixelY_ + mapSize.height / 2;
  return {mapX, mapY, 0};
}

}  // namespace Core
