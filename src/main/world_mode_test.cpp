#include "main/world_mode.h"

#include <gtest/gtest.h>

namespace {

// Each mode takes its own prefix only, so a conversation and a scene can be asked for together.
TEST(WorldModeTest, SceneArgumentsNameTheSceneAndNothingElseDoes) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> scene;
  } cases[] = {
      {{"talk:9_MorningMeeting"}, std::nullopt},
      {{"scene:"}, std::nullopt},
      {{"talk:9_MorningMeeting", "scene:", "scene:Galley", "scene:Bridge"}, "Galley"},
      {{"Scene:Galley"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WorldMode::Requested(c.args), c.scene) << c.args.back();
  }
}

}  // namespace
