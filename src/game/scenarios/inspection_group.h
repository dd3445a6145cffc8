#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class InspectionError;
class InspectionZone;

// An inspection the learner makes without walking: the room is divided into zones, and the
// cinematic camera jumps from zone to zone, left or right, with two crew members placed in view
// at each. The faults of the zones are clicked where they are seen. Its UI entries
// (StartInspection, MoveCamToNext, EndInspection) are for buttons, normally on the panel
// "NavigationButtons".
class InspectionGroup : public engine::Component {
 public:
  static constexpr float kZoneBlendSeconds = 0.7f;
  // Moving right, the crew members are placed this long after the camera starts moving.
  static constexpr float kPlacementDelaySeconds = 1.0f;

  // --- scene settings: object names of the two crew members placed in every zone
  std::string npc1Name;
  std::string npc2Name;

  // --- state, gathered when the group starts
  std::vector<engine::Ref<InspectionZone>> inspectionZones;    // in hierarchy order
  std::vector<engine::Ref<InspectionError>> inspectionErrors;  // in hierarchy order
  engine::Ref<InspectionZone> currentInspectionZone;
  int inspectionZoneCounter = -1;  // -1 before the first move
  bool isRunning = false;

  const std::string& Npc1Name() const { return npc1Name; }
  void SetNpc1Name(std::string value) { npc1Name = std::move(value); }
  const std::string& Npc2Name() const { return npc2Name; }
  void SetNpc2Name(std::string value) { npc2Name = std::move(value); }
  InspectionZone* CurrentInspectionZone() const { return currentInspectionZone.Get(); }
  bool IsRunning() const { return isRunning; }

  // From the first zone on: the counter goes back to -1 and the camera moves right.
  void StartInspection();
  // To the next zone on the right or left, wrapping at either end; before any zone was chosen,
  // left goes to the last zone. Without zones nothing moves (an error line).
  void MoveCamToNext(bool right);
  void EndInspection();
  // The camera returns to the zone in view; without one it stays.
  void MoveCamToCurrentPos();
  // Whether any of its faults has its options, or the view they lead to, open.
  bool HasInspectionErrorsRunning() const;

  void Start() override;

 private:
  void PlaceCrewInCurrentZone();
};
