/*
 * Merges several trigger volumes into one by counting, per collider instance id, how many parts it
 * is inside. A part finds its compound trigger in Awake and forwards contacts to it. The compound
 * trigger drops colliders that Counts refuses, raises an entry when a count reaches 1 and an exit
 * when it falls back to 0, and passes both on to a pipe on the entering object. A part also
 * tallies the entries it forwarded, so that OnDestroy can pay them back as exits.
 */
#include "player/compound_trigger.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/c.h"
#include "app/log.h"
#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "player/physics_event_exposers.h"

namespace Core {
namespace {

using Extension::Log;
using SE = Extension::StringExtensions;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<CompoundTrigger>("Core.CompoundTrigger")
      .BaseType<TriggerEventSource>()
      .Field("onlyTriggeredByPlayer", &CompoundTrigger::onlyTriggeredByPlayer)
      .Field("useFilter", &CompoundTrigger::useFilter)
      .Field("filter",
             [](CompoundTrigger& t, const nlohmann::json& v) { t.filter = FilterFromScene(v, t); });
  engine::TypeRegistry::Register<CompoundTriggerPart>("Core.CompoundTriggerPart")
      .Field("isDebugEnabled", &CompoundTriggerPart::isDebugEnabled);
  return true;
}();

const std::string& NameOf(engine::Collider& c) { return c.Owner().Name(); }

std::vector<Log::Value> Argument(engine::Collider& c) {
  return {Log::Value("Collider", NameOf(c))};
}

}  // namespace

// With useFilter set but no filter assigned, the collider passes. Entries and exits both go
// through this test, so a collider's answer has to stay the same while it is inside for its count
// to return to 0.
bool CompoundTrigger::Counts(engine::Collider& other, const char* method) const {
  if (onlyTriggeredByPlayer) {
    if (other.Owner().CompareTag("Player")) return true;
    if (isDebugEnabled) {
      engine::Debug::Log(
          TypeName() + "::" + method + "(" + NameOf(other) + ") Object excluded, is not player",
          this);
    }
    return false;
  }
  if (useFilter && filter && !filter->Allows(&other.Owner())) {
    if (isDebugEnabled)
      engine::Debug::Log(Log::Method(this, method, Argument(other), "Object excluded by filter"),
                         this);
    return false;
  }
  return true;
}

void CompoundTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!Counts(other, "OnTriggerEnter")) return;
  // operator[] creates a missing count at 0, so a first entry makes it 1 and goes on. Entering a
  // second, overlapping part makes it 2 and stops here.
  if (++containedColliders[other.InstanceId()] != 1) return;  // already inside another part
  if (isDebugEnabled)
    engine::Debug::Log(Log::MethodWithArguments(this, "OnTriggerEnter", Argument(other)), this);
  Raise(OnTriggerEnterEvent(), other);
  HandleTriggerEventInverters(other, true);
}

void CompoundTrigger::OnTriggerExit(engine::Collider& other) {
  if (!Counts(other, "OnTriggerExit")) return;
  auto found = containedColliders.find(other.InstanceId());
  if (found == containedColliders.end()) {
    engine::Debug::LogError(
        SE::C(SE::B(engine::TypeRegistry::FullName(typeid(*this)) + ": A collider (" +
                    NameOf(other) + ") that never entered this compound collider, is exiting!"),
              Extension::C::Orange),
        this);
    engine::Debug::LogError("Collider that never entered: " + NameOf(other), this);
    // The new entry at 0 marks the collider as known. This first unmatched exit goes on to be
    // raised below, while the next one finds the 0 and takes the branch that returns.
    containedColliders[other.InstanceId()] = 0;
  } else if (found->second <= 0) {
    // Counting on below 0 would swallow the collider's next entry.
    engine::Debug::LogError("Unexpected collider exit", this);
    return;
  } else if (--found->second != 0) {
    return;  // still inside another part
  }
  if (isDebugEnabled)
    engine::Debug::Log(Log::MethodWithArguments(this, "OnTriggerExit", Argument(other)), this);
  Raise(OnTriggerExitEvent(), other);
  HandleTriggerEventInverters(other, false);
}

