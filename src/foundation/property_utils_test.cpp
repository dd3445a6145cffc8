/*
 * Pins down when SetProperty counts a value as changed, that actions run after the store, and how
 * field names map to property names, including the two names that throw.
 */
#include "foundation/property_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/math_types.h"
#include "foundation/argument_exception.h"

namespace Core::Utilities {
namespace {

TEST(PropertyUtils, SetPropertyStoresBeforeRaisingAndOnlyOnChange) {
  float member = 1.0f;
  std::vector<float> seen;
  auto record = [&] { seen.push_back(member); };
  EXPECT_FALSE(PropertyUtils::SetProperty(member, 1.0f, {record}));
  EXPECT_TRUE(seen.empty());
  // The null action is skipped and the third still runs; both records read 2 because the member is
  // stored first.
  EXPECT_TRUE(PropertyUtils::SetProperty(member, 2.0f, {record, nullptr, record}));
  EXPECT_EQ(seen, (std::vector<float>{2.0f, 2.0f}));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Plain == is false for two NaNs, so without the special case this would report a change.
  member = nan;
  EXPECT_FALSE(PropertyUtils::SetProperty(member, nan, {record}));

  engine::Vector2 vector(1, 2);
  EXPECT_FALSE(PropertyUtils::SetProperty(vector, engine::Vector2(1, 2)));
  EXPECT_TRUE(PropertyUtils::SetProperty(vector, engine::Vector2(1, 2.0001f)));

  // The value's type is std::nullptr_t here, so the comparison must accept two different types.
  const int* pointer = nullptr;
  EXPECT_FALSE(PropertyUtils::SetProperty(pointer, nullptr));
}

TEST(PropertyUtils, PropertyNameForBackingFieldTable) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"_speed", "Speed"}, {"speed", "Speed"},   {"Speed", "Speed"},
      {"_Speed", "Speed"}, {"9lives", "9lives"}, {"_x", "X"},
  };
  for (const auto& [field, property] : cases) {
    EXPECT_EQ(PropertyUtils::PropertyNameForBackingField(field), property) << field;
  }
  EXPECT_THROW(PropertyUtils::PropertyNameForBackingField(""), ArgumentException);
  EXPECT_THROW(PropertyUtils::PropertyNameForBackingField("_"), ArgumentException);
}

}  // namespace
}  // namespace Core::Utilities
