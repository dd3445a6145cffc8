#pragma once

#include <functional>
#include <string>
#include <typeindex>

#include "engine/core/component.h"
#include "engine/core/value.h"

namespace engine {

class SceneObject;

// Named messages sent to scene objects. There is no reflection: a component type declares beside
// its registration the names it answers; a derived type answers its registered bases' names too.
// A name that no component of the object answers does nothing.
//
//   NamedMessages::Register<Door>("Open", &Door::Open);
//   NamedMessages::Register<Door>("Lock", [](Door& d, const Value& key) { d.Lock(key); });
class NamedMessages {
 public:
  using Receiver = std::function<void(Component&, const Value&)>;

  template <class T>
  static void Register(const std::string& name, std::function<void(T&, const Value&)> receive) {
    Add(typeid(T), name,
        [receive](Component& c, const Value& argument) { receive(static_cast<T&>(c), argument); });
  }
  // A message answered by a member without argument; an argument sent along is dropped.
  template <class T>
  static void Register(const std::string& name, void (T::*member)()) {
    Add(typeid(T), name, [member](Component& c, const Value&) { (static_cast<T&>(c).*member)(); });
  }

  // Whether any component type answers the name.
  static bool IsKnown(const std::string& name);
  // The receiver of the component's own type or of its nearest registered base; null when none.
  static const Receiver* Find(const Component& component, const std::string& name);

  // Calls the message on every answering component of the object, in component order, with
  // `argument` (none: sent without). An inactive object receives nothing.
  static void Send(SceneObject& object, const std::string& name, const Value& argument = {});
  // The same on the object and then on its active descendants, depth-first.
  static void Broadcast(SceneObject& object, const std::string& name, const Value& argument = {});

 private:
  static void Add(std::type_index type, const std::string& name, Receiver receive);
};

}  // namespace engine
