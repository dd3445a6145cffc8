#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"

namespace Core::PropertyBindingSystem {

class INotifyPropertyChanged;

// The run-time lookups that the scene bindings share: view models by short
// type name and public properties by name through the type registry.
namespace BindingLookup {

// A property getter bound to one object.
struct Getter {
  std::function<engine::Value()> read;
  std::string typeName;  // the getter's return type
};

// The components of `target` whose run-time type's short name is `typeName`
// (ordinal), in the engine's component order; with `notifyingOnly` only those
// that implement INotifyPropertyChanged. None for no target or an empty name.
std::vector<engine::Component*> ComponentsNamed(const engine::SceneObject* target,
                                                const std::string& typeName, bool notifyingOnly);

// The subject of a proxy (one step only; a subject that is itself a proxy
// logs "Potential circular reference?..."), else `target` itself.
engine::Object* ThroughProxy(engine::Object* target);

// The public property `propertyName` of the run-time type of `target` (read
// through a proxy). With `reportErrors` a missing property or getter is logged
// as an error with `context`. No getter for no target or an empty name.
std::optional<Getter> FindGetter(engine::Object* target, const std::string& propertyName,
                                 bool reportErrors, const engine::Object* context);

// The public properties of the run-time type of `source` (read through a
// proxy) marked as observable, inherited ones included.
std::vector<const engine::PropertyInfo*> ObservableProperties(engine::Object* source);

// Names of the bindings' settings compare equal in any letter case.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

}  // namespace BindingLookup
}  // namespace Core::PropertyBindingSystem
