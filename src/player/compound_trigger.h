#pragma once

#include <map>

#include "engine/core/scene_object.h"
#include "engine/physics/contact_listener.h"
#include "foundation/scene_object_filter.h"
#include "player/i_trigger_event_handler.h"
#include "player/trigger_event_source.h"

namespace Core {

// Makes the trigger volumes of the parts below it act as one: an object's entry is raised when
// it enters the first part and its exit when it leaves the last. An object carrying a trigger
// event pipe is told about both.
class CompoundTrigger : public TriggerEventSource, public ICompoundTrigger {
 public:
  // Per collider (by instance id): how many parts it is inside. Entries stay, possibly at 0.
  std::map<int, int> containedColliders;
  // Scene settings. The filter is asked only when onlyTriggeredByPlayer is off.
  bool onlyTriggeredByPlayer = false;
  bool useFilter = false;
  engine::Ref<Utilities::SceneObjectFilterBase> filter;

  void OnTriggerEnter(engine::Collider& other) override;
  // An exit with no matching entry is logged; it never takes a count below 0, so the collider's
  // next entry is raised as usual.
  void OnTriggerExit(engine::Collider& other) override;
  void HandleTriggerEventInverters(engine::Collider& other, bool isEntering);

 private:
  // False, with a debug line, for a collider that does not count here.
  bool Counts(engine::Collider& other, const char* method) const;
};

// A child collider's part of a compound trigger: forwards its contacts to the nearest compound
// trigger on its object or above. Contacts still inside when the part is destroyed are forwarded
// as exits then, so the compound trigger's counts stay true.
class CompoundTriggerPart : public engine::Component,
                            public ITriggerEventHandler,
                            public engine::ContactListener {
 public:
  bool isDebugEnabled = false;
  bool isValid = false;
  ICompoundTrigger* compoundTrigger = nullptr;

  CompoundTriggerPart() = default;
  // A copy looks for its own owner when it wakes.
  CompoundTriggerPart(const CompoundTriggerPart& other);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::string Line(const char* method, engine::Collider& other, const char* ending) const;
  bool OwnerAlive() const { return compoundTrigger && ownerComponent_.Alive(); }

  engine::Ref<engine::Component> ownerComponent_;
  // The colliders whose entries this part forwarded and that have not left it yet.
  std::map<int, std::pair<engine::Ref<engine::Collider>, int>> inside_;
  bool flushed_ = false;
};

}  // namespace Core
