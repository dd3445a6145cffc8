/*
 * Compares the library's curves with separate double-precision formulas and pins the parts those
 * do not cover: end values, enumerator numbers, parameters, flashes and zero duration. Cases pairs
 * each standard ease with its reference, and one loop samples all pairs. The Flash eases have no
 * reference there and are checked against values worked out by hand.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace engine {
namespace {

// Reference curves written independently of the library, in the common
// "x in 0..1" forms.
constexpr double kPi = 3.14159265358979323846;
// Constants of the reference forms: kC1 to kC3 belong to the Back curves, with kC2 for InOutBack.
// kC4 and kC5 are elastic angular factors for periods of 0.3 and 0.45, written for x multiplied by
// 10.
constexpr double kC1 = 1.70158;
constexpr double kC2 = kC1 * 1.525;
constexpr double kC3 = kC1 + 1;
constexpr double kC4 = 2 * kPi / 3;
constexpr double kC5 = 2 * kPi / 4.5;

// Tests x against the same arc limits as the library but never shifts it in place, so each line
// can be read alone.
double RefOutBounce(double x) {
  const double n1 = 7.5625, d1 = 2.75;
  if (x < 1 / d1) return n1 * x * x;
  if (x < 2 / d1) return n1 * (x - 1.5 / d1) * (x - 1.5 / d1) + 0.75;
  if (x < 2.5 / d1) return n1 * (x - 2.25 / d1) * (x - 2.25 / d1) + 0.9375;
  return n1 * (x - 2.625 / d1) * (x - 2.625 / d1) + 0.984375;
}

// The reference is a std::function so that lambdas and RefOutBounce share one signature.
struct EaseCase {
  Ease ease;
  std::function<double(double)> reference;
};

// A standard ease added to the enumeration needs an entry here to be compared. These formulas fix
// the default overshoot, amplitude and period, so the test must pass those defaults.
std::vector<EaseCase> Cases() {
  using std::cos, std::pow, std::sin, std::sqrt;
  return {
      {Ease::Linear, [](double x) { return x; }},
      {Ease::InSine, [](double x) { return 1 - cos(x * kPi / 2); }},
      {Ease::OutSine, [](double x) { return sin(x * kPi / 2); }},
      {Ease::InOutSine, [](double x) { return -(cos(kPi * x) - 1) / 2; }},
      {Ease::InQuad, [](double x) { return x * x; }},
      {Ease::OutQuad, [](double x) { return 1 - (1 - x) * (1 - x); }},
      {Ease::InOutQuad, [](double x) { return x < 0.5 ? 2 * x * x : 1 - pow(-2 * x + 2, 2) / 2; }},
      {Ease::InCubic, [](double x) { return x * x * x; }},
      {Ease::OutCubic, [](double x) { return 1 - pow(1 - x, 3); }},
      {Ease::InOutCubic,
       [](double x) { return x < 0.5 ? 4 * x * x * x : 1 - pow(-2 * x + 2, 3) / 2; }},
      {Ease::InQuart, [](double x) { return pow(x, 4); }},
      {Ease::OutQuart, [](double x) { return 1 - pow(1 - x, 4); }},
      {Ease::InOutQuart,
       [](double x) { return x < 0.5 ? 8 * pow(x, 4) : 1 - pow(-2 * x + 2, 4) / 2; }},
      {Ease::InQuint, [](double x) { return pow(x, 5); }},
      {Ease::OutQuint, [](double x) { return 1 - pow(1 - x, 5); }},
      {Ease::InOutQuint,
       [](double x) { return x < 0.5 ? 16 * pow(x, 5) : 1 - pow(-2 * x + 2, 5) / 2; }},
      {Ease::InExpo, [](double x) { return x == 0 ? 0 : pow(2, 10 * x - 10); }},
      {Ease::OutExpo, [](double x) { return x == 1 ? 1 : 1 - pow(2, -10 * x); }},
      {Ease::InOutExpo,
       [](double x) {
         // The powers do not vanish at the ends, so 0 and 1 are returned as they are, like the
         // library's early returns.
         if (x == 0 || x == 1) return x;
         return x < 0.5 ? pow(2, 20 * x - 10) / 2 : (2 - pow(2, -20 * x + 10)) / 2;
       }},
      {Ease::InCirc, [](double x) { return 1 - sqrt(1 - x * x); }},
      {Ease::OutCirc, [](double x) { return sqrt(1 - (x - 1) * (x - 1)); }},
      {Ease::InOutCirc,
       [](double x) {
         return x < 0.5 ? (1 - sqrt(1 - pow(2 * x, 2))) / 2
                        : (sqrt(1 - pow(-2 * x + 2, 2)) + 1) / 2;
       }},
      {Ease::InElastic,
       [](double x) {
         if (x == 0 || x == 1) return x;
         // 10.75 is 10 times 1 plus the default shift of 0.075, a quarter of the 0.3 period.
         return -pow(2, 10 * x - 10) * sin((x * 10 - 10.75) * kC4);
       }},
      {Ease::OutElastic,
       [](double x) {
         if (x == 0 || x == 1) return x;
         return pow(2, -10 * x) * sin((x * 10 - 0.75) * kC4) + 1;
       }},
      {Ease::InOutElastic,
       [](double x) {
         if (x == 0 || x == 1) return x;
         // 11.125 is 10 plus 10 times the shift of 0.1125, a quarter of the 0.45 period.
         return x < 0.5 ? -(pow(2, 20 * x - 10) * sin((20 * x - 11.125) * kC5)) / 2
                        : (pow(2, -20 * x + 10) * sin((20 * x - 11.125) * kC5)) / 2 + 1;
       }},
      {Ease::InBack, [](double x) { return kC3 * x * x * x - kC1 * x * x; }},
      {Ease::OutBack, [](double x) { return 1 + kC3 * pow(x - 1, 3) + kC1 * pow(x - 1, 2); }},
      {Ease::InOutBack,
       [](double x) {
         return x < 0.5 ? (pow(2 * x, 2) * ((kC2 + 1) * 2 * x - kC2)) / 2
                        : (pow(2 * x - 2, 2) * ((kC2 + 1) * (x * 2 - 2) + kC2) + 2) / 2;
       }},
      {Ease::InBounce, [](double x) { return 1 - RefOutBounce(1 - x); }},
      {Ease::OutBounce, [](double x) { return RefOutBounce(x); }},
      {Ease::InOutBounce,
       [](double x) {
         return x < 0.5 ? (1 - RefOutBounce(1 - 2 * x)) / 2 : (1 + RefOutBounce(2 * x - 1)) / 2;
       }},
  };
}

TEST(EasesTest, StandardCurvesMatchTheirClosedFormsAtQuarterPoints) {
  // Quarter points are exact in binary, so halving the doubled time brings no rounding of its own.
  // The tolerance covers float against double arithmetic.
  for (const EaseCase& c : Cases()) {
    for (double x : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      // The library takes time and duration; use a non-unit duration so the
      // normalisation is exercised too.
      float got = Eases::Evaluate(c.ease, static_cast<float>(x * 2.0), 2.0f,
                                  Eases::DefaultOvershootOrAmplitude(c.ease), 0.0f);
      EXPECT_NEAR(got, c.reference(x), 1e-5) << Eases::Name(c.ease) << " at " << x;
    }
  }
}

TEST(EasesTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Relies on the enumerators being consecutive. The Flash eases end at 1 here because their
  // default count is 1; an even count would end at 0.
  for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutFlash); ++i) {
    auto ease = static_cast<Ease>(i);
    EXPECT_NEAR(Eases::Evaluate(ease, 0.0f), 0.0f, 1e-6) << Eases::Name(ease);
    EXPECT_NEAR(Eases::Evaluate(ease, 1.0f), 1.0f, 1e-6) << Eases::Name(ease);
  }
}

// These numbers matter to code that converts from an enumeration starting at Linear = 0. A few
// family starts and ends catch an insertion anywhere before them, and the name check catches a
// shifted name table.
TEST(EasesTest, NumberingLeavesZeroForUnsetAndEndsAtInOutFlash) {
  EXPECT_EQ(static_cast<int>(Ease::Unset), 0);
  EXPECT_EQ(static_cast<int>(Ease::Linear), 1);
  EXPECT_EQ(static_cast<int>(Ease::InElastic), 23);
  EXPECT_EQ(static_cast<int>(Ease::InBack), 26);
  EXPECT_EQ(static_cast<int>(Ease::InOutBounce), 31);
  EXPECT_EQ(static_cast<int>(Ease::InOutFlash), 35);
  EXPECT_STREQ(Eases::Name(Ease::OutElastic), "OutElastic");
}

TEST(EasesTest, OvershootAndElasticParametersChangeTheCurve) {
  // Back with overshoot 0 is a plain cubic.
  EXPECT_NEAR(Eases::Evaluate(Ease::InBack, 0.5f, 1.0f, 0.0f, 0.0f), 0.125f, 1e-6);
  // A larger overshoot dips deeper: 0.0625 * (1 - 3) = -0.125 against 0.0625 * (0.5 - 1) =
  // -0.03125.
  EXPECT_LT(Eases::Evaluate(Ease::InBack, 0.25f, 1.0f, 3.0f, 0.0f),
            Eases::Evaluate(Ease::InBack, 0.25f, 1.0f, 1.0f, 0.0f));
  // A larger elastic amplitude swings further past the end.
  float small = Eases::Evaluate(Ease::OutElastic, 0.1f, 1.0f, 1.0f, 0.3f);
  // At 0.1 the decay factor is 0.5. Amplitude 1 gives 0.5 * sin(30°) + 1 = 1.25, while amplitude 2
  // has a shift of 0.025 and gives 2 * 0.5 * sin(90°) + 1 = 2.
  float large = Eases::Evaluate(Ease::OutElastic, 0.1f, 1.0f, 2.0f, 0.3f);
  EXPECT_GT(large, small);
}

TEST(EasesTest, FlashRunsBackAndForthOncePerFlash) {
  // Two flashes: to the end at the half, back to the start at the end.
  EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 0.25f, 1.0f, 2.0f, 0.0f), 0.5f, 1e-6);
  // Here the second half-wave begins, with u = 0 and the value mirrored to 1.
  EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 0.5f, 1.0f, 2.0f, 0.0f), 1.0f, 1e-6);
  // An even count ends back at the start, while three flashes below end at 1.
  EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 1.0f, 1.0f, 2.0f, 0.0f), 0.0f, 1e-6);
  EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 1.0f, 1.0f, 3.0f, 0.0f), 1.0f, 1e-6);
  // At a quarter of two flashes u is 0.5, so the shapes give 0.25 for In and 0.75 for Out.
  EXPECT_NEAR(Eases::Evaluate(Ease::InFlash, 0.25f, 1.0f, 2.0f, 0.0f), 0.25f, 1e-6);
  EXPECT_NEAR(Eases::Evaluate(Ease::OutFlash, 0.25f, 1.0f, 2.0f, 0.0f), 0.75f, 1e-6);
  // A positive period pulls the flashes towards the rest value.
  EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 0.5f, 1.0f, 2.0f, 1.0f), 0.5f, 1e-6);
}

TEST(EasesTest, ZeroDurationCountsAsFinished) {
  // Time 0 would normally give 0, so 1 shows that the duration rule decides.
  EXPECT_EQ(Eases::Evaluate(Ease::InQuad, 0.0f, 0.0f, 1.70158f, 0.0f), 1.0f);
}

}  // namespace
}  // namespace engine
