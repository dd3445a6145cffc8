/*
 * Checks how a property bag stores, adds and announces. Announcements subscribes to a bag before
 * the changes under test, so its lists show both which calls announce and which stay silent. The
 * last test leaves the bag aside and checks the names of the bag kinds in both directions.
 */
#include "characters/property_bag.h"

#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Core {
namespace {

// Records every announcement with its sender.
struct Announcements {
  // The handler captures this recorder's address, so the recorder must stay in place and alive for
  // as long as the bag announces.
  explicit Announcements(PropertyBag& bag) {
    bag.PropertyModified.Add([this](PropertyBag& sender, const PropertyModifiedEventArgs& e) {
      senders.push_back(&sender);
      // any_cast throws when the value is not exactly an int, so each recorded entry also proves
      // the announced type.
      seen.emplace_back(e.Name, std::any_cast<int>(e.Value));
    });
  }
  std::vector<const PropertyBag*> senders;
  std::vector<std::pair<std::string, int>> seen;
};

TEST(PropertyBagTest, AddingToAWholeNumberCreatesItAndAnnouncesEveryNewValue) {
  PropertyBag bag;
  Announcements heard(bag);
  bag.ModifyProperty("trust", 3);
  EXPECT_EQ(bag.GetInt("trust"), 3);
  bag.ModifyProperty("trust", -1);
  EXPECT_EQ(bag.GetInt("trust"), 2);
  bag.ModifyProperty("trust", 0);  // no change, still announced
  EXPECT_EQ(heard.seen,
            (std::vector<std::pair<std::string, int>>{{"trust", 3}, {"trust", 2}, {"trust", 2}}));
  // Round brackets make three copies of the bag's address, one for each announcement; braces would
  // list two elements instead.
  EXPECT_EQ(heard.senders, (std::vector<const PropertyBag*>(3, &bag)));
}

TEST(PropertyBagTest, DecimalAndTextAdditionsKeepToTheirOwnMapAndAnnounceNothing) {
  PropertyBag bag;
  Announcements heard(bag);
  bag.ModifyProperty("mood", 1.5f);
  bag.ModifyProperty("mood", 0.25f);
  // The literal takes the const char* overload and the next line the std::string one; both append
  // to the same text, giving "abcd".
  bag.ModifyProperty("mood", "ab");
  bag.ModifyProperty("mood", std::string("cd"));
  EXPECT_FLOAT_EQ(bag.GetFloat("mood"), 1.75f);
  EXPECT_EQ(bag.GetString("mood"), "abcd");
  // The same name in the other maps is untouched.
  EXPECT_EQ(bag.GetInt("mood"), 0);
  EXPECT_FALSE(bag.GetBool("mood"));
  EXPECT_TRUE(heard.seen.empty());
}

TEST(PropertyBagTest, SettersOverwriteByTypeWithoutAnnouncingAndReadsDefaultWhenMissing) {
  PropertyBag bag;
  Announcements heard(bag);
  EXPECT_EQ(bag.GetInt("x"), 0);
  EXPECT_EQ(bag.GetFloat("x"), 0.0f);
  EXPECT_EQ(bag.GetString("x"), "");
  EXPECT_FALSE(bag.GetBool("x"));

  bag.SetProperty("x", 7);
  // Writing the same value again is silent as well, unlike adding 0.
  bag.SetProperty("x", 7);
  bag.SetProperty("x", 2.5f);
  bag.SetProperty("x", "text");  // a literal is a text, not a flag
  bag.SetProperty("x", true);
  bag.SetProperty("X", 1);  // names are case-sensitive
  // Read only after all the writes, so a setter that disturbed another type's value under the same
  // name would show here.
  EXPECT_EQ(bag.GetInt("x"), 7);
  EXPECT_FLOAT_EQ(bag.GetFloat("x"), 2.5f);
  EXPECT_EQ(bag.GetString("x"), "text");
  EXPECT_TRUE(bag.GetBool("x"));
  EXPECT_EQ(bag.GetInt("X"), 1);
  bag.SetProperty("x", std::string("other"));
  EXPECT_EQ(bag.GetString("x"), "other");
  EXPECT_TRUE(heard.seen.empty());
}

TEST(PropertyBagTest, HandlersRunInSubscriptionOrderAndTheSumWrapsInsteadOfOverflowing) {
  PropertyBag bag;
  std::vector<int> order;
  bag.PropertyModified.Add(
      [&](PropertyBag&, const PropertyModifiedEventArgs&) { order.push_back(1); });
  bag.PropertyModified.Add(
      [&](PropertyBag&, const PropertyModifiedEventArgs&) { order.push_back(2); });
  // Starts the missing name at the largest int, so adding 1 has to wrap to the smallest.
  bag.ModifyProperty("n", 2147483647);
  bag.ModifyProperty("n", 1);
  // Written as a subtraction because 2147483648 does not fit an int, so negating it would not give
  // an int constant.
  EXPECT_EQ(bag.GetInt("n"), -2147483647 - 1);
  // Each of the two changes reaches both handlers before the next change starts, hence 1, 2 twice
  // and not 1, 1, 2, 2.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));

  // Without handlers an announcement is a no-op.
  PropertyBag quiet;
  quiet.OnPropertyModified("n", std::any(1));
  quiet.ModifyProperty("n", 1);
  EXPECT_EQ(quiet.GetInt("n"), 1);
}

TEST(GamePropertyTypeTest, BehaviourFilesNameTheBagExactly) {
  const std::vector<std::pair<std::string, std::optional<GamePropertyType>>> cases = {
      {"Character", GamePropertyType::Character},
      {"Player", GamePropertyType::Player},
      {"Game", GamePropertyType::Game},
      {"player", std::nullopt},
      {"1", std::nullopt},
      {"", std::nullopt},
  };
  // Wrong case, a digit and empty text must all fail, so the enum's number is no substitute for
  // its name. Names that are found are also turned back, which catches a mismatch between the two
  // directions.
  for (const auto& [name, type] : cases) {
    EXPECT_EQ(engine::EnumFromName<GamePropertyType>(name), type) << name;
    if (type) {
      EXPECT_EQ(engine::EnumToName(*type), name);
    }
  }
  // No enumerator has the value 7, so there is no name to give.
  EXPECT_EQ(engine::EnumToName(static_cast<GamePropertyType>(7)), std::nullopt);
}

}  // namespace
}  // namespace Core
