#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "player/pointer_interaction_listener_base.h"

namespace Core {

// A listener that takes its pointer callbacks from several objects at once, so that they act as
// one target: enter at the first enter over any of them, exit at the last exit; down, up and click
// from any. Everything else is the base listener's.
class PointerInteractionListenerGroup : public PointerInteractionListenerBase {
 public:
  // Scene setting: the objects whose transforms are the targets.
  std::vector<engine::Ref<engine::SceneObject>> targets;

  const std::vector<engine::Ref<engine::SceneObject>>& Targets() const { return targets; }
  // Adds the targets not yet listed and puts a proxy serving this group on each.
  void SetTargets(const std::vector<engine::Transform*>& list);
  int PointerOverCount() const { return isPointerOverInternalGroup_; }

  void GroupHandleOnPointerEnter(Data* data);
  void GroupHandleOnPointerExit(Data* data);
  void GroupHandleOnPointerDown(Data* data);
  void GroupHandleOnPointerUp(Data* data);
  void GroupHandleOnPointerClick(Data* data);

 protected:
  void OnAwake() override;
  float GetDistanceBetweenSelfAndTargetSquared() override;

 private:
  int isPointerOverInternalGroup_ = 0;
};

}  // namespace Core
