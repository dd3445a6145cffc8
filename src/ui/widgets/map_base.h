#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "ui/widgets/map_icon.h"

namespace Core {

class Character;

// The minimap of a scene: converts world x/z positions into pixels of a map image laid over the
// scene's floor area (the object "ShopSize"), keeps the named icons and the characters shown on
// the map, and toggles a large map with Tab. It draws nothing itself. It registers itself as the
// hub's minimap when it wakes and holds the icon textures (by name) that other subsystems choose
// from. Main thread only.
class MapBase : public engine::Component {
 public:
  static constexpr const char* kShopSizeName = "ShopSize";

  // Scene settings.
  bool supportsLargeMap = false;
  // The map's own y offset takes part in the y conversion.
  bool flipYPos = false;
  std::string defaultIcon;
  std::string altenativeMapIcon;
  std::string minimapGreyShopper;
  std::string minimapYellowDark;
  std::string minimapYellowShopper;
  std::string minimapGreenDark;
  std::string minimapGreenShopper;
  std::string minimapRedDark;
  std::string minimapRedShopper;
  // The floor area in world units: x/y the centre's world x/z, width/height its extent in x/z.
  // Taken from "ShopSize" at the first frame when there is one.
  engine::Rect shopSize;
  // The map image's area in pixels.
  engine::Rect mapSize;

  virtual bool DrawMap() const { return drawMap_; }
  virtual void SetDrawMap(bool value) { drawMap_ = value; }

  // Appends an entry for the character (no duplicate test); the icon may be empty.
  virtual void AddCharacter(Character* character, const std::string& icon = {});
  // Removes the first entry of the same character object; nothing when none.
  virtual void RemoveCharacter(Character* character);
  // The characters of the entries, in order.
  std::vector<Character*> GetAttachedCustomers() const;
  // A name already present is refused with a warning and the first icon stays; otherwise the
  // icon is stamped with the seconds since the scene loaded and appended.
  virtual void AddIcon(std::shared_ptr<MapIcon> icon);
  // Removes the first icon of that name; nothing when none.
  virtual void RemoveIcon(const std::string& name);
  const std::vector<std::shared_ptr<MapIcon>>& GetIcons() const { return icons_; }
  const std::vector<std::shared_ptr<MapIcon>>& Characters() const { return characters_; }
  // The map pixel of a world position (x from world x, y from world z; z is 0).
  virtual engine::Vector3 WorldCoordsToMinimapCoords(const engine::Vector3& worldPos);

  bool DisplayingLargeMap() const { return displayLargeMap_; }
  float MetersPerPixelX() const { return metersPerPixelX_; }
  float MetersPerPixelY() const { return metersPerPixelY_; }
  // The last converted position relative to the floor area's lower corner.
  engine::Vector2 PosInRect() const { return posInRect_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // The lists live with the component, so entries added between its wake and its first frame
  // (an objective started by another component's start) are kept.
  std::vector<std::shared_ptr<MapIcon>> icons_;
  std::vector<std::shared_ptr<MapIcon>> characters_;
  float metersPerPixelX_ = 0;
  float metersPerPixelY_ = 0;
  engine::Vector2 posInRect_{0, 0};
  bool displayLargeMap_ = false;
  bool drawMap_ = false;
};

}  // namespace Core
