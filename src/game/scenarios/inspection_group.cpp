/*
 * Steps an inspection through the zones below its object. Start collects the zones and faults and
 * gives each a pointer back to the group, so it has to run before a move can find a zone.
 * MoveCamToNext picks the zone with a wrapping counter and keeps it in currentInspectionZone,
 * which the crew placement, the camera's return and a fault's pry all read.
 */
#include "game/scenarios/inspection_group.h"

#include "app/persistent_call.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "foundation/execute.h"
#include "game/scenarios/inspection_error.h"
#include "game/scenarios/inspection_zone.h"

namespace {

using G = InspectionGroup;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<G>("InspectionGroup")
      .Field("npc1Name", &G::npc1Name)
      .Field("npc2Name", &G::npc2Name);
  // The UI entries, for buttons.
  using Core::PersistentCall;
  PersistentCall::RegisterMethod<G>("StartInspection",
                                    [](G& g, const engine::Value&) { g.StartInspection(); });
  PersistentCall::RegisterMethod<G>("EndInspection",
                                    [](G& g, const engine::Value&) { g.EndInspection(); });
  PersistentCall::RegisterMethod<G>("MoveCamToCurrentPos",
                                    [](G& g, const engine::Value&) { g.MoveCamToCurrentPos(); });
  // The one entry here that reads the button's argument: true moves right, false left.
  PersistentCall::RegisterMethod<G>(
      "MoveCamToNext", [](G& g, const engine::Value& right) { g.MoveCamToNext(right.ToBool()); });
  return true;
}();

}  // namespace

void InspectionGroup::Start() {
  // Cleared first so that a repeated start does not list a zone or fault twice.
  inspectionZones.clear();
  inspectionErrors.clear();
  for (InspectionZone* zone : Owner().GetComponentsInChildren<InspectionZone>()) {
    zone->SetMyInspectionGroup(this);
    inspectionZones.emplace_back(zone);
  }
  for (InspectionError* error : Owner().GetComponentsInChildren<InspectionError>()) {
    error->SetMyInspectionGroup(this);
    inspectionErrors.emplace_back(error);
  }
}

void InspectionGroup::StartInspection() {
  // From -1 the move right steps to 0, the first zone, wherever an earlier inspection stopped.
  inspectionZoneCounter = -1;
  MoveCamToNext(true);
  isRunning = true;
}

void InspectionGroup::EndInspection() { isRunning = false; }

void InspectionGroup::MoveCamToNext(bool right) {
  const int count = static_cast<int>(inspectionZones.size());
  if (count == 0) {
    engine::Debug::LogError("InspectionGroup " + Owner().Name() + ": no zones to move to", this);
    return;
  }
  // With three zones, right from 2 gives 3 and wraps to 0. Left from 0 gives -1 and wraps to 2, as
  // does left from the initial -1, by way of -2.
  if (right) {
    ++inspectionZoneCounter;
    if (inspectionZoneCounter >= count) inspectionZoneCounter = 0;
  } else {
    --inspectionZoneCounter;
    if (inspectionZoneCounter < 0) inspectionZoneCounter = count - 1;
  }
  currentInspectionZone = inspectionZones[static_cast<std::size_t>(inspectionZoneCounter)];
  InspectionZone* zone = currentInspectionZone.Get();
  if (!zone) {
    engine::Debug::LogError("InspectionGroup " + Owner().Name() + ": zone " +
                                std::to_string(inspectionZoneCounter) + " is gone",
                            this);
    return;
  }
  zone->SetZoneCamePos();
  if (!right) {
    PlaceCrewInCurrentZone();
    return;
  }
  // The crew is placed in the zone in view when the delay is over: after a quick move on, the
  // zone the camera left is no longer the one to stand in.
  Core::Utilities::Execute::Delayed(kPlacementDelaySeconds, [self = engine::Ref<G>(this)] {
    // Each move right queues its own call: after moves at 0 and 0.3 seconds, the calls at 1.0 and
    // 1.3 both use the second zone. If the group is gone by then, the Ref yields null.
    if (G* group = self.Get()) group->PlaceCrewInCurrentZone();
  });
}

void InspectionGroup::PlaceCrewInCurrentZone() {
  if (InspectionZone* zone = currentInspectionZone.Get()) zone->SetNpcPlacement();
}

void InspectionGroup::MoveCamToCurrentPos() {
  if (InspectionZone* zone = currentInspectionZone.Get()) zone->SetZoneCamePos();
}

bool InspectionGroup::HasInspectionErrorsRunning() const {
  // A destroyed fault's Ref gives null and is passed over, so it cannot hold back the others.
  for (const auto& error : inspectionErrors)
    if (const InspectionError* e = error.Get(); e && e->IsRunning()) return true;
  return false;
}
