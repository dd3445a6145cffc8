/*
 * Places the camera and the two crew members for one view of an inspection. Both public placing
 * methods first make sure the child objects are known, so they work before or after Start, in
 * either order. The camera needs only its own child, while the crew's names come from the group,
 * which must have been set with SetMyInspectionGroup or in the field beforehand.
 */
#include "game/scenarios/inspection_zone.h"

#include <string>

#include "characters/fuse_character_setup.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/inspection_group.h"
#include "player/custom_camera_control.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<InspectionZone>("InspectionZone");
  return true;
}();

}  // namespace

void InspectionZone::Start() { TakeChildren(); }

void InspectionZone::TakeChildren() {
  if (childrenTaken_) return;
  // Set before the search, so a missing child is logged once and not looked for again on later
  // calls.
  childrenTaken_ = true;
  const auto take = [this](engine::Ref<engine::SceneObject>& slot, const char* name) {
    // A slot that is already filled wins over the child of that name.
    if (slot) return;
    slot = Owner().FindChild(name);
    if (!slot) {
      engine::Debug::LogError("InspectionZone " + Owner().Name() + ": no child \"" + name + "\"",
                              this);
    }
  };
  take(camObject, kCamChild);
  take(npc1Pos, kNpc1Child);
  take(npc2Pos, kNpc2Child);
}

void InspectionZone::SetZoneCamePos() {
  TakeChildren();
  engine::SceneObject* cam = camObject.Get();
  if (!cam) return;
  Core::CustomCameraControl::Instance().MoveTo(cam->GetTransform(),
                                               InspectionGroup::kZoneBlendSeconds, false, true);
}

void InspectionZone::SetNpcPlacement() {
  TakeChildren();
  InspectionGroup* group = myInspectionGroup.Get();
  if (!group) {
    engine::Debug::LogError("InspectionZone " + Owner().Name() + ": no group to place the crew of",
                            this);
    return;
  }
  engine::Transform* eyes = Core::CustomCameraControl::Instance().GetCustomCamera();
  const std::pair<const std::string*, engine::SceneObject*> crew[] = {
      {&group->Npc1Name(), npc1Pos.Get()}, {&group->Npc2Name(), npc2Pos.Get()}};
  for (const auto& [name, spot] : crew) {
    if (!spot) continue;  // its absence was logged when the children were taken
    CharacterGetter::TolvanCharacter* record = CharacterGetter::Instance().GetC(*name);
    Core::FuseCharacterSetup* rig = record ? record->FuseCharacterSetup.Get() : nullptr;
    if (!rig) {
      // Only a record without a rig is reported here; a null record is passed over without a line
      // from this method.
      if (record) {
        engine::Debug::LogError(
            "InspectionZone " + Owner().Name() + ": " + *name + " has no scenario rig to place",
            this);
      }
      continue;
    }
    // The move comes first, so that the look starts from the new spot.
    rig->Teleport(&spot->GetTransform());
    if (eyes) rig->LookAtTrans(eyes, true);
  }
}
