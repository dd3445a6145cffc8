#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/message_clock.h"

// Every kind of bus message, in declaration order; the position is the kind's value. The names are
// part of the interface: the debug console and achievement definitions name kinds by them.
// clang-format off
#define CORE_MESSAGE_TYPE_LIST(X) \
  X(INPUT) /* 0 */ \
  X(SOUND) /* 1 */ \
  X(GAME_EVENT) /* 2 */ \
  X(BUTTON_CLICK) /* 3 */ \
  X(DIALOG_START) /* 4 */ \
  X(DIALOG_END) /* 5 */ \
  X(DIALOG_PAUSE) /* 6 */ \
  X(DIALOG_RESUME) /* 7 */ \
  X(DIALOG_TAG) /* 8 */ \
  X(DIALOG_FEEDBACK) /* 9 */ \
  X(DIALOG_CONTEXT_FEEDBACK) /* 10 */ \
  X(SCORE) /* 11 */ \
  X(CLICK) /* 12 */ \
  X(POSITIVE_SCORE_RECIEVED) /* 13 */ \
  X(ZERO_SCORE_RECIEVED) /* 14 */ \
  X(NEGATIVE_SCORE_RECIEVED) /* 15 */ \
  X(WEB_QUERY) /* 16 */ \
  X(WEB_QUERY_RESULT) /* 17 */ \
  X(GAME_END) /* 18 */ \
  X(PLACED) /* 19 */ \
  X(PLACE_AREA_ENTER) /* 20 */ \
  X(PLACE_AREA_EXIT) /* 21 */ \
  X(PLACED_WITH_ERROR) /* 22 */ \
  X(HOVER) /* 23 */ \
  X(NAVIGATION_EXIT) /* 24 */ \
  X(MOUSE_EXIT_CHARACTER) /* 25 */ \
  X(DIALOG_PLAYER_START_TALK) /* 26 */ \
  X(DIALOG_NPC_START_TALK) /* 27 */ \
  X(ENTER_STORE) /* 28 */ \
  X(QUESTIONS_COMPLETE) /* 29 */ \
  X(NPC_EYE_CONTACT) /* 30 */ \
  X(OBJECTIVE_TIMED_OUT) /* 31 */ \
  X(TRACKED_NODE) /* 32 */ \
  X(DILEMMA_WRONG) /* 33 */ \
  X(TRIGGER) /* 34 */ \
  X(TUTORIAL_STEP) /* 35 */ \
  X(TUTORIAL_DONE) /* 36 */ \
  X(OBJECTIVE_SCORE_ACHIEVED) /* 37 */ \
  X(OBJECTIVE_STARTED) /* 38 */ \
  X(OBJECTIVE_ENDED) /* 39 */ \
  X(START_DRAG) /* 40 */ \
  X(END_DRAG) /* 41 */ \
  X(DIALOG_NODE) /* 42 */ \
  X(INTERACTION) /* 43 */ \
  X(MISSION_END) /* 44 */ \
  X(MISSION_START) /* 45 */ \
  X(MISSION_PHASE_BEGIN) /* 46 */ \
  X(MISSION_PHASE_END) /* 47 */ \
  X(MISSION_OBJECTIVE_BEGIN) /* 48 */ \
  X(MISSION_OBJECTIVE_UPDATE) /* 49 */ \
  X(MISSION_OBJECTIVE_END) /* 50 */ \
  X(MISSION_OBJECTIVE_TRIGGER) /* 51 */ \
  X(PERFECT_DIALOG) /* 52 */ \
  X(CHARACTER_SPAWNED) /* 53 */ \
  X(ACHIEVEMENT_SCORE_CHANGED) /* 54 */ \
  X(ACHIEVEMENT_LEVEL_CHANGED) /* 55 */ \
  X(DISORDER_SHOW) /* 56 */ \
  X(DISORDER_HIDE) /* 57 */ \
  X(DISORDER_FIX_FAST) /* 58 */ \
  X(DISORDER_FIX_SLOW) /* 59 */ \
  X(PROPERTY_CHANGED_PLAYER) /* 60 */ \
  X(PROPERTY_CHANGED_NPC) /* 61 */ \
  X(ACTIVITY_START) /* 62 */ \
  X(ACTIVITY_END) /* 63 */ \
  X(NPC_TAG_ADDED) /* 64 */ \
  X(PLAYER_TAG_ADDED) /* 65 */ \
  X(NPC_CHECKOUTQUEUE_ENTERED) /* 66 */ \
  X(NPC_CHECKOUTQUEUE_EXITED) /* 67 */ \
  X(TASK_GENERIC_COMPLETED) /* 68 */ \
  X(DIRT_SHOW) /* 69 */ \
  X(DIRT_HIDE) /* 70 */ \
  X(RESTOCK_SHOW) /* 71 */ \
  X(RESTOCK_HIDE) /* 72 */ \
  X(LIGHT_OFF) /* 73 */ \
  X(LIGHT_ON) /* 74 */ \
  X(TOTAL_SCORE) /* 75 */ \
  X(DIALOG_TAG_INTERACTION) /* 76 */ \
  X(STORY_TAG) /* 77 */ \
  X(TRACKED_TAG) /* 78 */
// clang-format on

namespace Core::MessageSystem {

// The payload of a message; its type depends on the kind. Dialog payloads are object arrays.
using MessageData = std::any;
using ObjectArray = std::vector<std::any>;

// One notification on the bus: its kind, the earliest time it may be delivered, and its payload.
class Message {
 public:
#define CORE_MESSAGE_TYPE_ENUMERATOR(name) name,
  enum class Type : std::int32_t { CORE_MESSAGE_TYPE_LIST(CORE_MESSAGE_TYPE_ENUMERATOR) };
#undef CORE_MESSAGE_TYPE_ENUMERATOR

  static constexpr int kTypeCount = static_cast<int>(Type::TRACKED_TAG) + 1;

  // Stamped with the current time, so the message is due at the next pump.
  Message(Type type, MessageData data);
  Message(Type type, MessageData data, Ticks arriveAt);
  // Leaves the kind at its first value.
  Message(MessageData data, Ticks arriveAt);

  Type MessageType() const { return messageType_; }
  void SetMessageType(Type type) { messageType_ = type; }
  Ticks ArriveAt() const { return arriveAt_; }
  void SetArriveAt(Ticks arriveAt) { arriveAt_ = arriveAt; }
  const MessageData& Data() const { return data_; }
  void SetData(MessageData data) { data_ = std::move(data); }

  // The kind's name as written in the enumeration; empty for a value outside it.
  static std::string_view TypeName(Type type);
  // The kind with exactly this name (case-sensitive), if any.
  static std::optional<Type> TypeFromName(std::string_view name);

 private:
  Type messageType_;
  Ticks arriveAt_;
  MessageData data_;
};

static_assert(Message::kTypeCount == 79);
static_assert(static_cast<int>(Message::Type::DIALOG_END) == 5);
static_assert(static_cast<int>(Message::Type::DIALOG_NODE) == 42);

}  // namespace Core::MessageSystem
