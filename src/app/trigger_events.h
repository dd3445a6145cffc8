#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "app/collider_event.h"
#include "app/collision_event.h"
#include "player/i_trigger_events.h"

namespace Core {

// The two trigger events of a physics event exposer, each made when first read. A copy (as of a
// copied component) carries the wired listeners of the events made so far.
class TriggerEvents : public ITriggerEvents {
 public:
  TriggerEvents() = default;
  TriggerEvents(const TriggerEvents& other);
  TriggerEvents& operator=(const TriggerEvents&) = delete;

  ColliderEvent& OnTriggerEnterEvent() override;
  ColliderEvent& OnTriggerExitEvent() override;

  // The wired listeners from a scene file: {"onTriggerEnter": [...], "onTriggerExit": [...]},
  // each list as a scene event takes it. Other members are logged with `where` and skipped.
  void SetPersistentListeners(const nlohmann::json& events, const std::string& where);

 private:
  std::unique_ptr<ColliderEvent> onTriggerEnter_;
  std::unique_ptr<ColliderEvent> onTriggerExit_;
};

// The two collision events of a physics event exposer, made the same way.
class CollisionEvents {
 public:
  CollisionEvents() = default;
  CollisionEvents(const CollisionEvents& other);
  CollisionEvents& operator=(const CollisionEvents&) = delete;
  virtual ~CollisionEvents() = default;

  CollisionEvent& OnCollisionEnter();
  CollisionEvent& OnCollisionExit();

  // {"onCollisionEnter": [...], "onCollisionExit": [...]}, as for TriggerEvents.
  void SetPersistentListeners(const nlohmann::json& events, const std::string& where);

 private:
  std::unique_ptr<CollisionEvent> onCollisionEnter_;
  std::unique_ptr<CollisionEvent> onCollisionExit_;
};

}  // namespace Core
