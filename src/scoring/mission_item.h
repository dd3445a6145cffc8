#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace Core {

// Marks a scene object that an interact-with objective can send the learner to. While the
// objective runs the item is clickable (its reaction listens, a trigger keyed by its name when it
// has no reaction of its own), the mission arrow can point at it and it can show a minimap icon.
// It registers with the hub's mission manager when it starts. Main thread only.
class MissionItem : public engine::Component {
 public:
  // Scene settings.
  bool HideOnAwake = false;
  bool HideOnDone = false;
  // The registry key, matched against the item of interact-with objectives.
  std::string Name;
  // Kept for scene data; there is no outline or glow to show.
  bool showOutline = false;
  bool showGlow = false;
  bool showArrow = false;
  // Where the arrow points instead of the item's position, when not (0, 0, 0).
  engine::Vector3 alternateArrowLocation{0, 0, 0};
  // The minimap icon shown at the item while it is active; empty for none.
  std::string minimapKey;
  // Offset of the icon that interact-with objectives put on the minimap.
  engine::Vector3 missionMarkerOffset{0, 0, 0};

  // Run time: the collider, respectively the trigger, the item added itself.
  bool removeCollision = false;
  bool removeTrigger = false;

  // Shows the item, makes it clickable, points the arrow and shows its icon.
  virtual void Activate();
  // Undoes what Activate added and hides the item with HideOnDone.
  virtual void Deactivate();

 protected:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace Core
