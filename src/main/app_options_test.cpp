#include "main/app_options.h"

#include <gtest/gtest.h>

namespace {

TEST(AppOptionsTest, PlatformOptionsAreTakenAndTheRestKept) {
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

TEST(AppOptionsTest, BadValuesAreReported) {
  for (auto args : std::vector<std::vector<std::string>>{
           {"--frames"}, {"--frames", "many"}, {"--frames=-2"}, {"--fps", "0"}, {"--data-dir"}}) {
    EXPECT_FALSE(AppOptions::Parse(args).error.empty()) << args[0];
  }
}

}  // namespace
