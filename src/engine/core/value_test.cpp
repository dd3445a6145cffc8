/*
 * Tests value conversions, composite formatting under two cultures, Euler angle round trips and
 * seeded random numbers. The culture and the random seed are global state: the formatting tests
 * share a fixture that restores the culture, and the random test sets its seed before each
 * sequence it compares. Tables of cases stream the failing format string or component index into
 * the message.
 */
#include "engine/core/value.h"

#include <gtest/gtest.h>

#include "engine/core/culture.h"
#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"

namespace {

using engine::Value;

class CultureGuard : public ::testing::Test {
 protected:
  // Runs even after a failed assertion, so a test that switches to nb-NO cannot leave the comma
  // separator to later tests.
  void TearDown() override { engine::Culture::SetCurrent("en-US"); }
};

TEST_F(CultureGuard, CompositeFormatting) {
  struct Case {
    const char* format;
    std::vector<Value> args;
    const char* expected;
  };
  // A positive alignment pads on the left and a negative one on the right. Blanks are accepted
  // after the index and before the alignment. INT64_MIN is included because its magnitude does not
  // fit in a signed 64-bit integer, and D99 is the largest precision that the tests accept.
  std::vector<Case> cases = {
      {"{0}", {Value(5)}, "5"},
      {"{0:D2}:{1:D2}", {Value(3), Value(7)}, "03:07"},
      {"{0:F2}", {Value(3.14159)}, "3.14"},
      {"{0:N0}", {Value(1234567)}, "1,234,567"},
      {"{0,5}|{1,-3}|", {Value("ab"), Value("c")}, "   ab|c  |"},
      {"{{{0}}}", {Value(1)}, "{1}"},
      {"{1} before {0}", {Value("a"), Value("b")}, "b before a"},
      {"{0:X4}", {Value(255)}, "00FF"},
      {"{0}", {Value(true)}, "True"},
      {"{0 ,3}|{0, -2}|{0:D3}", {Value(7)}, "  7|7 |007"},
      {"{0:D}", {Value(INT64_MIN)}, "-9223372036854775808"},
      {"{0:D99}",
       {Value(1)},
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000001"},
  };
  for (auto& c : cases) EXPECT_EQ(engine::Format(c.format, c.args), c.expected) << c.format;
}

TEST_F(CultureGuard, FormatErrors) {
  // With the single argument 1.5, "{1}" is out of range and "{0:D2}" fails because D wants an
  // integer.
  for (const char* bad : {"{0", "0}", "{x}", "{1}", "{0:Q}", "{0:D2}"}) {
    EXPECT_THROW(engine::Format(bad, {Value(1.5)}), engine::FormatError) << bad;
  }
  // Blank or malformed indexes, and alignments or precisions that would ask for megabytes, are
  // refused like any other bad format rather than built or thrown as another kind.
  for (const char* bad :
       {"{ }", "{}", "{ 0}", "{1 2}", "{0,}", "{0,5x}", "{0,- 5}", "{99999999999999999999}",
        "{1000000}", "{0,2147483647}", "{0,-2147483648}", "{0,1000000}", "{0:D2147483647}",
        "{0:D100}", "{0:F100}", "{0:D2x}", "{0:D-1}"}) {
    // The argument is an integer here, so the D cases are refused for their precision or syntax
    // and not for the argument's type.
    EXPECT_THROW(engine::Format(bad, {Value(1)}), engine::FormatError) << bad;
  }
}

TEST_F(CultureGuard, CultureDrivesNumbersWithoutTouchingTheProcessLocale) {
  engine::Culture::SetCurrent("nb-NO");
  EXPECT_EQ(engine::Format("{0:F1}", {Value(2.5)}), "2,5");
  EXPECT_EQ(Value("3,25").ToDouble(), 3.25);
  EXPECT_THROW(Value("3.25").ToDouble(), std::invalid_argument);
  // std::stod follows the process locale, so it would stop at the point and return 1 if SetCurrent
  // had switched that locale to a comma.
  EXPECT_EQ(std::stod("1.5"), 1.5) << "the C++ locale is untouched";
  engine::Culture::SetCurrent("en-US");
  EXPECT_EQ(Value("3.25").ToDouble(), 3.25);
}

TEST(ValueTest, Conversions) {
  EXPECT_EQ(Value(2.5f).ToInt32(), 2) << "half rounds to even";
  EXPECT_EQ(Value(3.5f).ToInt32(), 4);
  EXPECT_EQ(Value(-2.5).ToInt32(), -2);
  // 3e9 fits in 64 bits, so this exercises the narrowing check in ToInt32.
  EXPECT_THROW(Value(3e9).ToInt32(), std::out_of_range);
  EXPECT_EQ(Value(std::int64_t{1} << 40).TypeName(), "Int64");
  EXPECT_TRUE(Value("TRUE").ToBool());
  EXPECT_FALSE(Value(" false ").ToBool());
  EXPECT_THROW(Value("yes").ToBool(), std::invalid_argument);
  // Trailing characters make the whole text invalid; the leading 12 is not salvaged.
  EXPECT_THROW(Value("12abc").ToInt32(), std::invalid_argument);
  EXPECT_EQ(Value("42").ToInt32(), 42);
  EXPECT_TRUE(Value().IsNone());
  EXPECT_EQ(Value(0.1f).ToString(), "0.1");
  EXPECT_EQ(Value(1.0 / 3).ToString(), "0.3333333333333333")
      << "shortest text that reads back the same";
  EXPECT_EQ(Value(7), Value(7));
  EXPECT_NE(Value(7), Value(7.0f)) << "types differ";
}

TEST(TransformMath, EulerRoundTrips) {
  struct Case {
    engine::Vector3 in, out;
  };
  // Angles come back in the range from 0 to 360, so -90 is expected as 270 and -10 as 350.
  for (auto c : {Case{{10, 90, 0}, {10, 90, 0}}, Case{{0, -90, 0}, {0, 270, 0}},
                 Case{{30, 45, 60}, {30, 45, 60}}, Case{{-10, 0, 0}, {350, 0, 0}},
                 Case{{0, 0, 0}, {0, 0, 0}}}) {
    auto back = engine::EulerFromQuaternion(engine::QuaternionFromEuler(c.in));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], c.out[i], 1e-3) << i;
  }
  // Yaw of 90 degrees turns forward (+z) to the right (+x).
  auto f = engine::QuaternionFromEuler({0, 90, 0}) * engine::Vector3(0, 0, 1);
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR(f.z, 0, 1e-5);
}

TEST(RandomTest, RangesAndSeeds) {
  engine::Random::SetGlobalSeed(7);
  int a = engine::Random::Range(0, 1000);
  // Setting the same seed again must restart the sequence, so the first draw repeats.
  engine::Random::SetGlobalSeed(7);
  EXPECT_EQ(engine::Random::Range(0, 1000), a);
  bool sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    int v = engine::Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3) << "the integer range excludes its upper bound";
    float f = engine::Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    // 2 is the largest value allowed; over 2000 draws from three values, missing it by chance is
    // practically impossible.
    sawMax |= v == 2;
  }
  EXPECT_TRUE(sawMax);
  engine::Random::SetGlobalSeed(9);
  // A SeededRandom built without arguments is expected to depend on the global seed, hence the
  // reset to 9 before each one.
  engine::SeededRandom r1;
  engine::Random::SetGlobalSeed(9);
  engine::SeededRandom r2;
  EXPECT_EQ(r1.Next(1000000), r2.Next(1000000));
}

}  // namespace
