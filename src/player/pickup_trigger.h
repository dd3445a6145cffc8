#pragma once

#include <vector>

#include "engine/render/material.h"
#include "player/trigger.h"

namespace Core {

// An object the learner takes away and later puts back: each firing alternates between in place
// and picked up. While it listens it is dressed in its normal materials, or, once picked up, in
// the see-through ones that mark where it goes back. Fires within 5 m, also while the learner
// talks or is frozen.
class PickupTrigger : public Trigger {
 public:
  static constexpr float kPickupRange = 5.0f;

  // Scene settings: one material for the object's own renderer, then one per object in `meshes`.
  std::vector<engine::MaterialPtr> seeThroughMaterials;
  bool startPickedUp = false;

  bool hasPickedUp = false;
  // Recorded at start in the same order.
  std::vector<engine::MaterialPtr> normalMaterials;

  void SetListen(bool value) override;
  void Start() override;
  void TryTrigger() override;

 private:
  // Entry 0 to the own renderer, entry k + 1 to the object at k of `meshes`; missing entries and
  // renderers are skipped.
  void Dress(const std::vector<engine::MaterialPtr>& materials);
};

}  // namespace Core
