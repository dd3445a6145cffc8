/*
 * Turns a scene object into a clickable mission target and back. Start registers the item with the
 * mission manager; Activate then supplies a missing collider or reaction and sets up the arrow and
 * the minimap icon. The two remove flags tell Deactivate which parts were added, so it destroys
 * those and leaves the object's own in place. OnDestroy takes the item off the registry again.
 */
#include "scoring/mission_item.h"

#include <glm/geometric.hpp>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/brisdal_sim.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "player/reaction.h"
#include "player/trigger.h"
#include "scoring/arrow_nav.h"
#include "scoring/mission_manager.h"
#include "ui/widgets/map_base.h"
#include "ui/widgets/map_icon.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  using T = MissionItem;
  // Builds a setter for one vector member, because these fields go through ReadVector3 instead of
  // being bound directly like the others.
  auto vector = [](engine::Vector3 T::*member) {
    return [member](T& item, const nlohmann::json& v) {
      item.*member = engine::SceneFile::ReadVector3(v);
    };
  };
  engine::TypeRegistry::Register<MissionItem>("Core.MissionItem")
      .Field("HideOnAwake", &T::HideOnAwake)
      .Field("HideOnDone", &T::HideOnDone)
      .Field("Name", &T::Name)
      .Field("showOutline", &T::showOutline)
      .Field("showGlow", &T::showGlow)
      .Field("showArrow", &T::showArrow)
      .Field("alternateArrowLocation", vector(&T::alternateArrowLocation))
      .Field("minimapKey", &T::minimapKey)
      .Field("missionMarkerOffset", vector(&T::missionMarkerOffset));
  return true;
}();

}  // namespace

void MissionItem::Start() {
  BrisdalSim* hub = BrisdalSim::Instance();
  if (MissionManager* manager = hub ? hub->MissionManager().Get() : nullptr) {
    manager->RegisterItem(this);
  } else {
    // No objective can find it then; the scene lacks its mission manager.
    engine::Debug::LogError("MissionItem " + Name + ": no mission manager to register with", this);
  }
  // Hidden only after registering, so an objective can still find the inactive item by name and
  // show it through Activate.
  if (HideOnAwake) Owner().SetActive(false);
}

void MissionItem::OnDestroy() {
  // With play over or the hub gone there is no registry left to keep in order.
  if (!engine::Application::isPlaying() || !BrisdalSim::Exists()) return;
  BrisdalSim* hub = BrisdalSim::Instance();
  if (MissionManager* manager = hub ? hub->MissionManager().Get() : nullptr)
    manager->UnregisterItem(this);
}

void MissionItem::Activate() {
  engine::SceneObject& object = Owner();
  if (HideOnAwake) object.SetActive(true);
  // A collider of any kind will do; the flag is set only when the box is added here, so the
  // object's own collider survives Deactivate.
  if (!object.GetComponent<engine::Collider>()) {
    object.AddComponent<engine::BoxCollider>();
    removeCollision = true;
  }
  Reaction* reaction = object.GetComponent<Reaction>();
  if (!reaction) {
    auto* trigger = object.AddComponent<Trigger>();
    // The added trigger reports under the item's name, whereas a reaction the object already has
    // keeps its own key.
    trigger->_key = Name;
    // Its start step applies this setting; without it the trigger would stop listening there.
    trigger->listenAtStart = true;
    removeTrigger = true;
    reaction = trigger;
  }
  reaction->SetListen(true);

  if (showArrow) {
    BrisdalSim* hub = BrisdalSim::Instance();
    if (ArrowNav* arrow = hub ? hub->ArrowNav().Get() : nullptr) {
      // A length above zero marks the alternative as set, so one non-zero coordinate is enough. An
      // item at (3, 0, 4) without an alternative gives the target (3, -1, 4) after the step below.
      engine::Vector3 target = glm::length(alternateArrowLocation) > 0 ? alternateArrowLocation
                                                                       : GetTransform().position();
      target.y -= 1;
      arrow->SetPoint(target);
    } else {
      engine::Debug::LogWarning("MissionItem " + Name + ": no navigation arrow to point", this);
    }
  }

  if (!minimapKey.empty()) {
    BrisdalSim* hub = BrisdalSim::Instance();
    if (MapBase* map = hub ? hub->MiniMap().Get() : nullptr) {
      auto icon = std::make_shared<MapIcon>();
      icon->Name = minimapKey;
      icon->WorldPos = GetTransform().position();
      map->AddIcon(icon);
    } else {
      engine::Debug::LogWarning("MissionItem " + Name + ": no minimap for " + minimapKey, this);
    }
  }
}

void MissionItem::Deactivate() {
  engine::SceneObject& object = Owner();
  Reaction* reaction = object.GetComponent<Reaction>();
  // Listening stops at once, since a reaction destroyed below still exists until the frame ends.
  if (reaction && reaction->Listen()) reaction->SetListen(false);
  // Deferred to the frame's end: this runs inside the bus handler of the trigger's own message.
  if (removeTrigger && reaction) {
    engine::Destroy(reaction);
    removeTrigger = false;
  }
  if (removeCollision) {
    if (auto* collider = object.GetComponent<engine::Collider>()) engine::Destroy(collider);
    removeCollision = false;
  }

  BrisdalSim* hub = BrisdalSim::Instance();
  if (ArrowNav* arrow = hub ? hub->ArrowNav().Get() : nullptr) arrow->Hide();
  if (!minimapKey.empty()) {
    if (MapBase* map = hub ? hub->MiniMap().Get() : nullptr) map->RemoveIcon(minimapKey);
  }
  // HideOnAwake plays no part here: an item that began hidden stays visible afterwards unless
  // HideOnDone is set.
  if (HideOnDone) object.SetActive(false);
}

}  // namespace Core
