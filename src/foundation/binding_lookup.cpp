/*
 * Finds view models on a scene object by type name and resolves their properties through the type
 * registry. FindGetter and ObservableProperties both pass their object through ThroughProxy first,
 * so a proxy's subject is inspected in its place. Absent targets and unknown names lead to empty
 * results, not exceptions.
 */
#include "foundation/binding_lookup.h"

#include <cctype>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/type_registry.h"
#include "foundation/binding_types.h"
#include "foundation/i_notify_property_changed.h"
#include "foundation/i_proxy.h"

namespace Core::PropertyBindingSystem::BindingLookup {
namespace {

using NotifyingProxy = IProxy<INotifyPropertyChanged>;

}  // namespace

std::vector<engine::Component*> ComponentsNamed(const engine::SceneObject* target,
                                                const std::string& typeName, bool notifyingOnly) {
  std::vector<engine::Component*> found;
  if (!target || !target->IsAlive() || typeName.empty()) return found;
  for (const auto& component : target->Components()) {
    if (!component || !component->IsAlive()) continue;
    if (notifyingOnly && !dynamic_cast<INotifyPropertyChanged*>(component.get())) continue;
    // Compares the component's own type name, so a component of a derived type is not found under
    // its base's name.
    if (component->TypeName() == typeName) found.push_back(component.get());
  }
  return found;
}

engine::Object* ThroughProxy(engine::Object* target) {
  auto* proxy = dynamic_cast<NotifyingProxy*>(target);
  if (!proxy) return target;
  // A proxy without a subject stands for itself, so later lookups see the proxy's own properties.
  INotifyPropertyChanged* subject = proxy->Subject();
  if (!subject) return target;
  // Only a warning: the inner proxy is still returned and not followed further, which also keeps
  // two proxies that point at each other from looping.
  if (dynamic_cast<NotifyingProxy*>(subject)) {
    engine::Debug::LogWarning("Potential circular reference?...");
  }
  // The subject is known only by its interface, so this casts across to engine::Object and falls
  // back to the proxy when the subject is not one.
  auto* object = dynamic_cast<engine::Object*>(subject);
  return object ? object : target;
}

std::optional<Getter> FindGetter(engine::Object* target, const std::string& propertyName,
                                 bool reportErrors, const engine::Object* context) {
  if (!target || !target->IsAlive() || propertyName.empty()) return std::nullopt;
  target = ThroughProxy(target);
  // The dereference makes typeid give the run-time type, not engine::Object. An unregistered type
  // ends in the same "not found" branch as a missing property.
  const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(*target));
  const engine::PropertyInfo* property = type ? type->FindProperty(propertyName) : nullptr;
  if (!property) {
    if (reportErrors) {
      engine::Debug::LogError(engine::FormatArgs("Property {0} not found on target: {1}",
                                                 propertyName, BindingTypes::Describe(target)),
                              context);
    }
    return std::nullopt;
  }
  if (!property->getter) {
    if (reportErrors) {
      engine::Debug::LogError(engine::FormatArgs("No getter on property {0} on target: {1} ({2})",
                                                 propertyName, BindingTypes::Describe(target),
                                                 engine::TypeRegistry::ShortName(typeid(*target))),
                              context);
    }
    return std::nullopt;
  }
  // Reads the object resolved here, whatever object later asks.
  engine::Ref<engine::Object> bound(target);
  // The closure holds its own copy of the getter and a Ref instead of a raw pointer, so a read
  // after the object is gone gives none.
  auto getter = property->getter;
  return Getter{[bound, getter]() -> engine::Value {
                  const engine::Object* object = bound.Get();
                  return object ? getter(object) : engine::Value();
                },
                property->typeName};
}

std::vector<const engine::PropertyInfo*> ObservableProperties(engine::Object* source) {
  std::vector<const engine::PropertyInfo*> found;
  if (!source || !source->IsAlive()) return found;
  source = ThroughProxy(source);
  // Climbs from the run-time type to its bases, so the most derived properties come first and a
  // name marked observable at two levels is listed twice. The pointers refer to the registry's own
  // entries.
  for (const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(*source)); type;
       type = type->base) {
    for (const auto& property : type->properties) {
      if (property.observable) found.push_back(&property);
    }
  }
  return found;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for negative values, which a plain char can hold
    // for bytes outside ASCII.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace Core::PropertyBindingSystem::BindingLookup
