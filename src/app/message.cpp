/*
 * Builds messages and translates kinds to and from their names. The name table is expanded from
 * the same list as the enumeration, so a kind's value is also its index in the table and both
 * lookups rely on that.
 */
#include "app/message.h"

#include <array>
#include <utility>

namespace Core::MessageSystem {
namespace {

#define CORE_MESSAGE_TYPE_NAME(name) #name,
constexpr std::array<std::string_view, Message::kTypeCount> kTypeNames = {
    CORE_MESSAGE_TYPE_LIST(CORE_MESSAGE_TYPE_NAME)};
#undef CORE_MESSAGE_TYPE_NAME

}  // namespace

Message::Message(Type type, MessageData data)
    : Message(type, std::move(data), MessageClock::SteadyNow()) {}

Message::Message(Type type, MessageData data, Ticks arriveAt)
    : messageType_(type), arriveAt_(arriveAt), data_(std::move(data)) {}

Message::Message(MessageData data, Ticks arriveAt)
    : Message(Type::INPUT, std::move(data), arriveAt) {}

std::string_view Message::TypeName(Type type) {
  auto index = static_cast<std::int64_t>(type);
  // An enum can hold a number outside its list: 79 or -1 gives an empty view instead of reading
  // past the table.
  if (index < 0 || index >= kTypeCount) return {};
  return kTypeNames[static_cast<std::size_t>(index)];
}

std::optional<Message::Type> Message::TypeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kTypeNames.size(); ++i) {
    if (kTypeNames[i] == name) return static_cast<Type>(i);
  }
  return std::nullopt;
}

}  // namespace Core::MessageSystem
