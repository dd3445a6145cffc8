#include "ui/widgets/alpha_color.h"

#include <gtest/gtest.h>

namespace Core::Gui {
namespace {

const engine::Color kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1);

struct Stop {
  int key;
  engine::Color color;
};

void ExpectStops(const AlphaColor::Table& table, const std::vector<Stop>& expected) {
  // The sizes must match first, because the loop advances through the table once per expected stop
  // and would otherwise run past its end.
  ASSERT_EQ(table.size(), expected.size());
  auto it = table.begin();
  for (const Stop& stop : expected) {
    SCOPED_TRACE(stop.key);
    EXPECT_EQ(it->first, stop.key);
    // GetColor puts the stop's opacity into the colour, so one expected colour covers both.
    const engine::Color c = it->second->GetColor();
    EXPECT_NEAR(c.r, stop.color.r, 1e-5f);
    EXPECT_NEAR(c.g, stop.color.g, 1e-5f);
    EXPECT_NEAR(c.b, stop.color.b, 1e-5f);
    EXPECT_NEAR(c.a, stop.color.a, 1e-5f);
    ++it;
  }
}

TEST(AlphaColorTest, StopTablesFromGradients) {
  struct Case {
    const char* name;
    engine::Gradient gradient;
    std::vector<Stop> stops;
  };
  // Times 0.501 and 0.505 both truncate to 50, which makes those two keys collide. In the fourth
  // case the stop at 50 lies (50 - 25) / 75 = 1/3 of the way from red to blue, and the one at 25
  // gets alpha 0.5, halfway between 1 at 0 and 0 at 50.
  const Case cases[] = {
      {"an alpha key between the colour keys adds a blended stop",
       engine::Gradient({{kRed, 0}, {kBlue, 1}}, {{1, 0}, {0.5f, 0.5f}, {0, 1}}),
       {{0, {1, 0, 0, 1}}, {50, {0.5f, 0, 0.5f, 0.5f}}, {100, {0, 0, 1, 0}}}},
      {"inner colour keys stand in for the ends",
       engine::Gradient({{kRed, 0.2f}, {kBlue, 0.8f}}, {{1, 0}, {0, 1}}),
       {{0, {1, 0, 0, 1}}, {20, {1, 0, 0, 1}}, {80, {0, 0, 1, 0}}, {100, {0, 0, 1, 0}}}},
      {"two colour keys on one percent: the first wins",
       engine::Gradient({{kRed, 0.501f}, {kBlue, 0.505f}}, {{1, 0}, {1, 1}}),
       {{0, {1, 0, 0, 1}}, {50, {1, 0, 0, 1}}, {100, {1, 0, 0, 1}}}},
      {"stops without an alpha key are blended between the nearest known alphas",
       engine::Gradient({{kRed, 0}, {kRed, 0.25f}, {kBlue, 1}}, {{1, 0}, {0, 0.5f}, {0, 1}}),
       {{0, {1, 0, 0, 1}},
        {25, {1, 0, 0, 0.5f}},
        {50, {2.0f / 3, 0, 1.0f / 3, 0}},
        {100, {0, 0, 1, 0}}}},
      {"a gradient without keys is opaque white",
       engine::Gradient({}, {}),
       {{0, {1, 1, 1, 1}}, {100, {1, 1, 1, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectStops(AlphaColor::CreateDictionaryFromGradient(c.gradient), c.stops);
  }
}

TEST(AlphaColorTest, StandInEndsAreOneObjectUnderBothKeys) {
  const AlphaColor::Table table = AlphaColor::CreateDictionaryFromGradient(
      engine::Gradient({{kRed, 0.2f}, {kBlue, 0.8f}}, {{1, 0}, {0, 1}}));
  // Comparing shared pointers compares the objects' addresses, so equal colours in two separate
  // stops would not pass.
  EXPECT_EQ(table.at(0), table.at(20));
  EXPECT_EQ(table.at(80), table.at(100));
}

TEST(AlphaColorTest, AnOverrideColourRecoloursEveryStopAndKeepsItsAlpha) {
  // The override's own alpha of 0.2 must not turn up in the result; the stops keep 1, 0.5 and 0
  // from the gradient's alpha keys.
  const engine::Color green(0, 1, 0, 0.2f);
  const AlphaColor::Table table = AlphaColor::CreateDictionaryFromGradient(
      engine::Gradient({{kRed, 0}, {kBlue, 1}}, {{1, 0}, {0.5f, 0.5f}, {0, 1}}), green);
  ExpectStops(table, {{0, {0, 1, 0, 1}}, {50, {0, 1, 0, 0.5f}}, {100, {0, 1, 0, 0}}});
  EXPECT_EQ(table.at(50)->ToString(), "RGBA(0.000, 1.000, 0.000, 0.500)");
}

}  // namespace
}  // namespace Core::Gui
