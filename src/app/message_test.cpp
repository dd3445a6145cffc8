/*
 * Pins down the message kinds and the constructors. The kind tests go from number to name and
 * back, first for chosen kinds with literal values, then for the whole range below kTypeCount. The
 * constructor test covers stamped, explicitly timed and kindless messages.
 */
#include "app/message.h"

#include <gtest/gtest.h>

#include <string>

namespace Core::MessageSystem {
namespace {

using Type = Message::Type;

TEST(MessageTest, KindsHaveTheirNumbersAndNames) {
  struct Case {
    Type type;
    int value;
    const char* name;
  };
  // The numbers and spellings are literals, so renumbering or respelling one of these kinds in the
  // enumeration fails here, which the round trip below would not notice.
  const Case cases[] = {
      {Type::INPUT, 0, "INPUT"},
      {Type::GAME_EVENT, 2, "GAME_EVENT"},
      {Type::DIALOG_START, 4, "DIALOG_START"},
      {Type::DIALOG_END, 5, "DIALOG_END"},
      {Type::DIALOG_TAG, 8, "DIALOG_TAG"},
      {Type::SCORE, 11, "SCORE"},
      {Type::POSITIVE_SCORE_RECIEVED, 13, "POSITIVE_SCORE_RECIEVED"},
      {Type::WEB_QUERY, 16, "WEB_QUERY"},
      {Type::WEB_QUERY_RESULT, 17, "WEB_QUERY_RESULT"},
      {Type::GAME_END, 18, "GAME_END"},
      {Type::TRIGGER, 34, "TRIGGER"},
      {Type::DIALOG_NODE, 42, "DIALOG_NODE"},
      {Type::MISSION_OBJECTIVE_TRIGGER, 51, "MISSION_OBJECTIVE_TRIGGER"},
      {Type::NPC_CHECKOUTQUEUE_EXITED, 67, "NPC_CHECKOUTQUEUE_EXITED"},
      {Type::TOTAL_SCORE, 75, "TOTAL_SCORE"},
      {Type::DIALOG_TAG_INTERACTION, 76, "DIALOG_TAG_INTERACTION"},
      {Type::STORY_TAG, 77, "STORY_TAG"},
      {Type::TRACKED_TAG, 78, "TRACKED_TAG"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.type), c.value) << c.name;
    EXPECT_EQ(Message::TypeName(c.type), c.name);
    EXPECT_EQ(Message::TypeFromName(c.name), c.type);
  }
}

TEST(MessageTest, EveryKindRoundTripsThroughItsName) {
  // Requires the kinds to run without gaps from 0 to kTypeCount - 1, since an unnamed value in
  // between stops the test.
  for (int value = 0; value < Message::kTypeCount; ++value) {
    auto type = static_cast<Type>(value);
    std::string_view name = Message::TypeName(type);
    ASSERT_FALSE(name.empty()) << value;
    EXPECT_EQ(Message::TypeFromName(name), type) << name;
  }
}

TEST(MessageTest, NamesOutsideTheEnumerationAreRejected) {
  // One value past TRACKED_TAG (78) and one below INPUT (0) test both ends of the range.
  EXPECT_EQ(Message::TypeName(static_cast<Type>(79)), "");
  EXPECT_EQ(Message::TypeName(static_cast<Type>(-1)), "");
  EXPECT_FALSE(Message::TypeFromName("dialog_end").has_value()) << "names are case-sensitive";
  EXPECT_FALSE(Message::TypeFromName("").has_value());
}

TEST(MessageTest, ConstructorsSetKindTimeAndPayload) {
  // The stamp is bracketed by two readings of the same monotonic clock, so the test needs no
  // tolerance.
  Ticks before = MessageClock::SteadyNow();
  Message stamped(Type::SCORE, 3);
  EXPECT_EQ(stamped.MessageType(), Type::SCORE);
  EXPECT_GE(stamped.ArriveAt(), before);
  EXPECT_LE(stamped.ArriveAt(), MessageClock::SteadyNow());

  Message timed(Type::DIALOG_TAG, std::string("t"), Ticks(42));
  EXPECT_EQ(timed.ArriveAt(), Ticks(42));
  EXPECT_EQ(std::any_cast<std::string>(timed.Data()), "t");

  // Without a kind the message reads as INPUT, the kind numbered 0.
  Message kindless(std::string("p"), Ticks(7));
  EXPECT_EQ(kindless.MessageType(), Type::INPUT);
  EXPECT_EQ(kindless.ArriveAt(), Ticks(7));

  // The empty braces give a payload without a value, which is distinct from an empty string or a
  // zero.
  Message empty(Type::GAME_END, {});
  EXPECT_FALSE(empty.Data().has_value());
}

}  // namespace
}  // namespace Core::MessageSystem
