/*
 * Keeps a bus's listeners by message kind, passing each call on to a ListenerTable that holds the
 * ordered lists; removal takes off only the first equal listener.
 */
#include "app/delegator.h"

#include <utility>

namespace Core::MessageSystem {

void Delegator::Register(Message::Type type, MessageListener listener) {
  delegates_.Append(type, std::move(listener));
}

void Delegator::UnRegister(Message::Type type, const MessageListener& listener) {
  delegates_.RemoveFirst(type, listener);
}

bool Delegator::ContainsDelegateType(Message::Type type) const { return delegates_.HasList(type); }

bool Delegator::ContainsDelegate(const MessageListener& listener) const {
  return delegates_.Contains(listener);
}

}  // namespace Core::MessageSystem
