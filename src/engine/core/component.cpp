/*
 * Holds the parts of the component base that need the engine, the scene object or the type
 * registry, and checks StepsOf at compile time. Enabling and routine starts are passed to Engine,
 * which is a friend and can reach the private state kept here. The destructor ends the routines
 * still held before it reports the component as gone.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// StepsOf (component.h) at work: the frame loop calls only the steps a type declares, whether it
// declares them itself, inherits them from a class between it and Component, or hides them.
struct OnlyLate : Component {
  void LateUpdate() override {}
};
struct Updating : Component {
  void Update() override {}
  void Start() override {}
};
struct FromUpdating : Updating {
  void Start() override {}
};
// From outside, &HiddenUpdate::Update is not accessible, so the InheritsUpdate concept is false
// and the step counts as declared.
class HiddenUpdate : public Component {
 protected:
  void Update() override {}
};
struct FromHidden : HiddenUpdate {};

static_assert(StepsOf<OnlyLate>() == kStepLateUpdate);
static_assert(StepsOf<Updating>() == kStepUpdate, "Start is not a per-frame step");
static_assert(StepsOf<FromUpdating>() == kStepUpdate, "inherited from Updating");
static_assert(StepsOf<HiddenUpdate>() == kStepUpdate, "a protected override counts");
static_assert(StepsOf<FromHidden>() == kStepUpdate);
static_assert(StepsOf<Component>() == 0);

}  // namespace

Component::Component() = default;

// The owner, the woken and started flags, the update index and the routines are left at their
// defaults, so a copy begins its lifecycle anew.
Component::Component(const Component& other)
    : Object(other), enabled_(other.enabled_), steps_(other.steps_) {}

Component::~Component() {
  for (auto& r : routines_) r->Destroy();
  // A negative index is the initial value; such a component is destroyed without a call to the
  // engine.
  if (updateIndex_ >= 0) Engine::OnComponentDestroyed(*this);
}

// Needs an owner: owner_ is dereferenced unchecked, so HasOwner must hold.
Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool enabled) { Engine::SetComponentEnabled(*this, enabled); }

bool Component::isActiveAndEnabled() const {
  // The owner is tested before it is asked, so a component without one simply counts as inactive.
  return enabled_ && owner_ && owner_->activeInHierarchy() && woken_;
}

std::string Component::TypeName() const { return TypeRegistry::ShortName(typeid(*this)); }

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
  return Engine::StartRoutineFor(this, std::move(routine), std::move(name));
}

void Component::StopRoutine(const RoutineHandle& routine) { routine.Stop(); }

void Component::StopAllRoutines() { Engine::StopRoutinesOf(*this); }

}  // namespace engine
