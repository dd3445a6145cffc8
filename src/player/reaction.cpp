#include "player/reaction.h"

#include <any>

#include "app/data_carrier.h"
#include "app/event_proxy.h"
#include "app/message.h"
#include "engine/core/named_message.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Reaction>("Core.Reaction")
      .Field("_key", &Reaction::_key)
      .Field("listenAtStart", &Reaction::listenAtStart)
      .Field("alwaysActive", &Reaction::alwaysActive)
      // Scene wiring switches a reaction on and off, as a mission item does in code.
      .Property({"Listen", "Boolean", false, false,
                 [](const engine::Object* reaction) {
                   return engine::Value(static_cast<const Reaction*>(reaction)->Listen());
                 },
                 [](engine::Object* reaction, const engine::Value& value) {
                   static_cast<Reaction*>(reaction)->SetListen(value.ToBool());
                 }});
  // An event proxy on a reaction's object fires with the reaction, so the scene can wire what
  // follows a firing (a mission objective completed, for one) to the object itself.
  engine::NamedMessages::Register<EventProxy>(Reaction::kTriggedNotice, &EventProxy::TriggerEvent);
  return true;
}();

}  // namespace

void Reaction::Start() { SetListen(listenAtStart); }

void Reaction::Trigged(const std::string& keyOverride) {
  // An event proxy on the object answers the notice (see above); other scene components that
  // want to hear their object fire register the name.
  engine::NamedMessages::Send(Owner(), kTriggedNotice);

  const std::string& key = keyOverride.empty() ? _key : keyOverride;
  // The transform is that of a live scene object; listeners read it at the next pump.
  MessageSystem::ObjectArray payload{key.empty() ? std::any() : std::any(key),
                                     std::any(&GetTransform())};
  DataCarrier::Instance().MessageBus().SendMessage(MessageSystem::Message::Type::TRIGGER,
                                                   std::move(payload));

  if (!alwaysActive) SetListen(false);
}

}  // namespace Core
