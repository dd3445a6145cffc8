/*
 * Delivers a named message with an argument to an object's components through a table keyed by
 * component type and message name. Add fills the table, Send looks up a receiver for each
 * component, and Broadcast repeats Send down the tree of children. Both work from snapshots of
 * handles, because a receiver may change the lists being walked.
 */
#include "engine/core/named_message.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// A function-local static is built on first use, so Add also works from static initialisers in
// other files.
std::map<std::pair<std::type_index, std::string>, NamedMessages::Receiver>& Table() {
  static std::map<std::pair<std::type_index, std::string>, NamedMessages::Receiver> table;
  return table;
}

// The returned pointer stays valid while other entries are added, as std::map does not move its
// elements.
const NamedMessages::Receiver* Lookup(std::type_index type, const std::string& name) {
  auto found = Table().find({type, name});
  return found == Table().end() ? nullptr : &found->second;
}

}  // namespace

void NamedMessages::Add(std::type_index type, const std::string& name, Receiver receive) {
  // Adding the same type and name again replaces the earlier receiver.
  Table()[{type, name}] = std::move(receive);
}

bool NamedMessages::IsKnown(const std::string& name) {
  // Keys are ordered by type first, so a search by name alone has to scan the table.
  for (const auto& [key, receiver] : Table())
    if (key.second == name) return true;
  return false;
}

const NamedMessages::Receiver* NamedMessages::Find(const Component& component,
                                                   const std::string& name) {
  // The component's actual type is tried before its bases, so a derived receiver overrides an
  // inherited one.
  if (const Receiver* own = Lookup(typeid(component), name)) return own;
  const TypeInfo* info = TypeRegistry::Find(typeid(component));
  // A type that is not registered has no known bases, so only its own receivers can match.
  for (const TypeInfo* base = info ? info->base : nullptr; base; base = base->base)
    if (const Receiver* inherited = Lookup(base->type, name)) return inherited;
  return nullptr;
}

void NamedMessages::Send(SceneObject& object, const std::string& name, const Value& argument) {
  if (!object.activeInHierarchy()) return;
  // Receivers may add or destroy components: walk a snapshot and skip the ones gone since.
  std::vector<Ref<Component>> receivers;
  receivers.reserve(object.Components().size());
  for (const auto& c : object.Components()) receivers.emplace_back(c.get());
  for (const auto& receiver : receivers) {
    Component* component = receiver.Get();
    if (component == nullptr) continue;
    // A component without a receiver for the name is passed over silently.
    if (const Receiver* receive = Find(*component, name)) (*receive)(*component, argument);
  }
}

void NamedMessages::Broadcast(SceneObject& object, const std::string& name, const Value& argument) {
  // Taken before Send, so children that receivers add are not visited and those they destroy are
  // skipped.
  std::vector<Ref<SceneObject>> children;
  children.reserve(object.Children().size());
  for (const auto& child : object.Children()) children.emplace_back(child.get());
  Send(object, name, argument);
  for (const auto& child : children)
    if (SceneObject* live = child.Get()) Broadcast(*live, name, argument);
}

}  // namespace engine
