#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

class InspectionGroup;

// One view of a camera-zone inspection: where the camera stands (its direct child "Cam") and
// where the group's two crew members stand, looking at the learner ("NPC1", "NPC2").
class InspectionZone : public engine::Component {
 public:
  static constexpr const char* kCamChild = "Cam";
  static constexpr const char* kNpc1Child = "NPC1";
  static constexpr const char* kNpc2Child = "NPC2";

  engine::Ref<engine::SceneObject> camObject;
  engine::Ref<engine::SceneObject> npc1Pos;
  engine::Ref<engine::SceneObject> npc2Pos;
  engine::Ref<InspectionGroup> myInspectionGroup;

  engine::SceneObject* CamObject() const { return camObject.Get(); }
  InspectionGroup* MyInspectionGroup() const { return myInspectionGroup.Get(); }
  void SetMyInspectionGroup(InspectionGroup* group) { myInspectionGroup = group; }

  // The cinematic camera moves to the camera object, without smooth following and with the
  // velocity reset; without one it stays (an error line).
  void SetZoneCamePos();
  // The group's first, then second crew member is put on "NPC1", "NPC2" and looks at the
  // cinematic camera, eyes included. A crew member the registry lacks, or a missing spot, is
  // skipped with an error line.
  void SetNpcPlacement();

  void Start() override;

 private:
  // The direct children by name, once (the zone may be asked before it has started); an error
  // line names each that is missing.
  void TakeChildren();

  bool childrenTaken_ = false;
};