void CompoundTrigger::HandleTriggerEventInverters(engine::Collider& other, bool isEntering) {
  // The pipe is looked up on the other collider's object, not on this one, and is handed this
  // trigger's object as the origin.
  auto* pipe = other.Owner().GetComponent<ITriggerEventPipe>();
  if (!pipe) return;
  if (isEntering)
    pipe->OnTriggerEnter(other, &Owner());
  else
    pipe->OnTriggerExit(other, &Owner());
}

// The owner, the validity flag and the tally of colliders inside are left at their defaults,
// because they describe the original's place in the scene and its contacts.
CompoundTriggerPart::CompoundTriggerPart(const CompoundTriggerPart& other)
    : engine::Component(other), isDebugEnabled(other.isDebugEnabled) {}

void CompoundTriggerPart::Awake() {
  for (engine::SceneObject* o = &Owner(); o; o = o->Parent()) {
    if (auto* found = o->GetComponent<ICompoundTrigger>()) {
      compoundTrigger = found;
      // The plain interface pointer cannot tell whether its component still exists. This reference
      // can, and OwnerAlive asks it before a contact is forwarded.
      ownerComponent_ = dynamic_cast<engine::Component*>(found);
      isValid = true;
      return;
    }
  }
  engine::Debug::LogError(
      "Compound triggers must be childed under an component implementing ICompoundTrigger", this);
}

// The opening parenthesis is written here, but its closing one has to come with the ending.
std::string CompoundTriggerPart::Line(const char* method, engine::Collider& other,
                                      const char* ending) const {
  return Owner().Name() + "." + TypeName() + ".ITriggerEventHandler." + method + "(" +
         NameOf(other) + ending;
}

void CompoundTriggerPart::OnTriggerEnter(engine::Collider& other) {
  if (!isValid || !OwnerAlive()) {
    engine::Debug::LogWarning(Line("OnTriggerEnter", other, ") CompoundTriggerPart not valid!"),
                              this);
    return;
  }
  if (isDebugEnabled) engine::Debug::Log(Line("OnTriggerEnter", other, ")"), this);
  // The entry is tallied before it is forwarded, so the tally already covers it whatever the
  // listeners do.
  auto& entry = inside_[other.InstanceId()];
  entry.first = &other;
  ++entry.second;
  compoundTrigger->OnTriggerEnter(other);
}

void CompoundTriggerPart::OnTriggerExit(engine::Collider& other) {
  if (!isValid || !OwnerAlive()) {
    engine::Debug::LogWarning(Line("OnTriggerExit", other, ") CompoundTriggerPart not valid!"),
                              this);
    return;
  }
  auto found = inside_.find(other.InstanceId());
  // An exit without a tallied entry is still forwarded, which leaves the reporting to the compound
  // trigger. After the flush it is dropped, since it would count the same departure twice.
  if (found == inside_.end()) {
    if (flushed_) return;  // its exit went out when the part was destroyed
  } else if (--found->second.second <= 0) {
    inside_.erase(found);
  }
  if (isDebugEnabled) engine::Debug::Log(Line("OnTriggerExit", other, ")"), this);
  compoundTrigger->OnTriggerExit(other);
}

void CompoundTriggerPart::OnEnable() {
  if (isDebugEnabled) engine::Debug::Log(Owner().Name() + ">" + TypeName() + ".OnEnable()", this);
}

// Disabling neither flushes the tally nor stops forwarding; only destruction does that.
void CompoundTriggerPart::OnDisable() {
  if (isDebugEnabled) engine::Debug::Log(Owner().Name() + ">" + TypeName() + ".OnDisable()", this);
}

void CompoundTriggerPart::OnDestroy() {
  // The volume goes away with the part as far as the compound trigger is concerned: whatever is
  // still inside it leaves.
  flushed_ = true;
  // The exits below reach listeners that may call back into this part, so the loop walks a local
  // map. clear() then gives the moved-from member a known, empty state.
  auto inside = std::move(inside_);
  inside_.clear();
  if (!OwnerAlive()) return;
  // One exit goes out per tallied entry, so a collider counted twice here lowers the compound
  // count by 2. A collider that no longer exists is skipped, as there is nothing left to pass on.
  for (auto& [id, entry] : inside) {
    engine::Collider* collider = entry.first.Get();
    if (!collider) continue;
    for (int i = 0; i < entry.second; ++i) compoundTrigger->OnTriggerExit(*collider);
  }
}

}  // namespace Core
