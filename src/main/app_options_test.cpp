/*
 * Feeds argument lists to AppOptions::Parse and compares the fields, the leftover arguments and
 * the error text. The two tables pair accepted values at the edges of each range with refused ones
 * just beyond, and also expect a refused value to leave its default in place. Errors are matched
 * by a fragment that names the option, so the rest of the wording may change.
 */
#include "main/app_options.h"

#include <gtest/gtest.h>

namespace {

TEST(AppOptionsTest, PlatformOptionsAreTakenAndTheRestKept) {
  // Mixes both spellings, and puts launch arguments between and after the options to show that
  // position does not matter. The first of them contains "=" itself but starts with no option
  // name, so it is kept whole.
  auto o = AppOptions::Parse({"--data-dir", "/tmp/d", "env=staging&apiToken=abc=", "--frames=5",
                              "--script", "play.txt", "--fps", "30", "--verbose",
                              "--config=/etc/sim", "extra"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.frames, 5);
  EXPECT_EQ(o.fps, 30);
  EXPECT_EQ(o.scriptFile, "play.txt");
  EXPECT_TRUE(o.verbose);
  EXPECT_EQ(o.configDir, "/etc/sim");
  EXPECT_EQ(o.launchArguments, (std::vector<std::string>{"env=staging&apiToken=abc=", "extra"}));
}

TEST(AppOptionsTest, NumbersAreTakenOnlyWithinTheirOptionsRange) {
  struct Case {
    std::vector<std::string> args;
    long frames;  // expected when accepted
    int fps;
    std::string error;  // a fragment of the error; empty when accepted
  };
  // 4294967356 is 2^32 + 60: cut down to 32 bits it would pass as 60, which is also the default,
  // so only the expected error exposes it. -2 fits the type and fails on the least value, while
  // the twenty-digit numbers already fail in the conversion. The row with 9223372036854775807
  // needs a 64-bit long.
  const Case cases[] = {
      {{"--frames", "0"}, 0, 60, ""},
      {{"--frames", "9223372036854775807"}, 9223372036854775807L, 60, ""},
      {{"--fps", "1"}, -1, 1, ""},
      {{"--fps=1000"}, -1, 1000, ""},
      // Beyond the type: refused, not clamped to the largest value.
      {{"--frames", "99999999999999999999"},
       -1,
       60,
       "--frames 99999999999999999999 is out of range"},
      {{"--frames", "9223372036854775808"}, -1, 60, "--frames 9223372036854775808 is out of range"},
      {{"--frames=-2"}, -1, 60, "--frames -2 is out of range"},
      {{"--frames", "-99999999999999999999"},
       -1,
       60,
       "--frames -99999999999999999999 is out of range"},
      {{"--fps", "99999999999999999999"}, -1, 60, "--fps 99999999999999999999 is out of range"},
      {{"--fps", "4294967356"}, -1, 60, "--fps 4294967356 is out of range"},
      {{"--fps", "1001"}, -1, 60, "--fps 1001 is out of range"},
      {{"--fps", "0"}, -1, 60, "--fps 0 is out of range"},
      // Not numbers at all.
      {{"--frames", "many"}, -1, 60, "--frames needs a whole number"},
      {{"--frames", ""}, -1, 60, "--frames needs a whole number"},
      {{"--frames", "5x"}, -1, 60, "--frames needs a whole number"},
      {{"--frames", "+5"}, -1, 60, "--frames needs a whole number"},
      {{"--fps", "30.5"}, -1, 60, "--fps needs a whole number"},
      {{"--frames"}, -1, 60, "--frames needs a value"},
      {{"--data-dir"}, -1, 60, "--data-dir needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const AppOptions o = AppOptions::Parse(c.args);
    // An empty fragment is found in every string, so accepted rows need the exact comparison to
    // catch an unexpected error.
    if (c.error.empty()) {
      EXPECT_EQ(o.error, "");
    } else {
      EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
    }
    EXPECT_EQ(o.frames, c.frames) << "a refused value is not used";
    EXPECT_EQ(o.fps, c.fps) << "a refused value is not used";
  }
}

TEST(AppOptionsTest, TheSeedIsAWholeNumberOfThirtyTwoBits) {
  struct Case {
    std::vector<std::string> args;
    // Optional, so that a seed of 0 is told apart from no seed.
    std::optional<std::uint32_t> seed;
    std::string error;
  };
  // 4294967295 is 2^32 - 1, the last value that fits. "-1" is called no whole number rather than
  // out of range, because the conversion to an unsigned type takes no minus sign.
  const Case cases[] = {
      {{}, std::nullopt, ""},
      {{"--seed", "0"}, 0u, ""},
      {{"--seed=42"}, 42u, ""},
      {{"--seed", "4294967295"}, 4294967295u, ""},
      {{"--seed", "4294967296"}, std::nullopt, "--seed 4294967296 is out of range"},
      {{"--seed", "-1"}, std::nullopt, "--seed needs a whole number"},
      {{"--seed", "seven"}, std::nullopt, "--seed needs a whole number"},
      {{"--seed"}, std::nullopt, "--seed needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const AppOptions o = AppOptions::Parse(c.args);
    EXPECT_EQ(o.seed, c.seed);
    if (c.error.empty()) {
      EXPECT_EQ(o.error, "");
    } else {
      EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
    }
    // Holds for refused seeds too, whose name and value must not leak through either.
    EXPECT_TRUE(o.launchArguments.empty()) << "the seed is not handed to the simulation";
  }
}

}  // namespace
