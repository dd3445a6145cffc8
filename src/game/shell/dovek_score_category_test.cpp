/*
 * Runs a table of names through each casing and compares the formatted result, then checks that
 * the stored name is unchanged.
 */
#include "game/shell/dovek_score_category.h"

#include <gtest/gtest.h>

#include <string>

namespace Tolvan::Pilot {
namespace {

TEST(DovekScoreCategoryTest, DisplayNameInEachCasing) {
  struct Case {
    std::string name;
    ScoreCasingType casing;
    std::string expected;
  };
  // The Norwegian letters take two bytes each in UTF-8, so these rows fail if case is changed byte
  // by byte. The value 7 matches no enumerator and reaches the fallback that returns the name as
  // it is.
  const Case cases[] = {
      {"Safety culture", ScoreCasingType::UpperCase, "SAFETY CULTURE"},
      {"Safety Culture", ScoreCasingType::LowerCase, "safety culture"},
      {"sAFETY cULTURE", ScoreCasingType::CapitalizeFirst, "Safety culture"},
      {"ærlighet på broen", ScoreCasingType::UpperCase, "ÆRLIGHET PÅ BROEN"},
      {"ØKONOMI", ScoreCasingType::LowerCase, "økonomi"},
      {"åpenhet I ØVELSE", ScoreCasingType::CapitalizeFirst, "Åpenhet i øvelse"},
      {"x", ScoreCasingType::CapitalizeFirst, "X"},
      {"", ScoreCasingType::CapitalizeFirst, ""},
      {"", ScoreCasingType::UpperCase, ""},
      {"Mixed 42", static_cast<ScoreCasingType>(7), "Mixed 42"},
  };
  for (const Case& c : cases) {
    DovekScoreCategory category;
    category.SetDisplayName(c.name);
    EXPECT_EQ(category.GetFormattedDisplayName(c.casing), c.expected)
        << c.name << " / " << static_cast<int>(c.casing);
    // Formatting works on a copy; the category must keep the name as it was set.
    EXPECT_EQ(category.DisplayName(), c.name);
  }
}

}  // namespace
}  // namespace Tolvan::Pilot
