/*
 * Checks a Result that holds a value, one that holds an error text and one with a move-only
 * payload, plus the value-less Status.
 */
#include "engine/text/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

Result<std::string> Name(bool ok) {
  if (!ok) return Failure{"config.xml: no name"};
  return "ship";  // converts without spelling out std::string
}

TEST(ResultTest, CarriesAValueOrAnErrorAndReadingAFailedValueIsMisuse) {
  auto good = Name(true);
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, "ship");
  EXPECT_TRUE(good.Error().empty());
  auto bad = Name(false);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.Error(), "config.xml: no name");
  EXPECT_EQ(bad.ValueOr("none"), "none");
  EXPECT_THROW((void)bad.Value(), std::logic_error);

  // A unique_ptr can't be copied, so this compiles only while construction and the rvalue Value()
  // both move.
  Result<std::unique_ptr<int>> owned = std::make_unique<int>(3);
  std::unique_ptr<int> taken = std::move(owned).Value();
  EXPECT_EQ(*taken, 3);

  Status failed = Failure{"disk full"};
  EXPECT_FALSE(failed);
  EXPECT_TRUE(Status::Ok());
}

}  // namespace
}  // namespace engine
