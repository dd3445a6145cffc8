#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace engine {

Component::Component() = default;

Component::Component(const Component& other)
    : Object(other), enabled_(other.enabled_), steps_(other.steps_) {}

Component::~Component() {
  for (auto& r : routines_) r->Destroy();
  if (updateIndex_ >= 0) Engine::OnComponentDestroyed(*this);
}

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool enabled) { Engine::SetComponentEnabled(*this, enabled); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy() && woken_;
}

std::string Component::TypeName() const { return TypeRegistry::ShortName(typeid(*this)); }

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
  return Engine::StartRoutineFor(this, std::move(routine), std::move(name));
}

void Component::StopRoutine(const RoutineHandle& routine) { routine.Stop(); }

void Component::StopAllRoutines() { Engine::StopRoutinesOf(*this); }

}  // namespace engine
